/*
 * Pins the easing curves in three ways: against a table of known points, at the ends and outside
 * the 0 to 1 range, and by the symmetry that ties the In, Out and InOut forms of a family
 * together. Tables drive the loops, and each pass sets a trace with the ease's name, so that a
 * failure tells which row broke.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Ease.h"

using namespace engine;

namespace {

// Linear and the three forms of ten families. Nothing ties this list to the enum, so a new ease
// gets its end checks only once it is added here.
constexpr Ease kAll[] = {
        Ease::Linear,       Ease::InSine,  Ease::OutSine,  Ease::InOutSine,  Ease::InQuad,    Ease::OutQuad,
        Ease::InOutQuad,    Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InQuart,   Ease::OutQuart,
        Ease::InOutQuart,   Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, Ease::InExpo,    Ease::OutExpo,
        Ease::InOutExpo,    Ease::InCirc,  Ease::OutCirc,  Ease::InOutCirc,  Ease::InElastic, Ease::OutElastic,
        Ease::InOutElastic, Ease::InBack,  Ease::OutBack,  Ease::InOutBack,  Ease::InBounce,  Ease::OutBounce,
        Ease::InOutBounce,
};

// One point on a curve. For example, InOutCubic at 0.25 is half of InCubic at 0.5: 0.125 / 2 =
// 0.0625.
struct Sample {
    Ease ease;
    float t;
    double expected;
};

// Values worked out by hand from the curves' definitions.
constexpr Sample kSamples[] = {
        {Ease::Linear, 0.5f, 0.5},
        {Ease::Linear, 0.3f, 0.3},
        {Ease::InSine, 0.5f, 0.29289321881},
        {Ease::OutSine, 0.5f, 0.70710678118},
        {Ease::InOutSine, 0.25f, 0.14644660940},
        {Ease::InOutSine, 0.5f, 0.5},
        {Ease::InQuad, 0.5f, 0.25},
        {Ease::OutQuad, 0.5f, 0.75},
        {Ease::OutQuad, 0.25f, 0.4375},
        {Ease::InOutQuad, 0.25f, 0.125},
        {Ease::InOutQuad, 0.75f, 0.875},
        {Ease::InCubic, 0.5f, 0.125},
        {Ease::OutCubic, 0.5f, 0.875},
        {Ease::InOutCubic, 0.25f, 0.0625},
        {Ease::InOutCubic, 0.75f, 0.9375},
        {Ease::InQuart, 0.5f, 0.0625},
        {Ease::OutQuart, 0.5f, 0.9375},
        {Ease::InOutQuart, 0.25f, 0.03125},
        {Ease::InQuint, 0.5f, 0.03125},
        {Ease::OutQuint, 0.5f, 0.96875},
        {Ease::InOutQuint, 0.25f, 0.015625},
        {Ease::InExpo, 0.5f, 0.03125},
        {Ease::OutExpo, 0.5f, 0.96875},
        {Ease::InOutExpo, 0.25f, 0.015625},
        {Ease::InOutExpo, 0.5f, 0.5},
        {Ease::InCirc, 0.5f, 0.13397459622},
        {Ease::OutCirc, 0.5f, 0.86602540378},
        {Ease::InOutCirc, 0.25f, 0.06698729811},
        {Ease::InElastic, 0.5f, -0.015625},
        {Ease::OutElastic, 0.5f, 1.015625},
        {Ease::InOutElastic, 0.25f, 0.01196944},
        {Ease::InOutElastic, 0.5f, 0.5},
        {Ease::InBack, 0.5f, -0.0876975},
        {Ease::OutBack, 0.5f, 1.0876975},
        {Ease::InOutBack, 0.25f, -0.09968184},
        {Ease::InOutBack, 0.5f, 0.5},
        {Ease::OutBounce, 0.2f, 0.3025},
        {Ease::OutBounce, 0.5f, 0.765625},
        {Ease::OutBounce, 0.8f, 0.94},
        {Ease::OutBounce, 0.95f, 0.98453125},
        {Ease::InBounce, 0.5f, 0.234375},
        {Ease::InOutBounce, 0.25f, 0.1171875},
        {Ease::InOutBounce, 0.75f, 0.8828125},
};

TEST(EaseTest, SampledPointsMatchTheCurves) {
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(std::string(EaseName(s.ease)) + " at " + std::to_string(s.t));
        // Inputs such as 0.3f are already rounded as floats, so the match is to 2e-6, not exact.
        EXPECT_NEAR(Evaluate(s.ease, s.t), s.expected, 2e-6);
    }
}

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsExactlyAtOneAndClampsTime) {
    for (Ease e : kAll) {
        SCOPED_TRACE(EaseName(e));
        // Exact equality matters because the formulas do not all hit the ends: 2^(10(t - 1)) for
        // InExpo gives about 0.001 at 0.
        EXPECT_EQ(Evaluate(e, 0), 0.0f);
        EXPECT_EQ(Evaluate(e, 1), 1.0f);
        EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(e, 2), 1.0f);
        // Comparisons such as t < 0 and t > 1 are false for NaN, so a plain range check lets it
        // through; the rule here is that it counts as the start.
        EXPECT_EQ(Evaluate(e, NAN), 0.0f);
    }
}

// A row whose third entry repeats its In gets no check of the plain halves. InOutBack at 0.25 is
// -0.0997 in the table above, while half of InBack at 0.5 would be about -0.044.
TEST(EaseTest, OutIsInMirroredAndInOutJoinsThemAtTheMiddle) {
    // Each family: Out(t) = 1 - In(1 - t); InOut runs In at double speed, then Out.
    const Ease families[][3] = {
            {Ease::InSine, Ease::OutSine, Ease::InOutSine},    {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
            {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic}, {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
            {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint}, {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
            {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},    {Ease::InElastic, Ease::OutElastic, Ease::InElastic},
            {Ease::InBack, Ease::OutBack, Ease::InBack},       {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
    };
    for (const auto& f : families) {
        SCOPED_TRACE(EaseName(f[0]));
        for (int i = 1; i < 20; ++i) {
            const float t = static_cast<float>(i) / 20;
            EXPECT_NEAR(Evaluate(f[1], t), 1 - Evaluate(f[0], 1 - t), 1e-5);
            // Elastic and Back change their constants for InOut; the others are the plain halves.
            if (f[2] != f[0] && t < 0.5f) {
                // For Quad at t = 0.25 this is In(0.5) / 2 = 0.125.
                EXPECT_NEAR(Evaluate(f[2], t), Evaluate(f[0], 2 * t) / 2, 1e-5);
            }
        }
    }
}

TEST(EaseTest, TheDefaultEaseIsOutQuad) {
    // Tweens that set no ease depend on this: half way through their time they stand at 0.75 of
    // the way, not 0.5.
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

}  // namespace
