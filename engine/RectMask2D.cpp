#include "engine/RectMask2D.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace engine {

Rect RectMask2D::screenClipRect() const {
    const RectTransform::Frame f = RectTransform::FrameOf(gameObject());
    const float x0 = -f.size.x * f.pivot.x + paddingMin.x, y0 = -f.size.y * f.pivot.y + paddingMin.y;
    const float x1 = f.size.x * (1 - f.pivot.x) - paddingMax.x, y1 = f.size.y * (1 - f.pivot.y) - paddingMax.y;
    const Vec2 c[4] = {f.toParent.Apply({x0, y0}), f.toParent.Apply({x0, y1}), f.toParent.Apply({x1, y1}),
                       f.toParent.Apply({x1, y0})};
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (const Vec2& p : c) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, std::max(0.0f, maxX - minX), std::max(0.0f, maxY - minY)};
}

}  // namespace engine
