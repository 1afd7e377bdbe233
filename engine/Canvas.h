#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// The root of a UI tree. A root canvas (one with no canvas above it) covers the whole screen, drawn over the
// world (screen-space overlay); its size in canvas units is the screen size divided by its scale factor,
// which a CanvasScaler on the same object decides. A canvas inside another one is laid out like any UI
// object; with overrideSorting it is drawn and hit-tested by its own sortingOrder instead of its place
// among its parent's children. A disabled canvas hides everything under it.
class Canvas final : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // Canvases with a higher order are drawn later (on top); equal orders keep the order of the tree.
    int sortingOrder = 0;
    // Nested canvases only: sort by this canvas's own order.
    bool overrideSorting = false;

    bool isRootCanvas() const;
    // This canvas when it is a root, else the root above it.
    Canvas* rootCanvas() const;
    // Screen pixels per canvas unit: the scaler's answer, or the canvas's own value without an enabled scaler.
    float scaleFactor() const;
    void SetScaleFactor(float value);
    // The root canvas's size in canvas units (the screen divided by the scale factor).
    Vec2 size() const;
    // The order this canvas is drawn by: its own when it is a root or overrides, else its parent canvas's.
    int renderOrder() const;
    // Pixels per world unit of sprites shown at their natural size (the scaler's, else 100).
    float referencePixelsPerUnit() const;

private:
    float scaleFactor_ = 1;
};

}  // namespace engine
