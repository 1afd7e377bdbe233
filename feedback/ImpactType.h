#pragma once

// The game's own kinds of vibration; HapticFeedbackManager turns each into a preset of the haptics package.
// Values above None play the light impact.
enum class ImpactType : int {
    Heavy = 0,
    Medium = 1,
    Light = 2,
    Success = 3,
    Failure = 4,
    Warning = 5,
    Soft = 6,
    Selection = 7,
    None = 8,
};
