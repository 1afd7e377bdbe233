/*
 * Turns the padded rectangle of the mask's object into an upright screen-pixel box by bounding its
 * four transformed corners.
 */
#include "engine/RectMask2D.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace engine {

Rect RectMask2D::screenClipRect() const {
    const RectTransform::Frame f = RectTransform::FrameOf(gameObject());
    // Padding comes off in local units, before the transform, so it scales with the object.
    const float x0 = -f.size.x * f.pivot.x + paddingMin.x, y0 = -f.size.y * f.pivot.y + paddingMin.y;
    const float x1 = f.size.x * (1 - f.pivot.x) - paddingMax.x, y1 = f.size.y * (1 - f.pivot.y) - paddingMax.y;
    const Rect r = BoundsOf({f.toParent.Apply({x0, y0}), f.toParent.Apply({x0, y1}), f.toParent.Apply({x1, y1}),
                             f.toParent.Apply({x1, y0})});
    return {r.x, r.y, std::max(0.0f, r.width), std::max(0.0f, r.height)};
}

}  // namespace engine
