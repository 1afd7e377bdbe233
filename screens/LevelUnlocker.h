#pragma once

#include <string>

#include "engine/Component.h"

namespace engine {
class GameObject;
class InputField;
}  // namespace engine

// Debug panel that sets the number of completed levels by hand.
class LevelUnlocker : public engine::Component {
public:
    engine::GameObject* unlockLevelPanel = nullptr;
    engine::InputField* input_Levels = nullptr;

    void ToggleUnlockPanel();
    void OnUnlockLevelButtonPressed();

    // The typed number as a decimal integer; 0 when it does not parse.
    static long long ParseLevels(const std::string& text);
};
