/*
 * Computes the geometry of a picture: the rectangle it covers once the sprite's aspect is
 * respected, and the fan of points that outlines its filled part. A partial fill is first shaped
 * on a unit square whose origin is the lower-left corner, by RectFan or RadialFan, and only then
 * scaled into the requested area, so the angle tables hold for a rectangle of any shape. The
 * results are worked out from the current fields on each call, with nothing cached. SetNativeSize
 * is the one method here that writes to the RectTransform.
 */
#include "engine/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace engine {

// NaN becomes 0 because it would fail both the full and the empty test in FillFan and reach the
// trigonometry.
void Image::SetFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount); }

Rect Image::drawRect() const {
    const RectTransform& rt = rectTransform();
    return DrawRectIn(rt.rect(), rt.pivot);
}

Rect Image::DrawRectIn(Rect r, Vec2 pivotValue) const {
    // A flat or empty rectangle leaves here, before the division by its height.
    if (!preserveAspect || !sprite || r.width <= 0 || r.height <= 0) return r;
    const float spriteRatio = sprite->aspect();
    const float rectRatio = r.width / r.height;
    // The largest rectangle of the sprite's shape inside ours, slid toward the pivot.
    if (spriteRatio > rectRatio) {
        const float oldHeight = r.height;
        r.height = r.width / spriteRatio;
        r.y += (oldHeight - r.height) * pivotValue.y;
    } else {
        // Only the spare width is shared out. A square sprite in a 200 by 100 rectangle becomes
        // 100 wide, and a pivot x of 0.5 moves it 50 to the right.
        const float oldWidth = r.width;
        r.width = r.height * spriteRatio;
        r.x += (oldWidth - r.width) * pivotValue.x;
    }
    return r;
}

namespace {

std::vector<Vec2> RectFan(float x0, float y0, float x1, float y1) {
    const Vec2 c{(x0 + x1) / 2, (y0 + y1) / 2};
    // The first corner is repeated at the end, because triangles of neighbouring points would
    // otherwise leave the last side open.
    return {c, {x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
}

// Where a ray from `centre` (inside or on the edge of the unit square) at `degrees` leaves the square.
Vec2 Exit(Vec2 centre, float degrees) {
    const float r = degrees * Mathf::Deg2Rad;
    const float dx = std::cos(r), dy = std::sin(r);
    float t = 1e9f;
    // t is the distance to the nearest side. Only sides the ray heads toward are tried, and the
    // threshold avoids dividing by almost zero. From (0.5, 0.5) at 0 degrees only the right side
    // counts: t is 0.5 and the exit is (1, 0.5).
    if (dx > 1e-6f) t = std::min(t, (1 - centre.x) / dx);
    if (dx < -1e-6f) t = std::min(t, -centre.x / dx);
    if (dy > 1e-6f) t = std::min(t, (1 - centre.y) / dy);
    if (dy < -1e-6f) t = std::min(t, -centre.y / dy);
    if (t > 1e8f) t = 0;
    return {std::clamp(centre.x + dx * t, 0.0f, 1.0f), std::clamp(centre.y + dy * t, 0.0f, 1.0f)};
}

// A sector of the unit square around `centre`, from `start` degrees through `sweep` degrees (negative is
// clockwise): the centre, then the edge points in order, corners included.
std::vector<Vec2> RadialFan(Vec2 centre, float start, float sweep) {
    std::vector<Vec2> fan{centre, Exit(centre, start)};
    const float dir = sweep < 0 ? -1.0f : 1.0f;
    const float length = std::fabs(sweep);
    struct Corner {
        float offset;
        Vec2 point;
    };
    std::vector<Corner> corners;
    for (const Vec2 corner : {Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}}) {
        const Vec2 d = corner - centre;
        if (std::fabs(d.x) < 1e-6f && std::fabs(d.y) < 1e-6f) continue;  // the fan's own corner
        const float angle = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
        // Measured from the start in the direction of the sweep, so that one ascending sort suits
        // both directions. Clockwise from 270 around the middle, the lower-left corner at -135
        // gives 405, which wraps to 45.
        const float offset = Mathf::Repeat360((angle - start) * dir);
        // A corner lying on either end of the sweep is left out, since Exit already supplies that
        // point and it would appear twice.
        if (offset > 1e-4f && offset < length - 1e-4f) corners.push_back({offset, corner});
    }
    std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.offset < b.offset; });
    for (const Corner& c : corners) fan.push_back(c.point);
    fan.push_back(Exit(centre, start + sweep));
    return fan;
}

}  // namespace

std::vector<Vec2> Image::FillFan(Rect area) const {
    const float amount = fillAmount_;
    if (type != Type::Filled || amount >= 1) return RectFan(area.x, area.y, area.xMax(), area.yMax());
    if (amount <= 0) return {};

    std::vector<Vec2> unit;
    // Angles grow anticlockwise, so a clockwise fill is a negative sweep.
    const float cw = fillClockwise ? -1.0f : 1.0f;
    switch (fillMethod) {
    case FillMethod::Horizontal:
        unit = fillOrigin == OriginRight ? RectFan(1 - amount, 0, 1, 1) : RectFan(0, 0, amount, 1);
        break;
    case FillMethod::Vertical:
        unit = fillOrigin == OriginTop ? RectFan(0, 1 - amount, 1, 1) : RectFan(0, 0, 1, amount);
        break;
    case FillMethod::Radial90: {
        // From the corner, across the quarter that lies inside the square.
        static constexpr Vec2 centres[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        static constexpr float low[4] = {0, 270, 180, 90};  // where the quarter begins, going anticlockwise
        const int o = std::clamp(fillOrigin, 0, 3);
        // Clockwise starts at the far end of the quarter. For origin 0 and amount 0.5 it goes from
        // 90 to 45 degrees, giving the triangle (0, 0), (0, 1), (1, 1).
        const float start = fillClockwise ? low[o] + 90 : low[o];
        unit = RadialFan(centres[o], start, cw * 90 * amount);
        break;
    }
    case FillMethod::Radial180: {
        // Each centre is the middle of a side, so exactly half a turn around it lies inside the
        // square.
        static constexpr Vec2 centres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        static constexpr float low[4] = {0, 270, 180, 90};
        const int o = std::clamp(fillOrigin, 0, 3);
        const float start = fillClockwise ? low[o] + 180 : low[o];
        unit = RadialFan(centres[o], start, cw * 180 * amount);
        break;
    }
    case FillMethod::Radial360:
    default: {
        static constexpr float starts[4] = {270, 0, 90, 180};  // bottom, right, top, left
        const int o = std::clamp(fillOrigin, 0, 3);
        unit = RadialFan({0.5f, 0.5f}, starts[o], cw * 360 * amount);
        break;
    }
    }
    for (Vec2& p : unit) p = {area.x + p.x * area.width, area.y + p.y * area.height};
    return unit;
}

void Image::SetNativeSize() {
    if (!sprite) return;
    RectTransform& rt = rectTransform();
    const Canvas* c = canvas();
    // Canvas units per sprite pixel, taking 100 when there is no canvas. With 100 on the canvas
    // and 50 on the sprite, a picture 200 pixels wide becomes 400 units wide.
    const float perUnit = (c ? c->referencePixelsPerUnit() : 100.0f) / sprite->pixelsPerUnit();
    // The size delta is added to the span between the anchors, so they must coincide for it to be
    // the actual size.
    rt.anchorMax = rt.anchorMin;
    rt.sizeDelta = sprite->pixelSize() * perUnit;
}

}  // namespace engine
