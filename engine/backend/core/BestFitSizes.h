#pragma once

#include "engine/Math.h"
#include "engine/Text.h"
#include "engine/backend/core/TextureKey.h"

namespace engine {

// The font size a best-fit text widget is drawn at: the largest between its bounds that fits its rectangle
// (the smallest when none does), found by halving, and kept for the same text, font, bounds, rectangle in
// pixels and scale, so that a steady frame lays nothing out. What fits (`fits(size)`) is the backend's
// layout's to say.
class BestFitSizes {
public:
    // The text's best-fit bounds, smallest first.
    static int Least(const Text& text);
    static int Most(const Text& text);

    // The largest size in [least, most] that fits (least when none does).
    template <class Fits>
    static int Search(int least, int most, Fits&& fits) {
        int best = least, a = least, b = most;
        while (a <= b) {
            const int mid = (a + b) / 2;
            if (fits(mid)) {
                best = mid;
                a = mid + 1;
            } else {
                b = mid - 1;
            }
        }
        return best;
    }

    template <class Fits>
    int Size(const Text& text, float pixelScale, Rect rect, Fits&& fits) {
        const TextureKey::View key = Key(text, pixelScale, rect);
        if (const int* found = Find(key)) return *found;
        return Keep(key, Search(Least(text), Most(text), fits));
    }

private:
    static TextureKey::View Key(const Text& text, float pixelScale, Rect rect);
    const int* Find(const TextureKey::View& key) const;
    int Keep(const TextureKey::View& key, int size);

    TextureKeyMap<int> sizes_;
};

}  // namespace engine
