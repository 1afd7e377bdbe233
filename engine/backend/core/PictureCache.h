#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Sprite.h"
#include "engine/backend/core/SpritePainter.h"
#include "engine/backend/core/TextureKey.h"

namespace engine {

// The painted pictures and laid-out texts a backend keeps as its own textures, by what they were made from.
// An entry (the backend's) has `width`, `height`, `lastUsed` (a frame) and `painted()`.
namespace pictures {

// Pictures painted at one size are kept this many frames after their last use, so that an animation that
// comes back to a size finds it, while a window resize lets the old sizes go.
constexpr std::uint64_t kKeepFrames = 90;
constexpr std::size_t kSoftTextureLimit = 160;
constexpr int kMaxTextureSide = 4096;
// Pixels painted per frame before a sprite that has a picture at another size makes do with it for now
// (scaled): a pop-in or a window resize then costs a few frames of slightly soft pictures, not a hitch.
constexpr long kPaintBudgetPixels = 300000;
// Above this (or three screenfuls of pixels, if more) the least recently used pictures go, down to half of
// it; those drawn in the last two frames stay.
constexpr std::size_t kTextureBudgetBytes = 32u << 20;
// Below this a thing is drawn at no size at all (a pop-in's first frame from zero).
constexpr float kTinyScale = 1e-4f;

// The whole pixels a sprite drawn over `width` x `height` pixels is painted at, and its key (a bordered
// sprite's corners also by the pixels each of its own covers). None below half a pixel (NaN too).
struct SpriteSize {
    int width = 0;
    int height = 0;
    long pixels = 0;
    TextureKey::View key;
};
std::optional<SpriteSize> SizeOf(const Sprite& sprite, float width, float height, float pixelsPerSpritePixel);

// The cached picture, marked used in `frame`, or null.
template <class Entry>
Entry* Find(TextureKeyMap<Entry>& cache, const TextureKey::View& key, std::uint64_t frame) {
    auto found = cache.find(key);
    if (found == cache.end()) return nullptr;
    found->second.lastUsed = frame;
    return &found->second;
}

// Over the frame's paint budget, the nearest size of the sprite already painted, marked used (null when
// within the budget or none is). Every frame paints at least its first missing picture: one larger than the
// whole budget would otherwise stand in at another size for ever.
template <class Entry>
Entry* StandIn(TextureKeyMap<Entry>& cache, std::string_view sprite, long pixels, long paintedThisFrame,
               std::uint64_t frame) {
    if (!(paintedThisFrame > 0 && paintedThisFrame + pixels > kPaintBudgetPixels)) return nullptr;
    Entry* nearest = nullptr;
    long nearestGap = 0;
    for (auto& [other, cached] : cache) {
        if (other.first() != sprite || !cached.painted()) continue;
        const long gap = std::abs(static_cast<long>(cached.width) * cached.height - pixels);
        if (!nearest || gap < nearestGap) {
            nearest = &cached;
            nearestGap = gap;
        }
    }
    if (nearest) nearest->lastUsed = frame;
    return nearest;
}

// Paints the sprite at its size as RGBA bytes (a large one in bands of rows, whose raster of 16 bytes a
// pixel is gone before they are returned); a sprite no painter knows is a plain rounded rectangle, said once
// in `unknown`'s name.
std::vector<std::uint8_t> Paint(const SpritePainter& painter, const Sprite& sprite, const SpriteSize& size,
                                float pixelsPerSpritePixel, std::set<std::string>& unknown);

// The budget of bytes for a screen of this many pixels: at least three screenfuls, so that a large window
// keeps what its screens show.
std::size_t TextureBudget(int screenWidth, int screenHeight);

// Lets pictures go: once a cache holds many, those unused for kKeepFrames (all but the last two frames'
// when it holds very many); then, over `budget` bytes, the least recently used down to half of it.
// `drop(entry)` frees an entry's texture and takes its bytes from `bytes`.
template <class Entry, class Drop>
void Evict(std::initializer_list<TextureKeyMap<Entry>*> caches, std::uint64_t frame, const std::size_t& bytes,
           std::size_t budget, std::vector<std::pair<std::uint64_t, typename TextureKeyMap<Entry>::iterator>>& evictable,
           Drop drop) {
    for (auto* cache : caches) {
        if (cache->size() <= kSoftTextureLimit) continue;
        for (auto it = cache->begin(); it != cache->end();) {
            if ((it->second.lastUsed + kKeepFrames < frame || cache->size() > 4 * kSoftTextureLimit) &&
                it->second.lastUsed + 1 < frame) {
                drop(it->second);
                it = cache->erase(it);
            } else {
                ++it;
            }
        }
    }
    if (bytes <= budget) return;
    // Over the budget (pop-ins and resizes leave many sizes behind): the least recently used go first.
    for (auto* cache : caches) {
        evictable.clear();
        for (auto it = cache->begin(); it != cache->end(); ++it)
            if (it->second.lastUsed + 1 < frame) evictable.emplace_back(it->second.lastUsed, it);
        std::sort(evictable.begin(), evictable.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [used, it] : evictable) {
            if (bytes <= budget / 2) break;
            drop(it->second);
            cache->erase(it);
        }
    }
    evictable.clear();
}

// A picture no frame has drawn for kKeepFrames, as EvictIdle sees it.
template <class Entry>
struct IdlePicture {
    std::uint64_t lastUsed = 0;
    std::size_t bytes = 0;
    TextureKeyMap<Entry>* cache = nullptr;
    typename TextureKeyMap<Entry>::iterator entry;
};

// Bytes of pictures that no frame draws which stay painted: half a screenful of pixels.
std::size_t IdleBudget(int screenWidth, int screenHeight);

// Lets the pictures go that no frame has drawn for kKeepFrames, however few the caches hold, but for the
// most recently drawn of them within `budget` bytes: a screen that has closed (the consent window, a result
// screen) would otherwise keep its textures in the GL driver's memory for the rest of the run, megabytes of
// them, while a picture that a level shows now and then (the bow's slack string) stays painted.
template <class Entry, class Drop>
void EvictIdle(std::initializer_list<TextureKeyMap<Entry>*> caches, std::uint64_t frame, std::size_t budget,
               std::vector<IdlePicture<Entry>>& idle, Drop drop) {
    idle.clear();
    for (auto* cache : caches)
        for (auto it = cache->begin(); it != cache->end(); ++it)
            if (it->second.lastUsed + kKeepFrames < frame)
                idle.push_back({it->second.lastUsed,
                                it->second.painted() ? static_cast<std::size_t>(it->second.width) *
                                                               static_cast<std::size_t>(it->second.height) * 4
                                                     : 0,
                                cache, it});
    std::sort(idle.begin(), idle.end(), [](const auto& a, const auto& b) { return a.lastUsed > b.lastUsed; });
    std::size_t kept = 0;
    for (auto& picture : idle) {
        if (picture.bytes > 0 && kept + picture.bytes <= budget) {
            kept += picture.bytes;
            continue;
        }
        drop(picture.entry->second);
        picture.cache->erase(picture.entry);
    }
    idle.clear();
}

}  // namespace pictures
}  // namespace engine
