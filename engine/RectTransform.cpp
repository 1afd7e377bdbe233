/*
 * Works out where UI objects land on the screen from anchors, pivots and size deltas, walking the
 * parents anew on each query. FrameOf is the hub: Chain collects the objects up to the root
 * canvas, TopFrame gives the starting frame, and ChildFrame is applied once per level on the way
 * down. In its result, toParent maps to screen pixels, not to the parent. The editing methods only
 * store layout values, so a change shows at the next query.
 */
#include "engine/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"

namespace engine {

std::optional<Affine2D> Affine2D::Inverse() const {
    const float det = a * d - b * c;
    // A scale of 0 on either axis flattens the map to zero area; it then has no inverse and
    // callers must handle nullopt.
    if (std::fabs(det) < 1e-12f) return std::nullopt;
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return Affine2D{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Affine2D Affine2D::TRS(Vec2 translation, float degrees, Vec2 scale) {
    const float r = degrees * Mathf::Deg2Rad;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, translation.x, translation.y};
}

float Affine2D::ScaleX() const { return std::sqrt(a * a + b * b); }
float Affine2D::ScaleY() const { return std::sqrt(c * c + d * d); }

// ---------------------------------------------------------------- editing

RectTransform& RectTransform::Of(GameObject& object) {
    if (auto* rt = object.GetComponent<RectTransform>()) return *rt;
    return object.AddComponent<RectTransform>();
}

// Moves the lower-left edges and keeps the upper-right ones: with pivot 0.5 and a delta of 10, the
// size drops by 10 and the position rises by 5.
void RectTransform::SetOffsetMin(Vec2 value) {
    const Vec2 delta = value - offsetMin();
    sizeDelta -= delta;
    anchoredPosition += Vec2{delta.x * (1 - pivot.x), delta.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMax(Vec2 value) {
    const Vec2 delta = value - offsetMax();
    sizeDelta += delta;
    anchoredPosition += Vec2{delta.x * pivot.x, delta.y * pivot.y};
}

void RectTransform::Stretch(Vec2 offsetMinValue, Vec2 offsetMaxValue) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    SetOffsetMin(offsetMinValue);
    SetOffsetMax(offsetMaxValue);
}

void RectTransform::Place(Vec2 anchor, Vec2 pivotValue, Vec2 position, Vec2 size) {
    anchorMin = anchorMax = anchor;
    pivot = pivotValue;
    anchoredPosition = position;
    sizeDelta = size;
}

// sizeDelta is what the size adds to the anchor span: with a parent 800 wide, anchors 0.25 and
// 0.75 and a wanted 500, it becomes 500 - 400 = 100.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const Frame parent = gameObject().parent() ? FrameOf(*gameObject().parent()) : Frame{{0, 0}, {0.5f, 0.5f}, {}};
    if (axis == Axis::Horizontal)
        sizeDelta.x = size - parent.size.x * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - parent.size.y * (anchorMax.y - anchorMin.y);
}

// ---------------------------------------------------------------- layout

namespace {

// The chain from the top (a root canvas, or the topmost parent outside any canvas) down to `object`.
int Chain(const GameObject& object, const GameObject** out, int capacity) {
    int n = 0;
    for (const GameObject* o = &object; o && n < capacity; o = o->parent()) {
        out[n++] = o;
        // A nested canvas does not end the walk; objects above the root canvas have no effect on
        // layout.
        if (const Canvas* c = o->GetComponent<Canvas>(); c && c->isRootCanvas()) break;
    }
    return n;  // out[n-1] is the top
}

RectTransform::Frame TopFrame(const GameObject& top) {
    if (const Canvas* canvas = top.GetComponent<Canvas>()) return RectTransform::RootFrame(*canvas);
    // Outside any canvas: the screen at scale 1 stands in.
    const Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    return {screen, {0.5f, 0.5f}, Affine2D::TRS(screen / 2, 0, {1, 1})};
}

}  // namespace

RectTransform::Frame RectTransform::RootFrame(const Canvas& canvas) {
    const float scale = canvas.scaleFactor();
    const Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    // The canvas fills the screen at any scale: 1920 pixels at scale 2 are 960 units, and 480
    // units right of centre land on 960 + 480 * 2 = 1920.
    return {screen / scale, {0.5f, 0.5f}, Affine2D::TRS(screen / 2, 0, {scale, scale})};
}

RectTransform::Frame RectTransform::ChildFrame(const GameObject& child, Vec2 parentSize, Vec2 parentPivot) {
    const Transform& t = child.transform();
    const RectTransform* rt = child.GetComponent<RectTransform>();
    Frame f;
    Vec2 pivotInParent;
    if (rt) {
        const Vec2 parentMin{-parentSize.x * parentPivot.x, -parentSize.y * parentPivot.y};
        f.size = {(rt->anchorMax.x - rt->anchorMin.x) * parentSize.x + rt->sizeDelta.x,
                  (rt->anchorMax.y - rt->anchorMin.y) * parentSize.y + rt->sizeDelta.y};
        f.pivot = rt->pivot;
        // The anchored position counts from the pivot's fraction of the way between the anchors:
        // parent 800 wide with pivot 0.5, anchors 0.25 and 0.75, own pivot 0 gives -400 + 0.25 *
        // 800 = -200.
        const Vec2 reference{
            parentMin.x + Mathf::LerpUnclamped(rt->anchorMin.x, rt->anchorMax.x, rt->pivot.x) * parentSize.x,
            parentMin.y + Mathf::LerpUnclamped(rt->anchorMin.y, rt->anchorMax.y, rt->pivot.y) * parentSize.y};
        pivotInParent = reference + rt->anchoredPosition;
    } else {
        // An object without a RectTransform passes its parent's size and pivot on, so anchored
        // children below it still have a rectangle to lay out in.
        f.size = parentSize;
        f.pivot = parentPivot;
    }
    // localPosition is an extra offset on top of the layout, not the resulting position.
    pivotInParent += t.localPosition.xy();
    f.toParent = Affine2D::TRS(pivotInParent, t.localRotation, {t.localScale.x, t.localScale.y});
    return f;
}

RectTransform::Frame RectTransform::FrameOf(const GameObject& object) {
    const GameObject* chain[64];
    const int n = Chain(object, chain, 64);
    Frame f = TopFrame(*chain[n - 1]);
    Affine2D toScreen = f.toParent;
    for (int i = n - 2; i >= 0; --i) {
        f = ChildFrame(*chain[i], f.size, f.pivot);
        // The parent's map stays on the left so that the child's applies first; f keeps the local
        // frame, since the next level needs its unscaled size and pivot.
        toScreen = toScreen * f.toParent;
    }
    f.toParent = toScreen;
    return f;
}

Rect RectTransform::rect() const {
    const Frame f = FrameOf(gameObject());
    return {-f.size.x * f.pivot.x, -f.size.y * f.pivot.y, f.size.x, f.size.y};
}

Vec2 RectTransform::size() const { return FrameOf(gameObject()).size; }

Vec2 RectTransform::localPivotPosition() const {
    const GameObject* parent = gameObject().parent();
    if (!parent || (gameObject().GetComponent<Canvas>() && gameObject().GetComponent<Canvas>()->isRootCanvas()))
        return {0, 0};
    const Frame p = FrameOf(*parent);
    // ChildFrame is called directly because FrameOf would return a map to the screen, not to the
    // parent.
    const Frame f = ChildFrame(gameObject(), p.size, p.pivot);
    return {f.toParent.tx, f.toParent.ty};
}

Affine2D RectTransform::localToScreen() const { return FrameOf(gameObject()).toParent; }

Vec2 RectTransform::LocalToScreenPoint(Vec2 local) const { return localToScreen().Apply(local); }

std::optional<Vec2> RectTransform::ScreenToLocalPoint(Vec2 screen) const {
    const auto inverse = localToScreen().Inverse();
    if (!inverse) return std::nullopt;
    return inverse->Apply(screen);
}

std::array<Vec2, 4> RectTransform::screenCorners() const {
    const Frame f = FrameOf(gameObject());
    const Rect r{-f.size.x * f.pivot.x, -f.size.y * f.pivot.y, f.size.x, f.size.y};
    return {f.toParent.Apply({r.x, r.y}), f.toParent.Apply({r.x, r.yMax()}), f.toParent.Apply({r.xMax(), r.yMax()}),
            f.toParent.Apply({r.xMax(), r.y})};
}

void RectTransform::GetWorldCorners(std::array<Vec3, 4>& corners) const {
    const auto c = screenCorners();
    for (std::size_t i = 0; i < 4; ++i) corners[i] = Vec3{c[i]};
}

Rect RectTransform::screenRect() const { return BoundsOf(screenCorners()); }

Rect RectTransform::canvasRect() const {
    const Rect px = screenRect();
    const Canvas* root = rootCanvas();
    // Screen frames start from the root canvas's scale, so that one is divided out, not a nested
    // canvas's; without a canvas, units are pixels.
    const float scale = root ? root->scaleFactor() : 1.0f;
    return {px.x / scale, px.y / scale, px.width / scale, px.height / scale};
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    const auto local = ScreenToLocalPoint(screen);
    // Tested in local space, so a rotated rectangle is matched exactly, unlike the bounds from
    // screenRect; an object scaled to zero contains nothing.
    return local && rect().Contains(*local);
}

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

Canvas* RectTransform::rootCanvas() const {
    Canvas* c = canvas();
    return c ? c->rootCanvas() : nullptr;
}

}  // namespace engine
