#pragma once

#include "pod/IAdDisplayListener.h"

namespace RookGamePod {

// Stops the game clock while a full-screen ad is on screen, and gives back the time scale it found.
class AdDisplayPause : public IAdDisplayListener {
public:
    float _timeScale = 1.0f;

    void AdDisplayed(const AdInfo& adInfo) override;
    void AdHidden(const AdInfo& adInfo) override;
};

}  // namespace RookGamePod
