#pragma once

#include "engine/Component.h"
#include "engine/UiEvent.h"

namespace engine {
class Button;
}

// Opens the address written in the text widget on its own object.
class URLButton : public engine::Component {
public:
    engine::Button* thisButton = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnButtonPressed();

private:
    engine::UiEvent<>::Id binding_ = 0;
};
