/*
 * Moves a content rectangle inside a viewport by drag, wheel, inertia and spring, and reports its
 * position as 0 to 1 on each axis. Input handlers place the content directly, while LateStep, run
 * once per frame, measures the drag's speed, carries the content on after release and calls the
 * listeners. Limits come from CalculateOffset, which compares the bounds of content and viewport
 * in the viewport's units and tells how far to move back. Drag, wheel and movement share the
 * velocity and the content's anchored position, and the component takes part only while registered
 * with the UI system.
 */
#include "engine/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/UiSystem.h"

namespace engine {
namespace {

// Axis 0 is x and 1 is y, here and in the loops below. This overload returns a reference so that
// those loops can write to one component.
float& Axis(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Axis(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Min(Rect r, int axis) { return axis == 0 ? r.x : r.y; }
float Max(Rect r, int axis) { return axis == 0 ? r.xMax() : r.yMax(); }
float Size(Rect r, int axis) { return axis == 0 ? r.width : r.height; }

// Resistance to pulling the content past its end: the farther, the harder.
float RubberDelta(float overStretching, float viewSize) {
    // The result grows with the pull but stays below the view's size, and keeps the pull's sign.
    // Pulled 100 past the end of a 400 view, the content shows about 48.
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring toward `target` (the usual game-programming smoothing step).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    // Keeps the division below from meeting a zero time when elasticity is 0; the content then all
    // but snaps back.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot the target.
    if ((target - current > 0) == (output > target)) {
        output = target;
        velocity = deltaTime > 0 ? (output - target) / deltaTime : 0;
    }
    return output;
}

// The tolerance keeps rounding in the transforms from looking like a change of layout and calling
// listeners in a resting list.
bool Near(Rect a, Rect b) {
    return Mathf::Approximately(a.x, b.x, 1e-3f) && Mathf::Approximately(a.y, b.y, 1e-3f) &&
           Mathf::Approximately(a.width, b.width, 1e-3f) && Mathf::Approximately(a.height, b.height, 1e-3f);
}

}  // namespace

RectTransform& ScrollRect::view() const { return viewport ? *viewport : RectTransform::Of(gameObject()); }

Rect ScrollRect::viewBounds() const { return view().rect(); }

Rect ScrollRect::contentBounds() const {
    if (!content) return {};
    const RectTransform& v = view();
    const auto toView = v.localToScreen().Inverse();
    // A viewport whose transform has no inverse, for instance one scaled to zero, gives empty
    // bounds.
    if (!toView) return {};
    // The content's corners in the viewport's units.
    const Affine2D map = *toView * content->localToScreen();
    const Rect r = content->rect();
    // All four corners are taken, since the content may be rotated against the viewport and two of
    // them would not span it.
    Rect bounds = BoundsOf({map.Apply({r.x, r.y}), map.Apply({r.x, r.yMax()}), map.Apply({r.xMax(), r.yMax()}),
                            map.Apply({r.xMax(), r.y})});
    // Content smaller than the view counts as the view's size, placed by the content's pivot, so that a short
    // list rests where its pivot puts it instead of anywhere inside the view.
    const Rect view = viewBounds();
    const Vec2 contentPivot = content->pivot;
    if (view.width > bounds.width) {
        const float excess = view.width - bounds.width;
        bounds.x -= excess * contentPivot.x;
        bounds.width = view.width;
    }
    // With a view of 400, content of 300 and pivot y at 1, the bounds grow by 100 downward and the
    // top edge stays, so the list rests at the top.
    if (view.height > bounds.height) {
        const float excess = view.height - bounds.height;
        bounds.y -= excess * contentPivot.y;
        bounds.height = view.height;
    }
    return bounds;
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset{};
    if (movementType == MovementType::Unrestricted || !content) return offset;
    const Rect view = viewBounds();
    const Rect bounds = contentBounds();
    for (int axis = 0; axis < 2; ++axis) {
        if (axis == 0 ? !horizontal : !vertical) continue;
        const float min = Min(bounds, axis) + Axis(delta, axis);
        const float max = Max(bounds, axis) + Axis(delta, axis);
        // A negative minOffset is a gap at the left or bottom, a positive maxOffset one at the
        // right or top. With the view at 0 to 400 and content at 0 to 1000, a delta of 50 leaves a
        // gap of 50 below and gives -50. Short content was widened to the view, so closing one gap
        // does not open another.
        const float minOffset = Min(view, axis) - min;
        const float maxOffset = Max(view, axis) - max;
        if (minOffset < -0.001f)
            Axis(offset, axis) = minOffset;
        else if (maxOffset > 0.001f)
            Axis(offset, axis) = maxOffset;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vec2 position) {
    if (!content) return;
    // A locked axis keeps the position it has, whatever a drag or the wheel asks for.
    if (!horizontal) position.x = content->anchoredPosition.x;
    if (!vertical) position.y = content->anchoredPosition.y;
    content->anchoredPosition = position;
}

std::optional<Vec2> ScrollRect::ViewLocal(Vec2 screenPoint) const { return view().ScreenToLocalPoint(screenPoint); }

// ---------------------------------------------------------------- dragging

void ScrollRect::OnInitializePotentialDrag() {
    if (isActiveAndEnabled()) velocity_ = {};
}

void ScrollRect::OnBeginDrag(Vec2 screenPoint) {
    if (!isActiveAndEnabled() || !content) return;
    const auto local = ViewLocal(screenPoint);
    if (!local) return;
    // The pointer is kept in the viewport's units, which do not move with the content. OnDrag
    // measures from these two starting values.
    pointerStartLocal_ = *local;
    contentStartPosition_ = content->anchoredPosition;
    prevPosition_ = content->anchoredPosition;
    dragging_ = true;
}

void ScrollRect::OnDrag(Vec2 screenPoint) {
    if (!dragging_ || !isActiveAndEnabled() || !content) return;
    const auto local = ViewLocal(screenPoint);
    if (!local) return;
    // Worked out from the start of the drag, not added to the last position, so the rubber band's
    // resistance does not pile up and a finger that returns brings the content back with it.
    Vec2 position = contentStartPosition_ + (*local - pointerStartLocal_);
    // The bounds show where the content is now, so the delta has to be relative to its present
    // position, not to the drag's start.
    const Vec2 offset = CalculateOffset(position - content->anchoredPosition);
    // This puts the content exactly at its end, which is all that clamped movement needs. Elastic
    // movement then gives back the softened part of the pull: offset -100 in a 400 view ends about
    // 48 past the end.
    position += offset;
    if (movementType == MovementType::Elastic) {
        const Rect view = viewBounds();
        if (offset.x != 0) position.x -= RubberDelta(offset.x, view.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, view.height);
    }
    SetContentAnchoredPosition(position);
}

// The velocity stays, and LateStep glides on with it.
void ScrollRect::OnEndDrag(Vec2 /*screenPoint*/) { dragging_ = false; }

void ScrollRect::OnScroll(Vec2 notches) {
    if (!isActiveAndEnabled() || !content || dragging_) return;
    // A list that scrolls one way only takes the wheel as that way's.
    Vec2 delta = notches;
    if (vertical && !horizontal && delta.y == 0) delta.y = delta.x;
    if (horizontal && !vertical && delta.x == 0) delta.x = -delta.y;  // down goes on to the right
    // Wheel up shows what lies above: the content moves down; wheel right shows what lies right.
    Vec2 position = content->anchoredPosition + Vec2{-delta.x, -delta.y} * scrollSensitivity;
    // A glide still under way would otherwise go on from the new place.
    velocity_ = {};
    // A wheel never pulls the content past its ends, elastic or not.
    if (movementType != MovementType::Unrestricted) position += CalculateOffset(position - content->anchoredPosition);
    SetContentAnchoredPosition(position);
}

// ---------------------------------------------------------------- movement

void ScrollRect::LateStep(float deltaTime) {
    // A step of zero length would also divide by zero in the drag speed below.
    if (!content || !isActiveAndEnabled() || deltaTime <= 0) return;
    const Vec2 offset = CalculateOffset({});
    if (!dragging_ && (offset != Vec2{} || velocity_ != Vec2{})) {
        Vec2 position = content->anchoredPosition;
        for (int axis = 0; axis < 2; ++axis) {
            float& speed = Axis(velocity_, axis);
            // Out of bounds, the spring takes over the axis and inherits its speed, so a fast
            // fling runs on a little before it turns back. The other axis can still glide.
            if (movementType == MovementType::Elastic && Axis(offset, axis) != 0) {
                const float from = Axis(content->anchoredPosition, axis);
                Axis(position, axis) = SmoothDamp(from, from + Axis(offset, axis), speed, elasticity, deltaTime);
                if (std::fabs(speed) < 1) speed = 0;
            } else if (inertia) {
                // Raising the rate to the step's length makes the slowdown independent of the
                // frame rate: at 0.135, a speed of 1000 is about 367 after half a second, in
                // however many steps.
                speed *= std::pow(Mathf::Clamp01(decelerationRate), deltaTime);
                // Decay alone never reaches zero, so below one unit a second the glide is ended.
                if (std::fabs(speed) < 1) speed = 0;
                Axis(position, axis) += speed * deltaTime;
            } else {
                speed = 0;
            }
        }
        if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition);
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia) {
        // Needs prevPosition_ from the last step, so it must come before the update further down.
        // The blend evens out jerky input: at 60 frames a second each new reading weighs about a
        // sixth, and from 0.1 s on it replaces the old speed. A finger held still lets the speed
        // fade.
        const Vec2 newVelocity = (content->anchoredPosition - prevPosition_) / deltaTime;
        const float t = Mathf::Clamp01(deltaTime * 10);
        velocity_ = {Mathf::Lerp(velocity_.x, newVelocity.x, t), Mathf::Lerp(velocity_.y, newVelocity.y, t)};
    }
    if (!horizontal) velocity_.x = 0;
    if (!vertical) velocity_.y = 0;

    const Rect view = viewBounds(), bounds = contentBounds();
    // A change of either rectangle counts too, since it shifts the normalized position while the
    // content stays put. The new values are stored before the call, so a listener that moves the
    // content is noticed in the next step.
    if (content->anchoredPosition != prevPosition_ || !Near(view, prevViewBounds_) || !Near(bounds, prevContentBounds_)) {
        prevPosition_ = content->anchoredPosition;
        prevViewBounds_ = view;
        prevContentBounds_ = bounds;
        onValueChanged.Invoke(normalizedPosition());
    }
}

// ---------------------------------------------------------------- normalized position

float ScrollRect::horizontalNormalizedPosition() const {
    if (!content) return 0;
    const Rect view = viewBounds(), bounds = contentBounds();
    // Nothing is hidden here, and the division below would be by about zero, so the answer is just
    // one end or the other.
    if (bounds.width <= view.width + 1e-3f) return view.x > bounds.x + 1e-3f ? 1.0f : 0.0f;
    // The hidden part on the left over all that is hidden: a view at -200, 400 wide, with content
    // at -350, 1000 wide, gives 150 / 600 = 0.25.
    return (view.x - bounds.x) / (bounds.width - view.width);
}

float ScrollRect::verticalNormalizedPosition() const {
    if (!content) return 0;
    const Rect view = viewBounds(), bounds = contentBounds();
    if (bounds.height <= view.height + 1e-3f) return view.y > bounds.y + 1e-3f ? 1.0f : 0.0f;
    return (view.y - bounds.y) / (bounds.height - view.height);
}

void ScrollRect::SetNormalizedPosition(Vec2 value) {
    SetNormalizedOnAxis(value.x, 0);
    SetNormalizedOnAxis(value.y, 1);
}

void ScrollRect::SetNormalizedOnAxis(float value, int axis) {
    if (!content) return;
    const Rect view = viewBounds(), bounds = contentBounds();
    const float hidden = Size(bounds, axis) - Size(view, axis);
    // The inverse of the getters: value 0.25 with 600 hidden puts the content's edge 150 before
    // the view's. The value is not clamped, so one above 1 goes past the end.
    const float wantedMin = Min(view, axis) - value * hidden;
    Vec2 position = content->anchoredPosition;
    const float target = Axis(position, axis) + wantedMin - Min(bounds, axis);
    // A shift this small is ignored, so setting the present position again does not stop a glide.
    // The write goes straight to the content and therefore also works on an axis locked for
    // dragging.
    if (std::fabs(Axis(position, axis) - target) > 0.01f) {
        Axis(position, axis) = target;
        content->anchoredPosition = position;
        Axis(velocity_, axis) = 0;
    }
}

// ---------------------------------------------------------------- lifecycle

void ScrollRect::OnEnable() { UiSystem::Of(gameObject().engine()).AddScrollRect(*this); }

void ScrollRect::OnDisable() {
    UiSystem::Of(gameObject().engine()).RemoveScrollRect(*this);
    // A drag cut off here must not resume, nor an old glide go on, when the component is enabled
    // again.
    dragging_ = false;
    velocity_ = {};
}

void ScrollRect::OnDestroy() { UiSystem::Of(gameObject().engine()).RemoveScrollRect(*this); }

}  // namespace engine
