#pragma once

#include "engine/Selectable.h"
#include "engine/UiEvent.h"

namespace engine {

// A pressable control: a press that goes down and comes up on it, while it is interactable, calls onClick.
// Its target graphic (usually the Image on the same object) is tinted by state.
class Button final : public Selectable {
public:
    UiEvent<> onClick;

protected:
    void OnClick() override;
};

}  // namespace engine
