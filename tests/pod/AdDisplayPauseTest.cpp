/*
 * Checks that a full-screen ad stops the game clock by setting the time scale to 0 and that hiding
 * it brings back the scale in force before. The scale is global to the engine's Time, so the tests
 * set it before each display and read it after each hide. The last test drives the pause through
 * the pod, with a timed call and a routine as witnesses.
 */
#include <gtest/gtest.h>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "pod/AdDisplayPause.h"
#include "pod/RookGamePod.h"
#include "tests/pod/PodFakes.h"

using namespace podtest;
using engine::Time;

namespace {

TEST(AdDisplayPauseTest, StopsTheClockAndGivesBackTheScaleItFound) {
    engine::Engine engine;
    AdDisplayPause pause;

    Time::SetTimeScale(0.3f);
    pause.AdHidden(AdInfo{});
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << "without a display first, the saved scale is the initial 1";

    Time::SetTimeScale(0.5f);
    pause.AdDisplayed(AdInfo{});
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FLOAT_EQ(pause._timeScale, 0.5f);
    pause.AdHidden(AdInfo{});
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
}

TEST(AdDisplayPauseTest, ASecondDisplayBeforeTheHideKeepsTheScaleOfTheFirst) {
    engine::Engine engine;
    AdDisplayPause pause;
    Time::SetTimeScale(0.5f);
    pause.AdDisplayed(AdInfo{});
    // Were the scale saved again here, the stored value would be the 0 of the stopped clock, and
    // the hide would restore that 0.
    pause.AdDisplayed(AdInfo{});  // a second full-screen ad reported on screen before the first was hidden
    pause.AdHidden(AdInfo{});
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f) << "the clock runs again instead of staying stopped for good";

    // Once hidden, the next display saves afresh.
    Time::SetTimeScale(0.25f);
    pause.AdDisplayed(AdInfo{});
    pause.AdHidden(AdInfo{});
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.25f);
}

// Something of the game that runs on the game clock: a timed invocation and a timed routine.
struct ClockWatcher : engine::Component {
    bool invoked = false;
    bool routineDone = false;
    void Start() override {
        // Both waits last 1 second of game time, so a clock that is really stopped must hold back
        // the two of them.
        Invoke("MarkInvoked", [this] { invoked = true; }, 1.0f);
        StartCoroutine(Wait());
    }
    engine::Routine Wait() {
        co_await engine::WaitForSeconds{1.0};
        routineDone = true;
    }
};

TEST(AdDisplayPauseTest, TheGameClockStandsWhileTheAdIsOnScreen) {
    engine::Engine engine;
    auto& pod = engine.CreateObject("RookGamePod").AddComponent<RookGamePod::RookGamePod>();
    auto& watcher = engine.CreateObject("Watcher").AddComponent<ClockWatcher>();
    engine.StepFrames(6);  // 0.1 s of play

    AdInfo info;
    info.id = "interstitial-unit";
    // The pod's own pause object is used, which also shows that the pod has set one up.
    pod._adDisplayReaction->AdDisplayed(info);
    const double gameTime = Time::time();
    const double realTime = Time::unscaledTime();
    engine.RunFor(30.0);

    EXPECT_DOUBLE_EQ(Time::time(), gameTime);
    // The 0.1 s of slack allows for time advancing in whole frames.
    EXPECT_GE(Time::unscaledTime() - realTime, 29.9) << "real time goes on, so the ad can end";
    EXPECT_FALSE(watcher.invoked);
    EXPECT_FALSE(watcher.routineDone);

    pod._adDisplayReaction->AdHidden(info);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    // The 0.1 s played before the ad and these 0.85 s make 0.95 s, just short of the wait; the
    // next 0.1 s brings 1.05 s and passes it.
    engine.RunFor(0.85);
    EXPECT_FALSE(watcher.invoked) << "only 0.95 s of game time so far";
    engine.RunFor(0.1);
    EXPECT_TRUE(watcher.invoked);
    EXPECT_TRUE(watcher.routineDone);
}

}  // namespace
