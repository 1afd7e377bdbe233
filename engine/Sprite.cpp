/*
 * Cleans a sprite's sizes once, at construction, so that worldSize can divide by pixelsPerUnit_
 * without a check of its own.
 */
#include "engine/Sprite.h"

#include <utility>

namespace engine {

Sprite::Sprite(std::string name, Vec2 pixelSize, float pixelsPerUnit, Vec2 pivot, Border border)
    : name_(std::move(name)),
      pixelSize_{pixelSize.x > 0 ? pixelSize.x : 0, pixelSize.y > 0 ? pixelSize.y : 0},
      // Zero pixels per unit would make every world size infinite.
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100),
      pivot_(pivot),
      border_(border) {}

SpritePtr Sprite::Create(std::string name, Vec2 pixelSize, float pixelsPerUnit, Vec2 pivot, Border border) {
    return std::make_shared<const Sprite>(std::move(name), pixelSize, pixelsPerUnit, pivot, border);
}

float Sprite::aspect() const { return pixelSize_.y > 0 ? pixelSize_.x / pixelSize_.y : 1.0f; }

// The pivot lands on the origin: 200 by 100 pixels at 100 per unit with pivot (0.5, 0) gives {-1,
// 0, 2, 1}.
Rect Sprite::localBounds() const {
    const Vec2 s = worldSize();
    return {-s.x * pivot_.x, -s.y * pivot_.y, s.x, s.y};
}

}  // namespace engine
