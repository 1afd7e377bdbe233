#pragma once

#include "engine/Component.h"

// Watches for a stretch without input on the game clock and asks for one idle interstitial; the next can
// come only after an ad has been hidden. Runs only while its object is active.
class AdsOnIdleTimeHandler : public engine::Component {
public:
    float _lastIdleTime = 0;  // game seconds at the last input or reset
    bool _isAdShownOnIdleTime = false;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    void ResetData(bool isSuccess);
};
