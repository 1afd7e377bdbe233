#include "engine/SpriteRenderer.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace engine {

std::array<Vec2, 4> SpriteRenderer::worldCorners() const {
    const Transform& t = transform();
    if (!sprite) {
        const Vec2 p = t.position().xy();
        return {p, p, p, p};
    }
    const Rect r = sprite->localBounds();
    return {t.TransformPoint(Vec3{r.x, r.y}).xy(), t.TransformPoint(Vec3{r.x, r.yMax()}).xy(),
            t.TransformPoint(Vec3{r.xMax(), r.yMax()}).xy(), t.TransformPoint(Vec3{r.xMax(), r.y}).xy()};
}

Rect SpriteRenderer::worldBounds() const {
    const auto c = worldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
