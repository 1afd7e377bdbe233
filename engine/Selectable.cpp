/*
 * Turns event system calls into pressed, selected and click state, and picks the tint for that
 * state. Clicks and selection changes update the state first and then call a protected hook, so an
 * override sees the new values.
 */
#include "engine/Selectable.h"

#include "engine/CanvasGroup.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/UiSystem.h"

namespace engine {

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::InteractableAt(gameObject()); }

Graphic* Selectable::graphic() const { return targetGraphic ? targetGraphic : GetComponent<Graphic>(); }

Color Selectable::tint() const {
    if (transition == Transition::None) return Color::White();
    // The order is the priority: a selectable that is not interactable shows the disabled colour
    // even while pressed or selected.
    if (!IsInteractable()) return colors.disabledColor;
    if (pressed_) return colors.pressedColor;
    if (selected_) return colors.selectedColor;
    return colors.normalColor;
}

void Selectable::OnPointerClick() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    ++clicks_;
    UiSystem::Of(gameObject().engine()).NoteClick(*this);
    OnClick();
}

void Selectable::OnSelect() {
    if (selected_) return;
    selected_ = true;
    OnSelected();
}

void Selectable::OnDeselect() {
    if (!selected_) return;
    selected_ = false;
    OnDeselected();
}

void Selectable::Select() {
    if (EventSystem* es = EventSystem::current()) es->SetSelected(this);
}

void Selectable::OnDisable() {
    pressed_ = false;
    if (!selected_) return;
    EventSystem* es = EventSystem::current();
    // Deselecting through the event system keeps it from still holding a disabled object;
    // otherwise only the own flag needs clearing.
    if (es && es->currentSelected() == this)
        es->SetSelected(nullptr);
    else
        OnDeselect();
}

}  // namespace engine
