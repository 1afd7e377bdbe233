/*
 * Presses and drags UI controls by feeding finger input to the engine and stepping real frames,
 * and says in words why a press would not arrive. A name is resolved to a control first; then
 * checks run from plain state tests to a hit test at the control's centre, and a tap is fed once
 * they all pass. Whether the tap arrived is read from the click counter in UiSystem. That counter
 * follows one control at a time, so a press must finish before the next begins.
 */
#include "engine/UiTesting.h"

#include <cmath>
#include <string>

#include "engine/CanvasGroup.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/ModalOverlay.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/Selectable.h"
#include "engine/UiSystem.h"

namespace engine {
namespace {
std::string Quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

// Rounded to whole pixels for the messages: (99.6, 40.2) reads "100, 40".
std::string Point(Vec2 p) {
    return std::to_string(static_cast<int>(std::lround(p.x))) + ", " + std::to_string(static_cast<int>(std::lround(p.y)));
}

Vec2 Centre(Selectable& control) {
    RectTransform& rt = RectTransform::Of(control.gameObject());
    return rt.LocalToScreenPoint(rt.rect().center());
}

// An overlay takes presses on its own buttons itself while the dispatcher is off.
bool InOverlay(const Selectable& control) {
    // The walk starts at the control's own object and goes up to the root; an overlay that is
    // switched off does not count.
    for (const GameObject* o = &control.gameObject(); o; o = o->parent())
        if (const ModalOverlay* overlay = o->GetComponent<ModalOverlay>(); overlay && overlay->isActiveAndEnabled())
            return true;
    return false;
}
}  // namespace

namespace {
// The active control of that name, or the reason there is none.
Selectable* FindControl(Engine& engine, std::string_view objectName, std::string& why) {
    Selectable* control = nullptr;
    GameObject* named = engine.Find(objectName);
    if (named) control = named->GetComponent<Selectable>();
    // Names need not be unique: when the object Find answered carries no control, another active
    // object of that name may. The walk cannot stop early, so the test on control keeps the first
    // match.
    if (!control)
        engine.ForEachObject(
            [&](GameObject& o) {
                if (!control && o.name() == objectName) control = o.GetComponent<Selectable>();
            },
            false);
    if (!control) {
        // An active object without a control comes first; the second search includes inactive
        // objects. If the hidden object is itself switched on, one of its parents must be off.
        if (named)
            why = Quoted(objectName) + " has no button";
        else if (GameObject* hidden = engine.Find(objectName, true))
            why = Quoted(objectName) + (hidden->activeSelf() ? " is inside an inactive object" : " is inactive");
        else
            why = "no object named " + Quoted(objectName);
    }
    return control;
}
}  // namespace

UiPressResult UiTesting::Press(Engine& engine, std::string_view objectName, int fingerId) {
    std::string why;
    Selectable* control = FindControl(engine, objectName, why);
    if (!control) return {false, why};
    return Press(engine, *control, fingerId);
}

std::optional<Vec2> UiTesting::PressPoint(Engine& engine, std::string_view objectName, std::string* why) {
    std::string reason;
    Selectable* control = FindControl(engine, objectName, reason);
    std::optional<std::string> blocked;
    if (control) blocked = WhyNotPressable(engine, *control);
    // With a control found, this branch is entered only when blocked holds a reason, so reading it
    // below is sound.
    if (!control || blocked) {
        if (why) *why = control ? *blocked : reason;
        return std::nullopt;
    }
    return Centre(*control);
}

// The order decides which reason is reported: an inactive control would also fail the hit test,
// but "is inactive" tells the caller more than "nothing takes presses".
std::optional<std::string> UiTesting::WhyNotPressable(Engine& engine, Selectable& control) {
    UiSystem::Of(engine).ApplyLayouts();  // the centre must be where the next hit test will find it
    const std::string name = Quoted(control.gameObject().name());
    if (!control.gameObject().activeInHierarchy()) return name + " is inactive";
    if (!control.enabled()) return name + " has its control disabled";
    EventSystem* es = EventSystem::current();
    if (!es) return std::string("there is no event system");
    if (!es->isActiveAndEnabled() && !InOverlay(control)) return std::string("the event system is switched off");
    if (!control.interactable) return name + " is not interactable";
    if (!CanvasGroup::InteractableAt(control.gameObject())) return name + " is in a canvas group that is not interactable";
    RectTransform& rt = RectTransform::Of(control.gameObject());
    const Rect onScreen = rt.screenRect();
    if (onScreen.width <= 0 || onScreen.height <= 0) return name + " has no size on screen";
    const Vec2 centre = Centre(control);
    const Rect screen{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    if (!screen.Contains(centre)) return name + " is off screen (centre at " + Point(centre) + ")";
    GameObject* top = nullptr;
    // The hit test gives two answers: the control that would take the press, and the topmost
    // object hit, which may belong to no control.
    Selectable* target = EventSystem::PressTargetAt(engine, centre, &top);
    if (target == &control) return std::nullopt;
    if (!top) return "nothing at the centre of " + name + " takes presses (no raycast target there, or clipped out of view)";
    // Names the covering control when there is one, else the object on top.
    return name + " is covered by " + Quoted((target ? target->gameObject() : *top).name());
}

UiPressResult UiTesting::Press(Engine& engine, Selectable& control, int fingerId) {
    if (auto why = WhyNotPressable(engine, control)) return {false, *why};
    // The control may be gone once the press is over (a chosen drop-down option): read nothing of it after.
    const std::string name = Quoted(control.gameObject().name());
    UiSystem& ui = UiSystem::Of(engine);
    // Watch zeroes the counter, so it comes before the tap, and the count is read before
    // Watch(nullptr) zeroes it again. A control destroyed by its own click is dropped by UiSystem,
    // but its count stays.
    ui.Watch(&control);
    Tap(engine, Centre(control), fingerId);
    const int clicks = ui.watchedClicks();
    ui.Watch(nullptr);
    if (clicks == 0) return {false, "the press did not reach " + name};
    return {true, {}};
}

void UiTesting::Tap(Engine& engine, Vec2 screenPoint, int fingerId) {
    engine.input().FeedTap(fingerId, screenPoint);
    engine.Step();
    engine.Step();
}

// Takes one frame for the press, one per move and one for the release. From x = 0 to 100 over 4
// frames the finger is at 0, 25, 50, 75, 100 and then lifts: six steps. Zero or negative frames
// count as one move. Without release the finger is left down at the end point.
void UiTesting::Drag(Engine& engine, Vec2 from, Vec2 to, int frames, int fingerId, bool release) {
    Input& input = engine.input();
    input.FeedFinger(fingerId, from, true);
    engine.Step();
    const int steps = frames > 0 ? frames : 1;
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        input.FeedFinger(fingerId, from + (to - from) * t, true);
        engine.Step();
    }
    if (release) {
        input.FeedFinger(fingerId, to, false);
        engine.Step();
    }
}

}  // namespace engine
