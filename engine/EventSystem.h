#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Math.h"

namespace engine {

class Engine;
class GameObject;
class Graphic;
class ScrollRect;
class Selectable;

// One graphic under a screen point, as a press would find it.
struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    int sortingOrder = 0;  // of the canvas it is drawn in
    int order = 0;         // its place in the draw order (higher is drawn later, on top)
};

// The UI's event dispatcher. Each frame it reads the touches: a finger that goes down lands on the topmost
// raycast-target graphic under it (canvases by sorting order, then the order of the tree: the last drawn is
// on top), and the press goes to the nearest enabled selectable at or above that graphic. Lifting the finger
// over the same selectable clicks it, if it is still interactable. Inactive objects, disabled graphics,
// graphics clipped away by a RectMask2D and graphics under a canvas group that does not block raycasts are
// passed over; any other graphic on top (a full-screen image, a non-interactable button) stops the press.
// A finger that moves pixelDragThreshold pixels drags the nearest enabled scroll view at or above what it
// went down on, and then clicks nothing. A mouse wheel scrolls the one at or above what lies under the pointer.
//
// Disabling the component switches dispatching off as a whole: presses in progress are forgotten and
// nothing is sent until it is enabled again (a finger already down then stays ignored until it lifts).
class EventSystem : public Component {
public:
    int pixelDragThreshold = 10;

    // The newest event system of the current engine, enabled or not (so that it can be switched back on).
    static EventSystem* current();

    // Graphics under the point that can take a press, topmost first.
    static std::vector<RaycastResult> RaycastAll(Vec2 screenPoint);
    static std::vector<RaycastResult> RaycastAll(Engine& engine, Vec2 screenPoint);
    // Where a press at the point would go: the selectable of the topmost hit (none when nothing is hit or
    // the topmost hit has no selectable above it). `topHit` tells what was hit.
    static Selectable* PressTargetAt(Engine& engine, Vec2 screenPoint, GameObject** topHit = nullptr);
    // The nearest enabled selectable / scroll view on the object or above it.
    static Selectable* SelectableFor(GameObject& hit);
    static ScrollRect* ScrollRectFor(GameObject& hit);

    // The selected control (the last one pressed; a focused text input).
    Selectable* currentSelected() const { return selected_; }
    void SetSelected(Selectable* selectable);

    // Typing, routed to the focused text input at the next step (dropped when none is focused).
    void FeedText(std::string utf8);
    void FeedBackspace();
    void FeedSubmit();
    // A text input is focused (a backend opens its keyboard).
    bool textInputActive() const;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    // The UI system tells of destroyed components.
    void Forget(const Component& component);

private:
    struct Pointer {
        bool down = false;
        Vec2 pressPosition;
        Vec2 position;  // the latest
        Selectable* press = nullptr;
        ScrollRect* drag = nullptr;
        bool dragging = false;
        bool eligibleForClick = false;
    };
    struct Typed {
        enum class Kind { Text, Backspace, Submit } kind;
        std::string text;
    };

    void ProcessTouch(const Touch& touch);
    void PointerDown(Pointer& p, const Touch& touch);
    void PointerMove(Pointer& p, const Touch& touch);
    void PointerUp(Pointer& p, const Touch& touch, bool canceled);
    void ProcessTyping();
    void ReleaseAll();
    bool live() const;

    std::array<Pointer, Input::kMaxFingers> pointers_{};
    Selectable* selected_ = nullptr;
    std::vector<Typed> typed_;
};

}  // namespace engine
