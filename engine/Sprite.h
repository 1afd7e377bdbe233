#pragma once

#include <memory>
#include <string>

#include "engine/Math.h"

namespace engine {

class Sprite;

// The part of each edge of a sprite that a sliced image keeps unstretched, in pixels.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    constexpr bool operator==(const SpriteBorder&) const = default;
};

// Sprites are shared and never change once made; an empty pointer is "no sprite".
using SpritePtr = std::shared_ptr<const Sprite>;

// A named picture. The backend draws it from its name (procedurally or from a file of that name); the
// engine needs only its size: `pixelSize` in texture pixels, shown in the world at `pixelsPerUnit` pixels
// per world unit, placed by its pivot (fractions of its size, 0.5 is the centre).
class Sprite {
public:
    using Border = SpriteBorder;

    Sprite(std::string name, Vec2 pixelSize, float pixelsPerUnit = 100, Vec2 pivot = {0.5f, 0.5f},
           Border border = {});

    static SpritePtr Create(std::string name, Vec2 pixelSize, float pixelsPerUnit = 100,
                            Vec2 pivot = {0.5f, 0.5f}, Border border = {});

    const std::string& name() const { return name_; }
    Vec2 pixelSize() const { return pixelSize_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    Vec2 pivot() const { return pivot_; }
    const Border& border() const { return border_; }
    // Size in world units.
    Vec2 worldSize() const { return pixelSize_ / pixelsPerUnit_; }
    // Width over height (1 for a sprite without size).
    float aspect() const;
    // The sprite's rectangle in world units around its pivot (before the renderer's transform).
    Rect localBounds() const;

private:
    std::string name_;
    Vec2 pixelSize_;
    float pixelsPerUnit_;
    Vec2 pivot_;
    Border border_;
};

}  // namespace engine
