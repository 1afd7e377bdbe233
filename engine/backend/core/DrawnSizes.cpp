/*
 * Works out how many pixels a sprite's picture or a text is painted at, and where a text block's
 * corners land. The size functions take the scale a thing is drawn at now, ask SettledScales for
 * the one to paint at, and multiply by the ratio of the two; a scale too small to divide by gives
 * nullopt. The corner functions turn a block's pixels back into units, so they need the very scale
 * the block was laid out at.
 */
#include "engine/backend/core/DrawnSizes.h"

#include <algorithm>
#include <cmath>

#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/TextMesh.h"
#include "engine/Transform.h"
#include "engine/UiDrawList.h"
#include "engine/backend/core/PictureCache.h"
#include "engine/backend/core/SettledScales.h"

namespace engine::pictures {

std::optional<PaintSize> UiImageSize(SettledScales& settled, std::uint64_t frame, const UiDrawItem& item,
                                     const Image& image) {
    const Vec2 drawn{std::abs(item.ownScale.x), std::abs(item.ownScale.y)};
    // The negated comparisons turn NaN away too; the divisions below need scales above zero.
    if (!(drawn.x > kTinyScale) || !(drawn.y > kTinyScale)) return std::nullopt;
    // A pop-in paints the picture at the size it comes to rest at; the quad scales it meanwhile.
    const Vec2 rest = settled.PaintScale(item.graphic, drawn, frame, {1, 1});
    const Vec2 toRest{rest.x / drawn.x, rest.y / drawn.y};
    const Sprite& sprite = *image.sprite;
    const Affine2D& m = item.localToScreen;
    const Rect rect = item.drawRect;
    PaintSize size;
    // The matrix holds the present scale and toRest trades it for the resting one: 100 units drawn
    // at 0.5 and resting at 1 give 100 * 0.5 * 2 = 100 pixels.
    size.width = rect.width * m.ScaleX() * toRest.x;
    size.height = rect.height * m.ScaleY() * toRest.y;
    size.perSpritePixel = size.width / std::max(1.0f, sprite.pixelSize().x);
    if (image.type == Image::Type::Sliced) {
        const Canvas* canvas = item.graphic ? item.graphic->canvas() : nullptr;
        const Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
        const float reference = root ? root->referencePixelsPerUnit() : 100.0f;
        // A sliced sprite's borders do not follow the rectangle's stretch: pixelScale 2, toRest 1,
        // reference 100 and 50 pixels per unit give 4 painted pixels per sprite pixel.
        size.perSpritePixel =
            item.pixelScale * (toRest.x + toRest.y) / 2 * reference / std::max(sprite.pixelsPerUnit(), 1e-3f);
    }
    return size;
}

std::optional<PaintSize> WorldSpriteSize(SettledScales& settled, std::uint64_t frame, const SpriteRenderer& s,
                                         const std::array<Vec2, 4>& p) {
    const Vec3 lossy = s.transform().lossyScale();
    const Vec2 drawn{std::abs(lossy.x), std::abs(lossy.y)};
    if (!(drawn.x > kTinyScale) || !(drawn.y > kTinyScale)) return std::nullopt;
    // A pulse paints the picture at the size it rests at; the quad scales it meanwhile.
    const Vec2 rest = settled.PaintScale(&s, drawn, frame, drawn);
    PaintSize size;
    // Measured along the top and left edges, not as x and y extents, so a rotated sprite keeps its
    // size.
    size.width = (p[2] - p[1]).Length() * rest.x / drawn.x;
    size.height = (p[1] - p[0]).Length() * rest.y / drawn.y;
    size.perSpritePixel = size.width / std::max(1.0f, s.sprite->pixelSize().x);
    return size;
}

std::optional<TextScale> UiTextScale(SettledScales& settled, std::uint64_t frame, const UiDrawItem& item) {
    const Vec2 drawn{std::abs(item.ownScale.x), std::abs(item.ownScale.y)};
    if (!(drawn.x > kTinyScale) || !(drawn.y > kTinyScale)) return std::nullopt;
    // A popping label is laid out at the size it comes to rest at and scaled by the quad meanwhile.
    const Vec2 rest = settled.PaintScale(item.graphic, drawn, frame, {1, 1});
    TextScale scale;
    // A text has one scale for both axes, so uneven ratios are averaged: 2 and 1 give 1.5.
    scale.toRest = (rest.x / drawn.x + rest.y / drawn.y) / 2;
    scale.scale = item.pixelScale * scale.toRest;
    if (scale.scale <= 0) return std::nullopt;
    return scale;
}

std::optional<float> WorldTextScale(SettledScales& settled, std::uint64_t frame, const TextMesh& t) {
    const float drawn = std::abs(t.transform().lossyScale().y);
    if (!(drawn > kTinyScale)) return std::nullopt;
    return settled.PaintScale(&t, {drawn, drawn}, frame, {drawn, drawn}).y;
}

std::array<Vec2, 4> UiTextCorners(const UiDrawItem& item, const Text& text, int width, int height, float scale,
                                  bool atOwnSize, float screenHeight) {
    const Rect rect = item.localRect;
    const float bw = static_cast<float>(width) / scale, bh = static_cast<float>(height) / scale;
    // The anchor shares out the room left over: a block 60 units wide in a rectangle of 200 leaves
    // 140, so a factor of 0.5 starts it 70 in. A block wider than its rectangle overhangs by the
    // same rule.
    const float x0 = rect.x + (rect.width - bw) * AnchorX(text.alignment);
    const float y0 = rect.y + (rect.height - bh) * AnchorY(text.alignment);
    const Affine2D& m = item.localToScreen;
    auto toWindow = [&](Vec2 local) {
        const Vec2 s = m.Apply(local);
        return Vec2{s.x, screenHeight - s.y};
    };
    std::array<Vec2, 4> p{toWindow({x0, y0}), toWindow({x0, y0 + bh}), toWindow({x0 + bw, y0 + bh}), toWindow({x0 + bw, y0})};
    // Snapping needs a matrix with no rotation, skew or mirroring and with equal scales (within a
    // thousandth), since the snapped quad is rebuilt below as a plain width x height box.
    const bool upright = atOwnSize && std::abs(m.b) < 1e-4f && std::abs(m.c) < 1e-4f && m.a > 0 && m.d > 0 &&
                         std::abs(m.a - m.d) < 1e-3f * m.a;
    if (upright) {
        const Vec2 topLeft{std::round(p[1].x), std::round(p[1].y)};
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        p = {Vec2{topLeft.x, topLeft.y + h}, topLeft, Vec2{topLeft.x + w, topLeft.y}, Vec2{topLeft.x + w, topLeft.y + h}};
    }
    return p;
}

std::array<Vec2, 4> WorldTextCorners(const TextMesh& t, int width, int height, float pixelsPerUnit) {
    const Transform& transform = t.transform();
    const float bw = static_cast<float>(width) / pixelsPerUnit, bh = static_cast<float>(height) / pixelsPerUnit;
    // Shifts the block back by the anchor's share of its size, which puts the anchor point on the
    // object's origin.
    const float x0 = -bw * AnchorX(t.anchor), y0 = -bh * AnchorY(t.anchor);
    const Vec3 local[4] = {{x0, y0}, {x0, y0 + bh}, {x0 + bw, y0 + bh}, {x0 + bw, y0}};
    std::array<Vec2, 4> p{};
    for (std::size_t i = 0; i < 4; ++i) p[i] = transform.TransformPoint(local[i]).xy();
    return p;
}

}  // namespace engine::pictures
