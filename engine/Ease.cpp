/*
 * Turns linear progress into eased progress through one switch, with helpers for the bounce and
 * elastic curves. Evaluate settles both ends first, so the formulas only ever see t strictly
 * between 0 and 1. The InOut curves squeeze an In shape into the first half and an Out shape into
 * the second, meeting at 0.5. Nothing here keeps state, so calls are independent of each other.
 */
#include "engine/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Makes the Back curves pass the end by about 10%: OutBack peaks near 1.1 at t = 0.58.
constexpr float kBackOvershoot = 1.70158f;
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticInOutPeriod = 0.45f;

// Four parabolas, each reaching 1 where the next takes over. As n is d squared, the first gets to
// 1 at t = 1/d. The others are centred on 1.5/d, 2.25/d and 2.625/d, with low points of 0.75,
// 0.9375 and 0.984375. For t = 0.5 the second applies: t becomes about -0.0455, and the result is
// 0.015625 + 0.75 = 0.765625. Changing one constant alone opens a jump between arcs.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d)
        return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// OutBounce with time and value both reversed, so InBounce(0.5) is 1 - 0.765625 = 0.234375.
float InBounce(float t) {
    return 1 - OutBounce(1 - t);
}

// Amplitude 1: the spring's phase shift is a quarter period.
float InElastic(float t, float period) {
    const float s = period / 4;
    // Time now runs from -1 to 0. At 0 the sine's argument is minus a quarter turn, so the sine is
    // -1 and the leading minus makes the result 1.
    t -= 1;
    return -(std::exp2(10 * t) * std::sin((t - s) * 2 * kPi / period));
}

float OutElastic(float t, float period) {
    const float s = period / 4;
    // Starts at 0, because the sine is -1 at t = 0. With period 0.3 the formula would end at about
    // 1.0005, which is why Evaluate answers t = 1 itself.
    return std::exp2(-10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

}  // namespace

// The first test is written as a negation so that NaN, which fails every comparison, also gives 0
// and does not reach the formulas.
float Evaluate(Ease ease, float t) {
    // Exact ends for every ease, so a finished tween never lands a rounding error off.
    if (!(t > 0))
        return 0;
    if (t >= 1)
        return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        // At t = 0.25 the first half gives 0.125. The second half uses u, which falls from 1 to 0:
        // at t = 0.75 it is 0.5 and the result 0.875, the mirror image.
        case Ease::InOutQuad: {
            if (t < 0.5f)
                return 2 * t * t;
            const float u = -2 * t + 2;
            return 1 - u * u / 2;
        }
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            // u runs from -1 to 0. An odd power keeps the minus sign, hence + 1 here and in
            // OutQuint; OutQuart has an even power and subtracts from 1.
            const float u = t - 1;
            return u * u * u + 1;
        }
        // The factor of the first half is 2 to the power minus one (4 for cubic, 8 for quart, 16
        // for quint), which brings each to 0.5 at the middle.
        case Ease::InOutCubic: {
            if (t < 0.5f)
                return 4 * t * t * t;
            const float u = -2 * t + 2;
            return 1 - u * u * u / 2;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            const float u = t - 1;
            return 1 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f)
                return 8 * t * t * t * t;
            const float u = -2 * t + 2;
            return 1 - u * u * u * u / 2;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            const float u = t - 1;
            return u * u * u * u * u + 1;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f)
                return 16 * t * t * t * t * t;
            const float u = -2 * t + 2;
            return 1 - u * u * u * u * u / 2;
        }
        case Ease::InExpo:
            // Tends to 2^-10, about 0.001, near t = 0 and not to 0; the early return supplies the
            // exact start.
            return std::exp2(10 * (t - 1));
        case Ease::OutExpo:
            return 1 - std::exp2(-10 * t);
        case Ease::InOutExpo:
            if (t < 0.5f)
                return std::exp2(20 * t - 10) / 2;
            return (2 - std::exp2(-20 * t + 10)) / 2;
        case Ease::InCirc:
            // A quarter of a circle: t = 0.6 gives 1 - 0.8 = 0.2. The root stays real because t is
            // below 1.
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: {
            const float u = t - 1;
            return std::sqrt(1 - u * u);
        }
        case Ease::InOutCirc: {
            if (t < 0.5f) {
                const float u = 2 * t;
                return (1 - std::sqrt(1 - u * u)) / 2;
            }
            const float u = -2 * t + 2;
            return (std::sqrt(1 - u * u) + 1) / 2;
        }
        case Ease::InElastic:
            return InElastic(t, kElasticPeriod);
        case Ease::OutElastic:
            return OutElastic(t, kElasticPeriod);
        case Ease::InOutElastic:
            if (t < 0.5f)
                return InElastic(2 * t, kElasticInOutPeriod) / 2;
            // OutElastic's 0 to 1 is mapped onto 0.5 to 1, so the halves join at 0.5.
            return (OutElastic(2 * t - 1, kElasticInOutPeriod) - 1) / 2 + 1;
        case Ease::InBack: {
            constexpr float s = kBackOvershoot;
            // Negative until t = s / (s + 1), about 0.63: at t = 0.5 the result is about -0.088.
            return t * t * ((s + 1) * t - s);
        }
        case Ease::OutBack: {
            constexpr float s = kBackOvershoot;
            const float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::InOutBack: {
            // Each half is scaled down by 2, which would halve the overshoot as well; the larger s
            // brings it back to about 10%.
            constexpr float s = kBackOvershoot * 1.525f;
            float u = 2 * t;
            if (u < 1)
                return u * u * ((s + 1) * u - s) / 2;
            // u now runs from -1 to 0. At the middle the bracket is -1 + 2, so the result is 0.5.
            u -= 2;
            return (u * u * ((s + 1) * u + s) + 2) / 2;
        }
        case Ease::InBounce:
            return InBounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5f)
                return InBounce(2 * t) / 2;
            return OutBounce(2 * t - 1) / 2 + 0.5f;
    }
    // Reached only by a value outside the enum, which then eases linearly. With no default case,
    // compilers can warn when a new ease is left out.
    return t;
}

// Returns string literals, so the caller frees nothing. A new ease needs its own case here, or it
// is logged as "?".
const char* EaseName(Ease ease) {
    switch (ease) {
        case Ease::Linear:
            return "Linear";
        case Ease::InSine:
            return "InSine";
        case Ease::OutSine:
            return "OutSine";
        case Ease::InOutSine:
            return "InOutSine";
        case Ease::InQuad:
            return "InQuad";
        case Ease::OutQuad:
            return "OutQuad";
        case Ease::InOutQuad:
            return "InOutQuad";
        case Ease::InCubic:
            return "InCubic";
        case Ease::OutCubic:
            return "OutCubic";
        case Ease::InOutCubic:
            return "InOutCubic";
        case Ease::InQuart:
            return "InQuart";
        case Ease::OutQuart:
            return "OutQuart";
        case Ease::InOutQuart:
            return "InOutQuart";
        case Ease::InQuint:
            return "InQuint";
        case Ease::OutQuint:
            return "OutQuint";
        case Ease::InOutQuint:
            return "InOutQuint";
        case Ease::InExpo:
            return "InExpo";
        case Ease::OutExpo:
            return "OutExpo";
        case Ease::InOutExpo:
            return "InOutExpo";
        case Ease::InCirc:
            return "InCirc";
        case Ease::OutCirc:
            return "OutCirc";
        case Ease::InOutCirc:
            return "InOutCirc";
        case Ease::InElastic:
            return "InElastic";
        case Ease::OutElastic:
            return "OutElastic";
        case Ease::InOutElastic:
            return "InOutElastic";
        case Ease::InBack:
            return "InBack";
        case Ease::OutBack:
            return "OutBack";
        case Ease::InOutBack:
            return "InOutBack";
        case Ease::InBounce:
            return "InBounce";
        case Ease::OutBounce:
            return "OutBounce";
        case Ease::InOutBounce:
            return "InOutBounce";
    }
    return "?";
}

}  // namespace engine
