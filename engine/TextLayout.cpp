/*
 * Lets UI code ask how large a label comes out, by handing the label, a rectangle and the canvas
 * scale to one measurer shared by the whole process. With none installed, measuring answers
 * nullopt.
 */
#include "engine/TextLayout.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"

namespace engine {
namespace {

TextLayout::Measurer& Installed() {
    static TextLayout::Measurer measurer;
    return measurer;
}

}  // namespace

void TextLayout::Install(Measurer measurer) { Installed() = std::move(measurer); }

bool TextLayout::available() { return static_cast<bool>(Installed()); }

float TextLayout::PixelScale(const Text& text) {
    // A label outside any canvas counts as one pixel per canvas unit.
    const Canvas* canvas = text.gameObject().GetComponentInParent<Canvas>();
    return canvas ? canvas->scaleFactor() : 1.0f;
}

std::optional<TextExtent> TextLayout::Measure(const Text& text, Vec2 size) {
    if (!Installed()) return std::nullopt;
    return Installed()(text, size, PixelScale(text));
}

std::optional<TextExtent> TextLayout::Measure(const Text& text) {
    const Rect rect = RectTransform::Of(text.gameObject()).rect();
    return Measure(text, {rect.width, rect.height});
}

}  // namespace engine
