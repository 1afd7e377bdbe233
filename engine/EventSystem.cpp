/*
 * Turns a frame's touches, wheel movement and queued typing into calls on selectables, scroll
 * views and the focused input field. Update drives it in that order, and a touch whose handlers
 * leave this component disabled ends the frame's dispatch. Each finger owns one slot in pointers_,
 * which a press fills, moves adjust and a release empties, while selected_ links the touch path to
 * the typing path. Slots and selection hold raw pointers, so Forget must hear of a destroyed
 * component before they are used again.
 */
#include "engine/EventSystem.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/InputField.h"
#include "engine/ScrollRect.h"
#include "engine/Selectable.h"
#include "engine/UiDrawList.h"
#include "engine/UiSystem.h"

namespace engine {

EventSystem* EventSystem::current() {
    Engine* e = Engine::currentOrNull();
    if (!e) return nullptr;
    if (EventSystem* es = UiSystem::Of(*e).currentEventSystem()) return es;
    // Not yet awoken (its object has not been active yet): still the scene's dispatcher.
    return e->FindObjectOfType<EventSystem>(true);
}

// ---------------------------------------------------------------- hit testing

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPoint) {
    Engine* e = Engine::currentOrNull();
    return e ? RaycastAll(*e, screenPoint) : std::vector<RaycastResult>{};
}

std::vector<RaycastResult> EventSystem::RaycastAll(Engine& engine, Vec2 screenPoint) {
    std::vector<RaycastResult> hits;
    const std::vector<UiDrawItem> items = UiDrawList::CollectAll(engine);
    // Items come in draw order, so walking them backwards gives the topmost first. The clip is
    // tested in screen space but the rectangle in the graphic's own space, which needs the inverse
    // transform; an item without one cannot be hit.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->raycastable) continue;
        if (it->clipped && !it->clipRect.Contains(screenPoint)) continue;
        const auto inverse = it->localToScreen.Inverse();
        if (!inverse || !it->localRect.Contains(inverse->Apply(screenPoint))) continue;
        hits.push_back({&it->graphic->gameObject(), it->graphic, it->sortingOrder, it->order});
    }
    return hits;
}

Selectable* EventSystem::SelectableFor(GameObject& hit) {
    // Disabled selectables are passed over, so an enabled one further up can still take the press.
    // One that is enabled but not interactable is returned, and so keeps the press from reaching
    // its ancestors.
    for (GameObject* o = &hit; o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->isActiveAndEnabled()) return s;
    return nullptr;
}

ScrollRect* EventSystem::ScrollRectFor(GameObject& hit) {
    for (GameObject* o = &hit; o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* s = dynamic_cast<ScrollRect*>(c.get()); s && s->isActiveAndEnabled()) return s;
    return nullptr;
}

Selectable* EventSystem::PressTargetAt(Engine& engine, Vec2 screenPoint, GameObject** topHit) {
    Graphic* top = UiDrawList::TopRaycastTarget(engine, screenPoint);
    if (topHit) *topHit = top ? &top->gameObject() : nullptr;
    return top ? SelectableFor(top->gameObject()) : nullptr;
}

// ---------------------------------------------------------------- selection and typing

void EventSystem::SetSelected(Selectable* selectable) {
    if (selectable == selected_) return;
    Selectable* old = selected_;
    // Stored before either callback runs, so that OnDeselect sees the new selection and may
    // replace it. If A's OnDeselect selects C while B is being selected, C has had its OnSelect by
    // then and the check below skips B's.
    selected_ = selectable;
    if (old) old->OnDeselect();
    if (selectable && selected_ == selectable) selectable->OnSelect();
}

void EventSystem::FeedText(std::string utf8) { typed_.push_back({Typed::Kind::Text, std::move(utf8)}); }
void EventSystem::FeedBackspace() { typed_.push_back({Typed::Kind::Backspace, {}}); }
void EventSystem::FeedSubmit() { typed_.push_back({Typed::Kind::Submit, {}}); }

bool EventSystem::textInputActive() const {
    const auto* field = dynamic_cast<const InputField*>(selected_);
    return field && field->isFocused();
}

void EventSystem::ProcessTyping() {
    std::vector<Typed> typed;
    // Swapping the queue out keeps the loop valid if a handler feeds more typing; that waits for
    // the next call.
    typed.swap(typed_);
    // The Return key goes behind the queued text, so characters fed in the same frame reach the
    // field before the submit.
    if (Input::GetKeyDown(KeyCode::Return)) typed.push_back({Typed::Kind::Submit, {}});
    for (const Typed& t : typed) {
        // Looked up anew for each entry, because the one before may have moved the focus. Leaving
        // early drops the rest: with "ab", submit, "c" queued, "c" is lost if the submit ends the
        // focus.
        auto* field = dynamic_cast<InputField*>(selected_);
        if (!field || !field->isFocused() || !live()) return;
        switch (t.kind) {
        case Typed::Kind::Text: field->ProcessText(t.text); break;
        case Typed::Kind::Backspace: field->ProcessBackspace(); break;
        case Typed::Kind::Submit: field->ProcessSubmit(); break;
        }
    }
}

// ---------------------------------------------------------------- touches

bool EventSystem::live() const { return isActiveAndEnabled(); }

void EventSystem::Update() {
    if (current() != this) return;  // one dispatcher at a time
    const Input& input = gameObject().engine().input();
    if (input.scrollDelta() != Vec2{}) {
        // The wheel goes to the scroll view under the pointer, the one a drag starting there would move.
        if (Graphic* top = UiDrawList::TopRaycastTarget(gameObject().engine(), input.scrollPosition()))
            if (ScrollRect* scroll = ScrollRectFor(top->gameObject())) scroll->OnScroll(input.scrollDelta());
    }
    const int count = input.count();
    for (int i = 0; i < count; ++i) {
        const Touch touch = input.touch(i);
        ProcessTouch(touch);
        // A press handler may switch the dispatcher off (the input gate does): then the frame is over for it.
        if (!live()) return;
    }
    // Runs after the touches, so text goes to whatever they left selected.
    ProcessTyping();
}

void EventSystem::ProcessTouch(const Touch& touch) {
    // The finger id indexes pointers_ directly, so ids outside the array are ignored.
    if (touch.fingerId < 0 || touch.fingerId >= Input::kMaxFingers) return;
    Pointer& p = pointers_[static_cast<std::size_t>(touch.fingerId)];
    switch (touch.phase) {
    case TouchPhase::Began: PointerDown(p, touch); break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        if (p.down) PointerMove(p, touch);
        break;
    case TouchPhase::Ended:
        if (p.down) PointerUp(p, touch, false);
        break;
    case TouchPhase::Canceled:
        if (p.down) PointerUp(p, touch, true);
        break;
    }
}

void EventSystem::PointerDown(Pointer& p, const Touch& touch) {
    // A slot may still hold a press if no end arrived for it; its pressed look must go before the
    // slot is overwritten.
    if (p.press) p.press->SetPressed(false);
    p = Pointer{};
    p.down = true;
    p.pressPosition = touch.position;
    p.position = touch.position;
    GameObject* top = nullptr;
    Selectable* target = PressTargetAt(gameObject().engine(), touch.position, &top);
    // A press anywhere else ends the current selection (a focused text input ends its edit).
    if (selected_ && selected_ != target) {
        SetSelected(nullptr);
        if (!live()) return;
    }
    p.press = target;
    // Interactability is left out here and tested at release, so a control that becomes
    // interactable while held can still be clicked.
    p.eligibleForClick = target != nullptr;
    if (target && target->IsInteractable()) target->SetPressed(true);
    if (top) {
        // Searched from the graphic hit, not from the selectable, so a finger on a button inside a
        // scroll view can become either a click or a drag.
        p.drag = ScrollRectFor(*top);
        if (p.drag) p.drag->OnInitializePotentialDrag();
    }
}

void EventSystem::PointerMove(Pointer& p, const Touch& touch) {
    p.position = touch.position;
    if (p.drag && !p.dragging) {
        const Vec2 moved = touch.position - p.pressPosition;
        // Straight-line distance from the press point, not path length: with a threshold of 10, an
        // offset of (6, 8) starts a drag and (6, 7), about 9.2, does not.
        if (moved.Length() >= static_cast<float>(pixelDragThreshold)) {
            if (!p.drag->isActiveAndEnabled()) {
                // The scroll view was switched off since the press. Only the drag is given up; the
                // press goes on and can still click.
                p.drag = nullptr;
            } else {
                // Once a drag starts the press is no longer a click.
                if (p.press) p.press->SetPressed(false);
                p.press = nullptr;
                p.eligibleForClick = false;
                p.dragging = true;
                ScrollRect* drag = p.drag;
                drag->OnBeginDrag(touch.position);
                if (!live()) return;
                drag->OnDrag(touch.position);
                return;
            }
        }
    } else if (p.dragging && p.drag) {
        if (touch.phase == TouchPhase::Moved) p.drag->OnDrag(touch.position);
        return;
    }
    if (p.press && touch.phase == TouchPhase::Moved) {
        Selectable* under = PressTargetAt(gameObject().engine(), touch.position);
        // Sliding off the control removes its pressed look and sliding back restores it. p.press
        // is kept throughout, so returning before the release still clicks.
        p.press->SetPressed(under == p.press && p.press->IsInteractable());
    }
}

void EventSystem::PointerUp(Pointer& p, const Touch& touch, bool canceled) {
    // The slot is emptied before any handler is called, so a handler that disables this component
    // makes ReleaseAll find nothing here, and the drag is not ended twice.
    const Pointer was = p;
    p = Pointer{};
    if (was.press) was.press->SetPressed(false);
    if (was.dragging && was.drag) {
        was.drag->OnEndDrag(touch.position);
        return;
    }
    if (canceled || !was.press || !was.eligibleForClick) return;
    Selectable* under = PressTargetAt(gameObject().engine(), touch.position);
    // Compares selectables, not graphics: pressing a button's label and releasing on its icon
    // counts as a click.
    if (under != was.press || !was.press->IsInteractable()) return;
    SetSelected(was.press);
    // The selection callbacks may have disabled the dispatcher or the control, so both are tested
    // again before the click.
    if (!live() || !was.press->isActiveAndEnabled()) return;
    was.press->OnPointerClick();
}

void EventSystem::ReleaseAll() {
    for (Pointer& p : pointers_) {
        if (p.press) p.press->SetPressed(false);
        ScrollRect* drag = p.dragging ? p.drag : nullptr;
        // No touch is at hand here, so a running drag ends at the finger's last recorded position.
        const Vec2 at = p.position;
        p = Pointer{};
        if (drag) drag->OnEndDrag(at);
    }
    typed_.clear();
}

// ---------------------------------------------------------------- lifecycle

void EventSystem::Awake() { UiSystem::Of(gameObject().engine()).AddEventSystem(*this); }

void EventSystem::OnDisable() {
    ReleaseAll();
    SetSelected(nullptr);
}

void EventSystem::OnDestroy() { UiSystem::Of(gameObject().engine()).RemoveEventSystem(*this); }

void EventSystem::Forget(const Component& component) {
    for (Pointer& p : pointers_) {
        // Only addresses are compared and nothing is called on the component, which is being
        // destroyed. The finger stays down, so losing the pressed control still leaves a drag
        // possible.
        if (p.press && static_cast<const Component*>(p.press) == &component) {
            p.press = nullptr;
            p.eligibleForClick = false;
        }
        if (p.drag && static_cast<const Component*>(p.drag) == &component) {
            p.drag = nullptr;
            p.dragging = false;
        }
    }
    if (selected_ && static_cast<const Component*>(selected_) == &component) selected_ = nullptr;
}

}  // namespace engine
