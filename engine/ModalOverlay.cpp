/*
 * Registers an overlay with the engine's input while it is enabled, and on each update clicks its
 * own buttons for presses that began with the event dispatcher off, then handles the back key. A
 * press is remembered per finger from its beginning to its end, and disabling forgets them all.
 */
#include "engine/ModalOverlay.h"

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Selectable.h"

namespace engine {

void ModalOverlay::OnEnable() {
    int at = 0;
    // An explicit order wins over the canvas's, and 0 serves when there is neither. It is read
    // only here, so a change made while enabled waits for the next enable.
    if (order) at = *order;
    else if (const Canvas* canvas = GetComponent<Canvas>()) at = canvas->renderOrder();
    gameObject().engine().input().AddOverlay(this, at);
    added_ = true;
}

void ModalOverlay::OnDisable() {
    // Forgotten even when nothing was registered, so a press begun before disabling cannot click
    // after the overlay is enabled again.
    own_.fill(false);
    pressed_.fill(nullptr);
    if (!added_) return;
    added_ = false;
    gameObject().engine().input().RemoveOverlay(this);
}

void ModalOverlay::Update() {
    const Input& input = gameObject().engine().input();
    DispatchOwnTouches(input);
    // The press is taken before onBack is tested, so an empty callback still consumes it.
    if (gameObject().engine().input().TakeBackPress(this) && onBack) onBack();
}

Selectable* ModalOverlay::TargetAt(Vec2 screenPoint) const {
    Selectable* target = EventSystem::PressTargetAt(gameObject().engine(), screenPoint);
    if (!target) return nullptr;
    // The climb starts at the target's own object, so a selectable on the overlay's object itself
    // counts too.
    for (const GameObject* o = &target->gameObject(); o; o = o->parent())
        if (o == &gameObject()) return target;
    return nullptr;
}

void ModalOverlay::DispatchOwnTouches(const Input& input) {
    const EventSystem* dispatcher = EventSystem::current();
    const bool dispatcherLive = dispatcher && dispatcher->isActiveAndEnabled();
    for (int i = 0; i < input.count(); ++i) {
        if (!input.claimed(i)) continue;
        const Touch& touch = input.touch(i);
        // The finger id indexes both arrays, so ids outside them are skipped.
        if (touch.fingerId < 0 || touch.fingerId >= Input::kMaxFingers) continue;
        const auto finger = static_cast<std::size_t>(touch.fingerId);
        switch (touch.phase) {
        case TouchPhase::Began:
            // Decided once, at the start: a dispatcher switched on or off mid-press does not
            // change who owns it.
            own_[finger] = !dispatcherLive;
            pressed_[finger] = own_[finger] ? TargetAt(touch.position) : nullptr;
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary: break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled: {
            Selectable* went = pressed_[finger];
            const bool own = own_[finger];
            // Cleared before the click, whose handler may run arbitrary code.
            own_[finger] = false;
            pressed_[finger] = nullptr;
            if (!own || !went || touch.phase == TouchPhase::Canceled) break;
            // Found afresh, so a button gone meanwhile is never touched.
            Selectable* under = TargetAt(touch.position);
            if (under == went && under->IsInteractable()) under->OnPointerClick();
            // The click may have closed this overlay; the remaining touches are then no longer its
            // concern.
            if (!isActiveAndEnabled()) return;
            break;
        }
        }
    }
}

}  // namespace engine
