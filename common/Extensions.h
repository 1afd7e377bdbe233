#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace engine {
class RectTransform;
}

// A subtractive random-number generator with a fixed formulation, so that a seed always gives the same
// sequence on every platform.
class SeededRandom {
public:
    explicit SeededRandom(std::int32_t seed);
    // Next raw value in [0, 2^31 - 1).
    std::int32_t NextRaw();
    // A whole number in [0, n) for n >= 1.
    int Next(int n);

private:
    std::array<std::int32_t, 56> state_{};
    int inext_ = 0;
    int inextp_ = 21;
};

class Extensions {
public:
    // One edge of a rect transform; the other component of that corner's offset stays.
    static void SetLeft(engine::RectTransform& rt, float left);      // lower-left offset (left, y)
    static void SetRight(engine::RectTransform& rt, float right);    // upper-right offset (-right, y)
    static void SetTop(engine::RectTransform& rt, float top);        // upper-right offset (x, -top)
    static void SetBottom(engine::RectTransform& rt, float bottom);  // lower-left offset (x, bottom)

    // a + b, held at the int range's ends instead of wrapping: counters read from the store may sit at the top.
    static int AddSaturated(int a, int b) {
        int sum = 0;
        if (!__builtin_add_overflow(a, b, &sum)) return sum;
        return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    }

    // Fisher-Yates from the end of the list, with a seeded generator.
    template <class T>
    static void Shuffle(std::vector<T>& list, std::int32_t seed) {
        SeededRandom rng(seed);
        ShuffleWith(list, rng);
    }
    // The same shuffle with a seed the platform picks.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        SeededRandom rng(PlatformSeed());
        ShuffleWith(list, rng);
    }

private:
    template <class T>
    static void ShuffleWith(std::vector<T>& list, SeededRandom& rng) {
        int n = static_cast<int>(list.size());
        while (n > 1) {
            const int k = rng.Next(n);
            --n;
            std::swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n)]);
        }
    }
    static std::int32_t PlatformSeed();
};
