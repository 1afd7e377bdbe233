#pragma once

#include "common/Singleton.h"
#include "engine/Routine.h"

// The one place screens call on a button press (the click sound) and play code calls for vibrations, each
// vibration gated by the player's haptics setting.
class UIFeedback : public Singleton<UIFeedback> {
public:
    // The click sound; never a vibration.
    void PerformButtonPressEffect();
    void PlayHapticLight();
    void PlayHapticMedium();
    void PlayHapticHeavy();
    void PlayHapticScreenTransition();

    // Two medium impacts, two frames apart.
    engine::Routine PlayHapticForScreenTransition();
};
