/*
 * Supplies the size search with its bounds and remembers each answer under a key of what the
 * layout depends on, with lengths in whole pixels.
 */
#include "engine/backend/core/BestFitSizes.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Bounds given the wrong way round collapse to the smaller: min 40 and max 20 make both 20. Sizes
// never fall below 1.
int BestFitSizes::Least(const Text& text) { return std::max(1, std::min(text.resizeTextMinSize, text.resizeTextMaxSize)); }

int BestFitSizes::Most(const Text& text) { return std::max(Least(text), text.resizeTextMaxSize); }

TextureKey::View BestFitSizes::Key(const Text& text, float pixelScale, Rect rect) {
    const int width = static_cast<int>(std::floor(rect.width * pixelScale + 0.5f));
    const int height = static_cast<int>(std::floor(rect.height * pixelScale + 0.5f));
    const bool wrap = text.horizontalOverflow == Text::HorizontalWrap::Wrap;
    return {text.text,
            text.font,
            {static_cast<long>(text.fontStyle), Least(text), Most(text), width, height, TextureKey::Hundredths(pixelScale),
             TextureKey::Hundredths(text.lineSpacing), (wrap ? 1 : 0) + (text.inDisplayOrder ? 2 : 0)}};
}

const int* BestFitSizes::Find(const TextureKey::View& key) const {
    auto found = sizes_.find(key);
    return found == sizes_.end() ? nullptr : &found->second;
}

int BestFitSizes::Keep(const TextureKey::View& key, int size) {
    // Emptied whole once past 512 entries, so changing texts cannot grow it without end; sizes
    // still in use are searched again.
    if (sizes_.size() > 512) sizes_.clear();
    sizes_.emplace(TextureKey(key), size);
    return size;
}

}  // namespace engine
