/*
 * Answers scale, size and drawing order by walking up the parent objects to other canvases. Scale
 * and size come from the topmost canvas, while order comes from the nearest one that overrides
 * sorting or is a root.
 */
#include "engine/Canvas.h"

#include "engine/CanvasScaler.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"

namespace engine {

bool Canvas::isRootCanvas() const {
    for (const GameObject* o = gameObject().parent(); o; o = o->parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (const GameObject* o = gameObject().parent(); o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    // A root is its own rootCanvas, so this recursion goes one step deep.
    if (root != this) return root->scaleFactor();
    if (const auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        return scaler->ComputeScaleFactor();
    return scaleFactor_;
}

// A zero or negative factor would divide the screen by nothing.
void Canvas::SetScaleFactor(float value) { scaleFactor_ = value > 1e-4f ? value : 1e-4f; }

Vec2 Canvas::size() const {
    // A 1920x1080 screen at factor 2 gives 960x540 units.
    const float s = scaleFactor();
    return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

int Canvas::renderOrder() const {
    if (overrideSorting || isRootCanvas()) return sortingOrder;
    // The nearest canvas above answers, and may itself defer further up.
    for (const GameObject* o = gameObject().parent(); o; o = o->parent())
        if (const Canvas* c = o->GetComponent<Canvas>()) return c->renderOrder();
    return sortingOrder;
}

float Canvas::referencePixelsPerUnit() const {
    const Canvas* root = rootCanvas();
    // Unlike in scaleFactor, a disabled scaler still counts here.
    if (const auto* scaler = root->GetComponent<CanvasScaler>()) return scaler->referencePixelsPerUnit;
    return 100;
}

}  // namespace engine
