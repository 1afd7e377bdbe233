#pragma once

#include <array>
#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Canvas;
class GameObject;

// A 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // First `inner`, then this.
    Affine2D operator*(const Affine2D& inner) const {
        return {a * inner.a + c * inner.b,          b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,          b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx,   b * inner.tx + d * inner.ty + ty};
    }
    // None when the map flattens the plane (a scale of 0, as at the start of a pop-in from nothing).
    std::optional<Affine2D> Inverse() const;
    // Translate, then rotate (degrees, anticlockwise), then scale: the order of a transform.
    static Affine2D TRS(Vec2 translation, float degrees, Vec2 scale);
    // Lengths along x grow by this much (for text sizes and the like).
    float ScaleX() const;
    float ScaleY() const;
};

// Where a UI object sits in its parent's rectangle. Anchors are fractions of the parent's rectangle (min and
// max corner); the pivot is a fraction of the object's own rectangle; the anchored position moves the pivot
// from the anchors' reference point; the size delta is how much larger the rectangle is than the distance
// between the anchors. The offsets are the distances of the lower-left and upper-right corners from their
// anchors, another view of the same numbers.
//
// Units are canvas units: screen pixels divided by the canvas's scale factor. A root canvas covers the whole
// screen; everything below it is laid out from it, headless. The object's transform adds to this: its local
// scale and rotation turn and scale the rectangle about the pivot (the pop-in animations), and its local
// position is an extra offset (kept at zero by UI code, which moves the anchored position instead).
// An object under a canvas without a rect transform takes its parent's rectangle.
class RectTransform final : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // The object's rect transform, added when it has none (every UI object needs one).
    static RectTransform& Of(GameObject& object);

    Vec2 offsetMin() const { return anchoredPosition - Vec2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y}; }
    Vec2 offsetMax() const {
        return anchoredPosition + Vec2{sizeDelta.x * (1 - pivot.x), sizeDelta.y * (1 - pivot.y)};
    }
    // Move one corner, keeping the other where it is.
    void SetOffsetMin(Vec2 value);
    void SetOffsetMax(Vec2 value);
    // Stretch to the parent's rectangle with these margins (all zero: fill it).
    void Stretch(Vec2 offsetMinValue = {}, Vec2 offsetMaxValue = {});
    // Anchors and pivot at one point of the parent (fractions), with this position and size.
    void Place(Vec2 anchor, Vec2 pivotValue, Vec2 position, Vec2 size);
    // Makes the size along an axis this many units, whatever the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle relative to the pivot, in this object's own units.
    Rect rect() const;
    Vec2 size() const;
    // Where the pivot sits in the parent's rectangle, relative to the parent's pivot, in the parent's units.
    Vec2 localPivotPosition() const;

    // Own units (relative to the pivot) to screen pixels, through every parent up to the root canvas.
    Affine2D localToScreen() const;
    Vec2 LocalToScreenPoint(Vec2 local) const;
    // None when the chain flattens the plane (a zero scale).
    std::optional<Vec2> ScreenToLocalPoint(Vec2 screen) const;
    // Corners in screen pixels: lower-left, upper-left, upper-right, lower-right. Overlay canvases put the
    // world at the screen, so these are also the "world" corners.
    std::array<Vec2, 4> screenCorners() const;
    void GetWorldCorners(std::array<Vec3, 4>& corners) const;
    // The bounds of the corners in screen pixels.
    Rect screenRect() const;
    // The bounds in the root canvas's units, with the origin at the canvas's lower-left corner.
    Rect canvasRect() const;
    bool ContainsScreenPoint(Vec2 screen) const;

    // The nearest canvas at or above this object, and the root canvas (none outside any canvas).
    Canvas* canvas() const;
    Canvas* rootCanvas() const;

    // Layout of one object inside its parent: its size, pivot and the map from its pivot-relative units to
    // the parent's pivot-relative units. An object without a rect transform takes the parent's rectangle.
    struct Frame {
        Vec2 size;
        Vec2 pivot;
        Affine2D toParent;
    };
    static Frame ChildFrame(const GameObject& child, Vec2 parentSize, Vec2 parentPivot);
    // The frame of a root canvas: the screen in canvas units, mapped to pixels.
    static Frame RootFrame(const Canvas& canvas);
    // The frame of any object, its map going all the way to screen pixels. Outside any canvas the topmost
    // parent stands for a canvas of scale 1.
    static Frame FrameOf(const GameObject& object);
};

}  // namespace engine
