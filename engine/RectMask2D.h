#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// Clips the UI under its object to its rectangle: nothing outside is drawn or pressed. The viewport of a
// scroll view carries one, so that rows scrolled out of view cannot be pressed.
class RectMask2D : public Component {
public:
    // Shrinks the clipping rectangle inward by these canvas units (left, bottom) and (right, top).
    Vec2 paddingMin{0, 0};
    Vec2 paddingMax{0, 0};

    // The clipping rectangle in screen pixels (the bounds of the padded rectangle's corners).
    Rect screenClipRect() const;
};

}  // namespace engine
