#pragma once

#include "engine/Component.h"
#include "feedback/ImpactType.h"

// Turns the game's impact kinds into the haptics package's presets. The players of patterns are static and
// do not look at the player's setting: their callers (UIFeedback) do.
class HapticFeedbackManager : public engine::Component {
public:
    // Keeps its object across scene loads.
    void Awake() override;

    static void SetHapticImpact(ImpactType impactType);
    static void SetConstantHapticImpact(float amplitude, float frequency, float duration);
    static void StopHaptic();
    // The stored "haptic_enabled" (default 1) equals 1.
    static bool IsHapticFeedbackOn();
};
