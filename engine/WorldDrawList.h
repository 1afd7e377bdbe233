#pragma once

#include <array>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Camera;
class Engine;
class SpriteRenderer;
class TextMesh;

// One world-space renderer as a backend draws it.
struct WorldDrawItem {
    const SpriteRenderer* sprite = nullptr;  // one of the two is set
    const TextMesh* text = nullptr;
    // Sprites: the corners of the picture (lower-left, upper-left, upper-right, lower-right) in world units
    // and on screen. Text: all four at the object's position.
    std::array<Vec2, 4> worldCorners{};
    std::array<Vec2, 4> screenCorners{};
    Rect screenRect;
    float rotation = 0;     // world degrees
    Vec2 scale{1, 1};       // lossy scale of the transform
    float pixelsPerUnit = 1;  // screen pixels per world unit under the camera
    Color color;
    int sortingOrder = 0;
    float z = 0;
    int treeOrder = 0;  // its place in the walk of the tree, the last tie-breaker
};

// The sprites and world texts to draw, first drawn first: by sortingOrder, then farther (larger z) first,
// then the order of the tree. Inactive objects, disabled renderers, renderers without a sprite and fully
// transparent ones are left out. World items are drawn before (under) the UI.
class WorldDrawList {
public:
    static std::vector<WorldDrawItem> Collect(Engine& engine, const Camera& camera);
    // The same into `items`, whose room is kept from frame to frame: nothing is allocated once it is large
    // enough.
    static void Collect(Engine& engine, const Camera& camera, std::vector<WorldDrawItem>& items);
};

}  // namespace engine
