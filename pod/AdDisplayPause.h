#pragma once

#include "pod/IAdDisplayListener.h"

namespace RookGamePod {

// Stops the game clock while a full-screen ad is on screen, and gives back the time scale it found. A second
// display before the hide keeps the scale found by the first: the one it finds then is its own 0.
class AdDisplayPause : public IAdDisplayListener {
public:
    float _timeScale = 1.0f;
    bool _displayed = false;  // a display not yet hidden

    void AdDisplayed(const AdInfo& adInfo) override;
    void AdHidden(const AdInfo& adInfo) override;
};

}  // namespace RookGamePod
