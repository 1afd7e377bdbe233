#pragma once

#include "engine/Routine.h"

namespace engine {
class Component;
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

// The two ways every screen is opened and closed. They keep the controller's screen stack in step with what
// is visible: an opened screen is pushed, a closed one popped.
class UIExtentions {
public:
    static constexpr float kPopScale = 0.25f;
    static constexpr float kPopDuration = 0.25f;
    // The child of a screen that pops in and out in its place: the panel over its dimmed backdrop.
    static constexpr const char* kPanelName = "Panel";

    // What the pop-in and pop-out scale: the screen's "Panel" child when it has one, else the screen.
    static engine::Transform& PopBody(engine::GameObject& screen);

    // Active, drawn on top of its siblings, pushed; with doAnimate it pops in from a quarter of its size (its
    // panel does, over a backdrop that covers the screen from the first frame).
    static void Activate(engine::GameObject* target, bool doAnimate);
    static void Activate(engine::Component* target, bool doAnimate);
    // Inactive and popped; with doAnimate only once the pop-out (to a quarter of its size) has finished.
    static void Deactivate(engine::GameObject* target, bool doAnimate);
    static void Deactivate(engine::Component* target, bool doAnimate);
    // Closes the target 0.3 s after the routine is started (on any active component).
    static engine::Routine DisableWindow(engine::GameObject* target);

    // Destroys every child of obj at the end of the frame, as ObjectUtils does.
    static void ClearAllChild(engine::GameObject* obj);
    static void ClearAllChild(engine::Transform* obj);
    static void ClearAllChild(engine::RectTransform* obj);
};
