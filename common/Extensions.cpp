/*
 * Implements a seeded subtractive random generator and the helpers that move one edge of a rect
 * transform. Seeding fills slots 1 to 55 of the state; each draw then subtracts one slot from
 * another and stores the result back, so a value depends on the seed and on how many draws came
 * before it.
 */
#include "common/Extensions.h"

#include <cstdlib>
#include <limits>

#include "engine/Random.h"
#include "engine/RectTransform.h"

namespace {
constexpr std::int32_t kM = std::numeric_limits<std::int32_t>::max();  // 2^31 - 1
constexpr std::int32_t kSeed = 161803398;

// 32-bit signed arithmetic that wraps, as the generator's formulation requires.
std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
}  // namespace

SeededRandom::SeededRandom(std::int32_t seed) {
    // The smallest int32 has no positive counterpart, so abs would overflow on it; kM stands in.
    const std::int32_t d = seed == std::numeric_limits<std::int32_t>::min() ? kM : std::abs(seed);
    std::int32_t mj = WrapSub(kSeed, d);
    state_[55] = mj;
    std::int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
        // 21 and 55 share no factor, so i from 1 to 54 reaches each slot from 1 to 54 once: 21,
        // 42, 8 and so on.
        const int ii = (21 * i) % 55;
        state_[static_cast<std::size_t>(ii)] = mk;
        mk = WrapSub(mj, mk);
        if (mk < 0) mk += kM;
        mj = state_[static_cast<std::size_t>(ii)];
    }
    for (int k = 1; k < 5; ++k) {
        for (int i = 1; i < 56; ++i) {
            // The partner slot lies 31 ahead and wraps within 1 to 55: slot 1 pairs with 32, slot
            // 25 with 1.
            std::int32_t v = WrapSub(state_[static_cast<std::size_t>(i)], state_[static_cast<std::size_t>(1 + (i + 30) % 55)]);
            if (v < 0) v += kM;
            state_[static_cast<std::size_t>(i)] = v;
        }
    }
    // Both indices advance before use, so the first draw subtracts slot 22 from slot 1.
    inext_ = 0;
    inextp_ = 21;
}

std::int32_t SeededRandom::NextRaw() {
    if (++inext_ >= 56) inext_ = 1;
    if (++inextp_ >= 56) inextp_ = 1;
    std::int32_t r = WrapSub(state_[static_cast<std::size_t>(inext_)], state_[static_cast<std::size_t>(inextp_)]);
    // kM itself is outside the promised range and would make the sample in Next reach 1.
    if (r == kM) r = kM - 1;
    if (r < 0) r += kM;
    state_[static_cast<std::size_t>(inext_)] = r;
    return r;
}

int SeededRandom::Next(int n) {
    // Returns without drawing, so the sequence does not advance.
    if (n <= 1) return 0;
    const double sample = NextRaw() * (1.0 / kM);
    return static_cast<int>(sample * n);
}

std::int32_t Extensions::PlatformSeed() { return engine::Random::Range(0, std::numeric_limits<int>::max()); }

void Extensions::SetLeft(engine::RectTransform& rt, float left) { rt.SetOffsetMin({left, rt.offsetMin().y}); }

// Right and top are negated: a right of 20 is stored as -20, while a left of 20 stays 20.
void Extensions::SetRight(engine::RectTransform& rt, float right) { rt.SetOffsetMax({-right, rt.offsetMax().y}); }

void Extensions::SetTop(engine::RectTransform& rt, float top) { rt.SetOffsetMax({rt.offsetMax().x, -top}); }

void Extensions::SetBottom(engine::RectTransform& rt, float bottom) { rt.SetOffsetMin({rt.offsetMin().x, bottom}); }
