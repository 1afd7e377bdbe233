#pragma once

#include <array>
#include <vector>

#include "engine/Math.h"
#include "engine/RectTransform.h"

namespace engine {

class Engine;
class Graphic;
class Image;
class Text;

// One UI graphic as a backend draws it.
struct UiDrawItem {
    Graphic* graphic = nullptr;
    const Image* image = nullptr;  // set for images (sprite, fill settings, drawRect)
    const Text* text = nullptr;    // set for text labels
    // From the graphic's own units (relative to its pivot) to screen pixels.
    Affine2D localToScreen;
    // The graphic's rectangle relative to its pivot, and its corners on screen (lower-left, upper-left,
    // upper-right, lower-right) with their bounds.
    Rect localRect;
    std::array<Vec2, 4> corners{};
    Rect screenRect;
    // Images: the part of localRect the picture covers (smaller with preserveAspect); else localRect.
    Rect drawRect;
    // The graphic's colour times its selectable's state tint times the canvas groups' alpha.
    Color color;
    // Screen pixels per unit of the graphic (font sizes are in units).
    float pixelScale = 1;
    // The local scales from the root canvas down to the graphic, multiplied (in pixelScale too): what a
    // pop-in animates.
    Vec2 ownScale{1, 1};
    // Draw only inside this screen rectangle (from RectMask2D above).
    bool clipped = false;
    Rect clipRect;
    int sortingOrder = 0;  // of the canvas it is drawn in
    int order = 0;         // position in the draw order
    bool visible = false;     // shows something: alpha above 0 and not clipped away
    bool raycastable = false; // can take a press: raycast target, enabled, not under a group that lets presses through
};

// The UI graphics of an engine in draw order (first drawn first): canvases by sorting order, equal orders
// in the order of the tree; inside a canvas, parents before children, siblings in order. Inactive objects,
// disabled graphics and disabled canvases are left out.
class UiDrawList {
public:
    // What to draw: the visible items.
    static std::vector<UiDrawItem> Collect(Engine& engine);
    // The same into `out`, whose storage is reused: a steady frame allocates nothing.
    static void Collect(Engine& engine, std::vector<UiDrawItem>& out);
    // Every item, invisible ones too (what presses are tested against).
    static std::vector<UiDrawItem> CollectAll(Engine& engine);
    // The graphic a press at this screen point lands on: the first hit RaycastAll answers, found without
    // building the list, so that a press (every tap in play) allocates nothing. Null when none.
    static Graphic* TopRaycastTarget(Engine& engine, Vec2 screenPoint);
};

}  // namespace engine
