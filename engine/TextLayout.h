#pragma once

#include <functional>
#include <optional>

#include "engine/Math.h"

namespace engine {

class Text;

// A label as the drawing backend lays it out, in canvas units.
struct TextExtent {
    float width = 0;   // the widest line
    float height = 0;  // every line, none cut off
    int lines = 0;
    int fontSize = 0;  // the size it was laid out at (best fit's choice, where the label asks for one)
};

// The drawing backend's own text layout, for the UI that must size itself to its text (a scrolling
// description, a line that must not run past its view). A backend that draws text installs its measurer; a
// headless run lays out no text, so there Measure answers nothing and callers estimate.
class TextLayout {
public:
    // In: the label, the rectangle it is laid out in (canvas units) and pixels per canvas unit.
    using Measurer = std::function<std::optional<TextExtent>(const Text& text, Vec2 size, float pixelScale)>;

    // An empty measurer takes the installed one away.
    static void Install(Measurer measurer);
    static bool available();

    // The label laid out as it is drawn (its font, size or best fit, wrapping and line spacing) in a rectangle
    // of `size`, at its canvas's scale, without the rectangle's height cutting lines off.
    static std::optional<TextExtent> Measure(const Text& text, Vec2 size);
    // In its own rectangle.
    static std::optional<TextExtent> Measure(const Text& text);
    // Pixels per canvas unit where the label is drawn (its root canvas's scale factor).
    static float PixelScale(const Text& text);
};

}  // namespace engine
