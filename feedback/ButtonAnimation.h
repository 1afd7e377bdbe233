#pragma once

#include "engine/Component.h"

namespace engine {
class Button;
}

// Plays the "Press" animation of its button (when the object has an animation controller) and the click.
// It does not go through the input gate.
class ButtonAnimation : public engine::Component {
public:
    bool doAnimate = true;
    engine::Button* thisButton = nullptr;

    static constexpr const char* kPressTrigger = "Press";

    void Awake() override;
    void Start() override;
    void OnButtonPressed();
};
