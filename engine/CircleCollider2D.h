#pragma once

#include "engine/Collider2D.h"

namespace engine {

// A circle around the object's position plus offset. The radius grows with the larger of the object's
// world x and y scale.
class CircleCollider2D : public Collider2D {
public:
    CircleCollider2D() = default;
    explicit CircleCollider2D(float radius_) : radius(radius_) {}

    float radius = 0.5f;

    Circle WorldCircle() const override;
};

}  // namespace engine
