/*
 * Turns a drawn size into the whole pixels and key a picture is cached by, paints it through the
 * SpritePainter, and sets the byte budgets for a given screen.
 */
#include "engine/backend/core/PictureCache.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/backend/core/Raster.h"

namespace engine::pictures {

std::optional<SpriteSize> SizeOf(const Sprite& sprite, float width, float height, float pixelsPerSpritePixel) {
    if (!(width >= 0.5f) || !(height >= 0.5f)) return std::nullopt;  // also turns away NaN
    SpriteSize size;
    // The 0.01 absorbs float error: 64.005 is painted at 64 pixels, not 65.
    size.width = std::clamp(static_cast<int>(std::ceil(width - 0.01f)), 1, kMaxTextureSide);
    size.height = std::clamp(static_cast<int>(std::ceil(height - 0.01f)), 1, kMaxTextureSide);
    size.pixels = static_cast<long>(size.width) * size.height;
    const SpriteBorder& border = sprite.border();
    const bool bordered = border.left > 0 || border.right > 0 || border.top > 0 || border.bottom > 0;
    // Without a border the ratio is left out of the key (-1), so one picture serves every ratio at
    // that size.
    size.key = {sprite.name(), {}, {size.width, size.height, bordered ? TextureKey::Hundredths(pixelsPerSpritePixel) : -1}};
    return size;
}

std::vector<std::uint8_t> Paint(const SpritePainter& painter, const Sprite& sprite, const SpriteSize& size,
                                float pixelsPerSpritePixel, std::set<std::string>& unknown) {
    bool known = false;
    std::vector<std::uint8_t> rgba =
        painter.PaintRgba8({sprite.name(), size.width, size.height, pixelsPerSpritePixel, sprite.border()}, &known);
    // insert reports true only for a new name, which keeps the message to one per sprite.
    if (!known && unknown.insert(sprite.name()).second)
        Log::Dev("no painter for sprite '" + sprite.name() + "': drawn as a plain rounded rectangle");
    return rgba;
}

std::size_t TextureBudget(int screenWidth, int screenHeight) {
    // Four bytes a pixel: 1920 x 1080 comes to about 24.9 million, so the fixed floor wins; 2560 x
    // 1440 needs about 44.2 million.
    return std::max(kTextureBudgetBytes,
                    3 * static_cast<std::size_t>(screenWidth) * static_cast<std::size_t>(screenHeight) * 4);
}

std::size_t IdleBudget(int screenWidth, int screenHeight) {
    return static_cast<std::size_t>(std::max(screenWidth, 1)) * static_cast<std::size_t>(std::max(screenHeight, 1)) * 2;
}

}  // namespace engine::pictures
