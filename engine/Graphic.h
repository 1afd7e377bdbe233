#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Canvas;
class RectTransform;

// Something drawn in a canvas over its object's rectangle: the base of Text and Image. With raycastTarget a
// press on its rectangle lands on it (and on the button above it, if any), so it also stops presses from
// reaching what is drawn beneath.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    // The rect transform of the object, added if it has none.
    RectTransform& rectTransform() const;
    // The nearest canvas above (none when the graphic is outside any canvas, and then it is never drawn).
    Canvas* canvas() const;

    float alpha() const { return color.a; }
    void SetAlpha(float value) { color.a = value; }

    // Whether the screen point lies on the graphic's rectangle (clipping, groups and what covers it are the
    // event system's business).
    bool Raycast(Vec2 screenPoint) const;

    void Awake() override;
};

}  // namespace engine
