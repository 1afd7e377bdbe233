/*
 * Turns a text widget and its rectangle into layout requests in pixels and searches for the font
 * size that fits. Request is the common base: Fits lays it out without drawing, and Drawn adds the
 * alignment and the height cut. As both wrap to the same width, a size that BestFitSize finds
 * breaks into the same lines when drawn.
 */
#include "engine/backend/sdl/TextFitting.h"

#include <algorithm>
#include <cmath>

#include "engine/backend/core/BestFitSizes.h"

namespace engine {

namespace {
// Halves round up: 7 units at a scale of 1.5 are 10.5, so 11 pixels.
int Pixels(float units, float pixelScale) { return static_cast<int>(std::floor(units * pixelScale + 0.5f)); }
}  // namespace

TextRequest TextFitting::Request(const Text& text, int size, float pixelScale, Rect rect) {
    TextRequest request;
    request.text = text.text;
    request.family = text.font;
    request.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * pixelScale)));
    request.style = text.fontStyle;
    request.lineSpacing = text.lineSpacing;
    request.inDisplayOrder = text.inDisplayOrder;
    // Layout reads a wrap width of 0 as no wrapping, so a rectangle that rounds to nothing still
    // asks for 1 pixel.
    if (text.horizontalOverflow == Text::HorizontalWrap::Wrap) request.wrapWidth = std::max(1, Pixels(rect.width, pixelScale));
    return request;
}

bool TextFitting::Fits(TextRenderer& renderer, const Text& text, int size, float pixelScale, Rect rect) {
    const TextBlock block = renderer.Layout(Request(text, size, pixelScale, rect), false);
    return block.height <= Pixels(rect.height, pixelScale) && block.widestLine <= Pixels(rect.width, pixelScale) &&
           !block.brokenWord && !block.loneCharacter;
}

int TextFitting::BestFitSize(TextRenderer& renderer, const Text& text, float pixelScale, Rect rect, long* layouts) {
    return BestFitSizes::Search(BestFitSizes::Least(text), BestFitSizes::Most(text), [&](int size) {
        if (layouts) ++*layouts;
        return Fits(renderer, text, size, pixelScale, rect);
    });
}

TextRequest TextFitting::Drawn(const Text& text, int size, float pixelScale, Rect rect) {
    TextRequest request = Request(text, size, pixelScale, rect);
    request.alignX = AnchorX(text.alignment);
    if (text.verticalOverflow == Text::VerticalWrap::Truncate) request.maxHeight = std::max(1, Pixels(rect.height, pixelScale));
    return request;
}

}  // namespace engine
