#pragma once

#include <vector>

#include "engine/Graphic.h"
#include "engine/Sprite.h"

namespace engine {

// A picture (or a plain coloured rectangle without a sprite) over its object's rectangle. A filled image
// shows only part of itself: fillAmount of it, cut by fillMethod from fillOrigin (a countdown ring is a
// filled radial image whose amount runs from 1 to 0).
class Image final : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // fillOrigin values for each method.
    enum OriginHorizontal { OriginLeft = 0, OriginRight = 1 };
    enum OriginVertical { OriginBottom = 0, OriginTop = 1 };
    enum Origin90 { Origin90BottomLeft = 0, Origin90TopLeft = 1, Origin90TopRight = 2, Origin90BottomRight = 3 };
    enum Origin180 { Origin180Bottom = 0, Origin180Left = 1, Origin180Top = 2, Origin180Right = 3 };
    enum Origin360 { Origin360Bottom = 0, Origin360Right = 1, Origin360Top = 2, Origin360Left = 3 };

    SpritePtr sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    // Radial fills: the shown part grows clockwise from the origin (else anticlockwise).
    bool fillClockwise = true;
    // Keep the sprite's aspect: it is drawn at the largest size of that aspect inside the rectangle.
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    // Kept within 0..1.
    void SetFillAmount(float amount);

    // The rectangle the picture covers, relative to the pivot (smaller than rect() with preserveAspect).
    Rect drawRect() const;
    // The same for a given rectangle and pivot.
    Rect DrawRectIn(Rect area, Vec2 pivotValue) const;
    // The shown part of `area` as a fan: the first point is the centre of the fan, the rest go round its
    // edge in order (empty when nothing shows). A simple image, or a full fill, gives the whole rectangle.
    // Backends draw it as triangles (centre, p[i], p[i+1]).
    std::vector<Vec2> FillFan(Rect area) const;
    // Size delta to the sprite's natural size on its canvas (no change without a sprite).
    void SetNativeSize();

private:
    float fillAmount_ = 1;
};

}  // namespace engine
