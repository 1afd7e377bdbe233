/*
 * Folds a view's two strings and its numbers into one hash, and turns floats into integers.
 */
#include "engine/backend/core/TextureKey.h"

#include <cmath>
#include <functional>

namespace engine {

std::size_t TextureKey::Hash::operator()(const View& v) const {
    std::size_t h = std::hash<std::string_view>{}(v.first);
    // Shifting the running hash makes the order of parts count.
    auto mix = [&h](std::size_t x) { h ^= x + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::hash<std::string_view>{}(v.second));
    for (long n : v.numbers) mix(std::hash<long>{}(n));
    return h;
}

// Nearby values merge: 1.25 and 1.254 both give 125.
long TextureKey::Hundredths(float v) { return std::lround(v * 100.0f); }

}  // namespace engine
