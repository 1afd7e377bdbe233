#pragma once

#include <array>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Sprite.h"

namespace engine {

// Draws a sprite in the world at its object's transform, tinted by colour (alpha fades it). Renderers
// with a higher sortingOrder are drawn later, on top.
class SpriteRenderer : public Component {
public:
    SpritePtr sprite;
    Color color = Color::White();
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;

    float alpha() const { return color.a; }
    void SetAlpha(float value) { color.a = value; }

    // The sprite's corners in world units (lower-left, upper-left, upper-right, lower-right, before
    // flipping), through the object's transform; all at the position without a sprite.
    std::array<Vec2, 4> worldCorners() const;
    Rect worldBounds() const;
};

}  // namespace engine
