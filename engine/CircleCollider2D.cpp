/*
 * Turns the local offset and radius into a world-space circle.
 */
#include "engine/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/Transform.h"

namespace engine {

Collider2D::Circle CircleCollider2D::WorldCircle() const {
    const Transform& t = transform();
    const Vec3 scale = t.lossyScale();
    // Mirroring keeps the size: scale (-3, 2) makes radius 0.5 into 1.5.
    const float grow = std::max(std::fabs(scale.x), std::fabs(scale.y));
    return {t.TransformPoint(Vec3{offset.x, offset.y, 0}).xy(), std::max(0.0f, radius) * grow};
}

}  // namespace engine
