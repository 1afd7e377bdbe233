#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Graphic;

// The base of everything that takes presses: Button, Dropdown, InputField. The event system finds the
// selectable at or above the graphic that a press lands on; a selectable that is not interactable (its own
// flag, or a canvas group above it) still takes the press, and does nothing with it.
class Selectable : public Component {
public:
    enum class Transition { None, ColorTint };
    // Tints multiplied into the target graphic's colour when drawn, by state.
    struct ColorBlock {
        Color normalColor{1, 1, 1, 1};
        Color pressedColor{0.784f, 0.784f, 0.784f, 1};
        Color selectedColor{0.961f, 0.961f, 0.961f, 1};
        Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    };

    bool interactable = true;
    // The graphic that shows the state; the object's own graphic when unset.
    Graphic* targetGraphic = nullptr;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;

    // Its own flag and every enabled canvas group above it allow interaction.
    bool IsInteractable() const;
    // A finger went down on it and is still over it.
    bool pressed() const { return pressed_; }
    bool selected() const { return selected_; }
    Graphic* graphic() const;
    // The tint for the current state (white without a colour transition).
    Color tint() const;
    // Presses delivered to it while active and interactable.
    int clickCount() const { return clicks_; }

    // --- called by the event system ---
    void SetPressed(bool value) { pressed_ = value; }
    // A press that went down and came up on it: acts only when active, enabled and interactable.
    void OnPointerClick();
    // Becoming (or no longer) the event system's selected object.
    void OnSelect();
    void OnDeselect();
    // Makes it the event system's selected object.
    void Select();

    void OnDisable() override;

protected:
    virtual void OnClick() {}
    virtual void OnSelected() {}
    virtual void OnDeselected() {}

private:
    bool pressed_ = false;
    bool selected_ = false;
    int clicks_ = 0;
};

}  // namespace engine
