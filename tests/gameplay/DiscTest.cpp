/*
 * Checks how the disc lays out its starting arrows, turns, reverses, changes speed and carries the
 * arrows that stick in it. Levels are described by records added before Build, and the tests then
 * step the engine and read the disc's angle, speed and direction. ChangeTimes turns such a watched
 * value into a list of frame times, which the timer tests compare with the interval of the level.
 * Angles are compared through DeltaAngle, so whole turns make no difference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PlayFieldFixture.h"
#include "engine/Math.h"
#include "engine/Time.h"
#include "gameplay/PlayField.h"

using engine::Mathf::DeltaAngle;

namespace {

// Changes are seen only after a frame has run, so each timer check allows an error of one such
// step.
constexpr double kFrame = 1.0 / 60.0;

class DiscTest : public PlayFieldFixture {
protected:
    float DiscAngle() const { return disc->transform().localRotation; }
};

// Arrows stand 360 / initialDot degrees apart, starting at 0: 3 gives 0, 120 and 240. Zero and a
// negative count both plant nothing.
TEST_F(DiscTest, PlantsStartingArrowsEvenlyFromStraightDown) {
    struct Case {
        int initialDot;
        std::vector<float> angles;
    };
    const std::vector<Case> cases = {{0, {}}, {-2, {}}, {1, {0}}, {3, {0, 120, 240}}, {4, {0, 90, 180, 270}}};
    std::vector<int> levels;
    for (const Case& c : cases) levels.push_back(AddLevel(MakeLevel(c.initialDot, 1)));
    Build();

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "initialDot " << cases[i].initialDot);
        lifecycle->ResetGame();
        // The disc keeps its angle over a reset, and the check of the first arrow's head needs it
        // at 0.
        disc->transform().localRotation = 0;
        StartLevel(levels[i]);
        const std::vector<Arrow*> planted = ArrowsInDisc();
        // Stops the case on a wrong count, because the loop below uses one index for both lists.
        ASSERT_EQ(planted.size(), cases[i].angles.size());
        for (std::size_t k = 0; k < planted.size(); ++k) {
            const engine::Transform& t = planted[k]->transform();
            EXPECT_EQ(planted[k]->gameObject().name(), "Arrow-OnDot");
            EXPECT_TRUE(planted[k]->gameObject().activeInHierarchy());
            EXPECT_EQ(t.localPosition, engine::Vec3(0, 0, 0));
            // Through DeltaAngle an arrow at -120 is as good as one at 240.
            EXPECT_NEAR(DeltaAngle(t.localRotation, cases[i].angles[k]), 0, 1e-3);
        }
        if (!planted.empty()) {
            // Angle 0 points straight down from the centre, where thrown arrows arrive.
            const engine::Vec3 head =
                planted[0]->transform().TransformPoint({0, -PlayField::arrowHeadDistance, 0});
            EXPECT_NEAR(head.x, 0, 1e-4);
            EXPECT_NEAR(head.y, PlayField::discCenterY - PlayField::arrowHeadDistance, 1e-4);
        }
    }
}

// Runs each case through the pause, a second of play and a stop, to show that the play flag alone
// decides whether the disc moves.
TEST_F(DiscTest, TurnsBySpeedAndDirectionOnlyWhilePlaying) {
    struct Case {
        int initialDirection;
        float perSecond;
    };
    // Only direction 0 turns the negative way; 1, -1 and 7 all turn the positive way at the same
    // speed.
    const std::vector<Case> cases = {{0, -90}, {1, 90}, {-1, 90}, {7, 90}};
    std::vector<int> levels;
    for (const Case& c : cases) levels.push_back(AddLevel(MakeLevel(0, 3, 90, c.initialDirection)));
    Build();

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "initialDirection " << cases[i].initialDirection);
        lifecycle->ResetGame();
        // Sets the level directly instead of using StartLevel, so that the test can watch the
        // pause before play begins.
        lifecycle->SetLevel(levels[i]);
        const float atStart = DiscAngle();
        engine.RunFor(GamePlay::kStartDelay - 0.05);
        EXPECT_FLOAT_EQ(DiscAngle(), atStart) << "still until play begins";
        // Goes from 0.05 s before the end of the pause to 0.05 s after it.
        engine.RunFor(0.1);
        ASSERT_TRUE(gamePlay->isGamePlay);

        const float before = DiscAngle();
        // One second at 90 degrees per second stays below half a turn, so DeltaAngle still gives
        // the right sign.
        engine.RunFor(1.0);
        EXPECT_NEAR(DeltaAngle(before, DiscAngle()), cases[i].perSecond, 0.01);

        gamePlay->isGamePlay = false;
        const float stopped = DiscAngle();
        engine.RunFor(0.5);
        EXPECT_FLOAT_EQ(DiscAngle(), stopped) << "no turning while play is stopped";
    }
}

// The game-clock times of the frames in which `changed` turned true, over `seconds`.
template <class F>
std::vector<double> ChangeTimes(engine::Engine& engine, double seconds, F changed) {
    std::vector<double> times;
    const double end = engine.clock().time + seconds;
    // The condition is asked exactly once after each frame and keeps its own memory of the last
    // value, so a change is reported in one frame only.
    while (engine.clock().time < end) {
        engine.Step();
        if (changed()) times.push_back(engine.clock().time);
    }
    return times;
}

// Direction 0 starts the disc at -1, and a 2 s timer then flips it again and again.
TEST_F(DiscTest, ReversesOnTimerCountedFromLevelStartAndFromEachReversal) {
    Level level = MakeLevel(0, 3, 60, 0);
    level.isDirectionChange = true;
    level.timeAfterDirectionIsChange = 2;
    const int n = AddLevel(level);
    Build();

    const double start = engine.clock().time;  // the level starts within the next frame's updates
    lifecycle->SetLevel(n);
    int direction = disc->rotationCurrentDirection;
    EXPECT_EQ(direction, -1);
    // The window of 6.5 s holds the reversals near 2, 4 and 6 s and ends well before a fourth one
    // near 8 s.
    const std::vector<double> times = ChangeTimes(engine, 6.5, [&] {
        const bool changed = disc->rotationCurrentDirection != direction;
        direction = disc->rotationCurrentDirection;
        return changed;
    });
    ASSERT_EQ(times.size(), 3u);
    // The interval includes the pause before play begins; each next one counts from the frame of the change.
    EXPECT_GT(times[0], start + 2 - 1e-5);
    // A reversal may come up to one frame late, but not early beyond rounding. Measuring from the
    // previous change keeps these delays from adding up in the checks.
    EXPECT_LE(times[0], start + 2 + kFrame + 1e-6);
    EXPECT_GT(times[1], times[0] + 2 - 1e-5);
    EXPECT_LE(times[1], times[0] + 2 + kFrame + 1e-6);
    EXPECT_GT(times[2], times[1] + 2 - 1e-5);
    EXPECT_LE(times[2], times[1] + 2 + kFrame + 1e-6);
    // Three reversals lead from -1 over 1 and -1 to 1.
    EXPECT_EQ(disc->rotationCurrentDirection, 1);
}

// The disc goes back and forth between the level's two speeds instead of switching once: with a 3
// s timer, 9.5 s hold three switches.
TEST_F(DiscTest, SwitchesBetweenTheTwoSpeedsOnTimer) {
    Level level = MakeLevel(0, 3, 90, 1);
    level.isRotationalSpeedChange = true;
    level.timeAfterRotationalSpeedIsChange = 3;
    level.newRotationalSpeed = 200;
    // The direction fields are ignored while the direction timer is off, whatever they hold.
    level.timeAfterDirectionIsChange = 0.01f;
    const int n = AddLevel(level);
    Build();

    lifecycle->SetLevel(n);
    std::vector<float> speeds = {disc->rotationalSpeed};
    const std::vector<double> times = ChangeTimes(engine, 9.5, [&] {
        // The last entry of the list serves as the previous speed, so the list grows only when the
        // value changes.
        if (disc->rotationalSpeed == speeds.back()) return false;
        speeds.push_back(disc->rotationalSpeed);
        return true;
    });
    EXPECT_EQ(speeds, (std::vector<float>{90, 200, 90, 200}));
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[1] - times[0], 3, kFrame + 1e-6);
    EXPECT_EQ(disc->rotationCurrentDirection, 1) << "never reversed";

    // The frame after a switch already turns at the new speed.
    const float before = disc->transform().localRotation;
    engine.Step();
    // At the new speed one frame is worth 200 / 60, about 3.33 degrees; at the old one it would be
    // 1.5.
    EXPECT_NEAR(DeltaAngle(before, disc->transform().localRotation), 200 * kFrame, 1e-3);
}

// The timer is looked at only while the disc turns, yet the time spent standing counts towards it.
TEST_F(DiscTest, TimersStandWhilePlayIsStoppedAndCatchUpInTheFirstFrameOfTurning) {
    Level level = MakeLevel(0, 3, 45, 0);
    level.isDirectionChange = true;
    level.timeAfterDirectionIsChange = 1;
    const int n = AddLevel(level);
    Build();

    StartLevel(n);
    gamePlay->isGamePlay = false;
    const float angle = disc->transform().localRotation;
    // Three whole intervals of 1 s pass while play is stopped.
    engine.RunFor(3);
    EXPECT_EQ(disc->rotationCurrentDirection, -1) << "no reversal while the disc stands";
    EXPECT_FLOAT_EQ(disc->transform().localRotation, angle);

    gamePlay->isGamePlay = true;
    engine.Step();
    const double resumed = engine.clock().time;
    // Only one of the three missed intervals is made up for; two reversals would have brought the
    // direction back to -1.
    EXPECT_EQ(disc->rotationCurrentDirection, 1) << "the overdue reversal happens at once";
    int direction = 1;
    // The next interval counts from the late reversal, so 1.5 s hold one change and not the one
    // due after 2 s.
    const std::vector<double> times = ChangeTimes(engine, 1.5, [&] {
        const bool changed = disc->rotationCurrentDirection != direction;
        direction = disc->rotationCurrentDirection;
        return changed;
    });
    ASSERT_EQ(times.size(), 1u) << "at most one reversal per interval";
    EXPECT_NEAR(times[0] - resumed, 1, kFrame + 1e-6);
}

TEST_F(DiscTest, ArrowThatArrivesWhileTheDiscStandsAt37DegreesSticksAtTheBottomAndTurnsWithIt) {
    const int still = AddLevel(MakeLevel(0, 3, 0));
    Build();
    disc->transform().localRotation = 37;
    StartLevel(still);
    Throw();

    const std::vector<Arrow*> stuck = ArrowsInDisc();
    ASSERT_EQ(stuck.size(), 1u);
    engine::Transform& t = stuck[0]->transform();
    EXPECT_EQ(t.localPosition, engine::Vec3(0, 0, 0));
    // The arrow arrives at world angle 0 while the disc stands at 37, so its local angle becomes 0
    // - 37 = -37.
    EXPECT_NEAR(DeltaAngle(t.localRotation, -37), 0, 1e-3);
    EXPECT_NEAR(t.rotation(), 0, 1e-3) << "points straight down as it arrived";

    disc->transform().localRotation = 100;
    // The local angle stays at -37, so turning the disc to 100 brings the arrow to 100 - 37 = 63.
    EXPECT_NEAR(DeltaAngle(t.rotation(), 63), 0, 1e-3) << "keeps its place relative to the disc";
}

}  // namespace
