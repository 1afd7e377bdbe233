/*
 * Carries the sprite's pivot-relative rectangle through the object's transform one corner at a
 * time, so a rotated sprite keeps its true corners; the bounds are then taken around those four
 * points.
 */
#include "engine/SpriteRenderer.h"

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

Rect SpriteRenderer::worldBounds() const { return BoundsOf(worldCorners()); }

}  // namespace engine
