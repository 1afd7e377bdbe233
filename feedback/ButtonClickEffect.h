#pragma once

#include "engine/Component.h"

namespace engine {
class Button;
}

// Gives the button on its object the common press: the input gate, a further 0.25 s closed, the click.
class ButtonClickEffect : public engine::Component {
public:
    engine::Button* thisButton = nullptr;

    void Awake() override;
    void OnButtonPressed();
};
