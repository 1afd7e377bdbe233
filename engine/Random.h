#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The engine's general random source: one seeded generator for the whole program, so that a headless run
// with the same seed is the same run. Seeded from the clock unless a seed is set.
class Random {
public:
    static void InitState(std::uint64_t seed) { Generator().seed(seed); }
    // Whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Generator());
    }
    // Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive) {
        if (maxInclusive <= minInclusive) return minInclusive;
        return std::uniform_real_distribution<float>(minInclusive, maxInclusive)(Generator());
    }
    static float value() { return Range(0.0f, 1.0f); }
    static std::mt19937_64& Generator() {
        static std::mt19937_64 generator{std::random_device{}()};
        return generator;
    }
};

}  // namespace engine
