#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/Math.h"

namespace engine {

class Image;
class SettledScales;
class SpriteRenderer;
class Text;
class TextMesh;
struct UiDrawItem;

// The sizes a backend paints a drawn thing's picture at, and where a laid-out text's block lands. While an
// animation scales a thing, its picture is painted at the size it rests at (SettledScales) and the quad
// scales it; a thing drawn at no size at all (a pop-in's first frame) paints nothing.
namespace pictures {

// A sprite's picture: the pixels it covers at rest, and how many of them each of the sprite's own pixels
// covers (what a sliced sprite's corners are painted by).
struct PaintSize {
    float width = 0;
    float height = 0;
    float perSpritePixel = 1;
};

// A UI image's sprite.
std::optional<PaintSize> UiImageSize(SettledScales& settled, std::uint64_t frame, const UiDrawItem& item,
                                     const Image& image);
// A world sprite whose corners (lower-left, upper-left, upper-right, lower-right) lie at these window pixels.
std::optional<PaintSize> WorldSpriteSize(SettledScales& settled, std::uint64_t frame, const SpriteRenderer& sprite,
                                         const std::array<Vec2, 4>& corners);

// A UI text: laid out at `scale` pixels per unit, `toRest` times the scale it is drawn at.
struct TextScale {
    float toRest = 1;
    float scale = 1;
};
std::optional<TextScale> UiTextScale(SettledScales& settled, std::uint64_t frame, const UiDrawItem& item);
// A world text: the scale it is laid out at (the transform scales the block to the one it has now).
std::optional<float> WorldTextScale(SettledScales& settled, std::uint64_t frame, const TextMesh& text);

// The window pixels (y down) of a UI text's block of `width` x `height` pixels laid out at `scale`,
// aligned in its rectangle: lower-left, upper-left, upper-right, lower-right. Upright text drawn at its own
// size (`atOwnSize`) lands on whole pixels, so that its glyphs stay sharp.
std::array<Vec2, 4> UiTextCorners(const UiDrawItem& item, const Text& text, int width, int height, float scale,
                                  bool atOwnSize, float screenHeight);
// The world points of a world text's block of `width` x `height` pixels at `pixelsPerUnit` of the block per
// unit of the object, placed by its anchor at the object's origin, in the same order.
std::array<Vec2, 4> WorldTextCorners(const TextMesh& text, int width, int height, float pixelsPerUnit);

}  // namespace pictures
}  // namespace engine
