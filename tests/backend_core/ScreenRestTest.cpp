/*
 * Checks the rules for leaving the screen as it is and sleeping between frames. A frame may be
 * skipped when its signature equals the one last presented, the wait is the time to the next
 * change up to a limit, and the next frame's time is allowed to cover a rest that was noted.
 * Rested therefore has to come before the FrameSeconds call that covers it. The last test runs
 * that cycle with a real engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/backend/core/ScreenRest.h"

using namespace engine;

namespace {

TEST(ScreenRest, AFrameShowsWhatIsOnScreenOnlyWhenNothingElseAsksForIt) {
    ScreenRest rest;
    // The signature 0 must not match by accident before anything is presented, so no signature
    // value can stand for an empty screen.
    EXPECT_FALSE(rest.Shows(0, false)) << "nothing is on screen before the first frame";
    rest.Presented(42);
    EXPECT_TRUE(rest.Shows(42, false));
    EXPECT_FALSE(rest.Shows(43, false)) << "other calls";
    EXPECT_FALSE(rest.Shows(42, true)) << "a picture made for the frame may sit where another was";
    rest.Redraw();
    EXPECT_FALSE(rest.Shows(42, false)) << "what was shown may be gone";
    rest.Presented(42);
    EXPECT_TRUE(rest.Shows(42, false));
}

TEST(ScreenRest, TheWaitIsToTheNextChangeAndNoLongerThanTheLongestRest) {
    struct Case {
        double toNextChange, wait;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Zero, negative and NaN times all mean no wait, while 3 seconds and infinity are both cut to
    // the longest rest.
    for (const Case& c : std::vector<Case>{{0, 0},
                                           {-1, 0},
                                           {std::numeric_limits<double>::quiet_NaN(), 0},
                                           {0.125, 0.125},
                                           {0.5, 0.5},
                                           {3, ScreenRest::kLongestRestSeconds},
                                           {inf, ScreenRest::kLongestRestSeconds}}) {
        SCOPED_TRACE(std::to_string(c.toNextChange));
        EXPECT_EQ(ScreenRest::Wait(c.toNextChange), c.wait);
    }
}

TEST(ScreenRest, TheFrameAfterARestCoversItAndAStallGivesAQuarterSecond) {
    ScreenRest rest;
    EXPECT_EQ(rest.FrameSeconds(1.0 / 60), 1.0 / 60);
    EXPECT_EQ(rest.FrameSeconds(20), ScreenRest::kLongestStallSeconds) << "a stall";
    EXPECT_EQ(rest.FrameSeconds(-1), 0);
    EXPECT_EQ(rest.FrameSeconds(std::numeric_limits<double>::quiet_NaN()), 0);

    rest.Rested(0.5);
    EXPECT_EQ(rest.FrameSeconds(0.52), 0.52) << "the rest and the frame's own time";
    // The same 0.52 is now cut, because the call before used up the noted rest.
    EXPECT_EQ(rest.FrameSeconds(0.52), ScreenRest::kLongestStallSeconds) << "a rest is covered once";

    // A page hidden during its rest (its timer comes late): the frame back covers no more than a stall's.
    rest.Rested(0.5);
    // Forgetting drops the noted 0.5, so the 300 seconds are held to the stall's limit alone.
    rest.ForgetRest();
    EXPECT_EQ(rest.FrameSeconds(300), ScreenRest::kLongestStallSeconds);
    rest.Rested(-3);
    EXPECT_EQ(rest.restSeconds(), 0);
}

class Timed : public Component {};

// A screen at rest as the window and the page run it: wait to the next change (ScreenRest::Wait), then one
// frame covering the wait and the little more the wake takes.
TEST(ScreenRest, ATimedChangeIsDueInTheFrameAfterTheRestsBeforeIt) {
    struct Case {
        float delay;
        int frames;  // the rests' frames up to the one the change is due in
    };
    // With rests of at most half a second, each frame advances up to 0.504. A delay of 1.2 has
    // 0.696 left after one frame and 0.192 after two, so the third reaches it.
    for (const Case& c : std::vector<Case>{{0.3f, 1}, {0.5f, 1}, {1.2f, 3}, {2.0f, 4}}) {
        SCOPED_TRACE(std::to_string(c.delay));
        Engine engine;
        Timed& timed = engine.CreateObject("Timed").AddComponent<Timed>();
        ScreenRest rest;
        engine.Step(rest.FrameSeconds(1.0 / 60));
        bool changed = false;
        timed.Invoke("change", [&] { changed = true; }, c.delay);
        int frames = 0;
        // The bound of 20 ends the loop if the change never comes.
        while (!changed && frames < 20) {
            const double wait = ScreenRest::Wait(engine.SecondsToNextChange());
            ASSERT_GT(wait, 0);
            // Without this note the step would be cut to the stall's limit, the engine would fall
            // behind the time waited, and the change would take more frames.
            rest.Rested(wait);
            engine.Step(rest.FrameSeconds(wait + 0.004));
            ++frames;
        }
        EXPECT_TRUE(changed);
        EXPECT_EQ(frames, c.frames);
    }
}

}  // namespace
