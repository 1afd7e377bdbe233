#pragma once

#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/UiEvent.h"

namespace engine {

class RectTransform;

// A scroll view: a drag over it moves `content` (a child of `viewport`, usually stretched across it and
// taller or wider than it) along the enabled axes; after the finger lifts, the content keeps its speed and
// slows down by decelerationRate each second. Elastic movement lets the content go past its ends while
// dragged and springs it back; clamped keeps it inside. Scrolling by code: set content->anchoredPosition,
// or normalizedPosition. Disabling the component switches scrolling off (a drag then goes to nothing and
// the content stays where code puts it). Give the viewport a RectMask2D so that rows out of view are
// neither drawn nor pressed.
//
// It moves after the frame's per-frame steps, routines and tweens, on real seconds (like the rest of the
// UI, it keeps working while the time scale is 0).
class ScrollRect : public Component {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    RectTransform* content = nullptr;
    // The visible area; the scroll view's own rectangle when unset.
    RectTransform* viewport = nullptr;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    // Seconds the content takes to spring back into place.
    float elasticity = 0.1f;
    bool inertia = true;
    // The fraction of speed kept after one second (0.135 roughly halves it every third of a second).
    float decelerationRate = 0.135f;
    // Canvas units the content moves for one notch of a mouse wheel.
    float scrollSensitivity = 1;
    // Called with normalizedPosition whenever the content moves.
    UiEvent<Vec2> onValueChanged;

    // Canvas units per second.
    Vec2 velocity() const { return velocity_; }
    void SetVelocity(Vec2 value) { velocity_ = value; }
    void StopMovement() { velocity_ = {}; }
    bool dragging() const { return dragging_; }

    // 0 at the left or bottom end of the content, 1 at the right or top end.
    Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vec2 value);
    float horizontalNormalizedPosition() const;
    float verticalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedOnAxis(value, 0); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedOnAxis(value, 1); }

    // --- called by the event system ---
    // A finger went down over it: a moving list stops under the finger.
    void OnInitializePotentialDrag();
    void OnBeginDrag(Vec2 screenPoint);
    void OnDrag(Vec2 screenPoint);
    void OnEndDrag(Vec2 screenPoint);
    // A mouse wheel turned over it (notches, up positive): the content moves by scrollSensitivity a notch,
    // the way the wheel turned, within its ends.
    void OnScroll(Vec2 notches);
    // The movement after the finger lifts; called once per frame.
    void LateStep(float unscaledDeltaTime);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Bounds of the viewport and of the content, in the viewport's units relative to its pivot.
    Rect viewBounds() const;
    Rect contentBounds() const;

private:
    RectTransform& view() const;
    // How far the content must move (per axis) to be back within bounds after moving by delta.
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetContentAnchoredPosition(Vec2 position);
    void SetNormalizedOnAxis(float value, int axis);
    std::optional<Vec2> ViewLocal(Vec2 screenPoint) const;

    Vec2 velocity_{};
    bool dragging_ = false;
    Vec2 pointerStartLocal_{};
    Vec2 contentStartPosition_{};
    Vec2 prevPosition_{};
    Rect prevContentBounds_{};
    Rect prevViewBounds_{};
};

}  // namespace engine
