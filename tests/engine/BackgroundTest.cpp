// In the background no frame runs: from a script's pause to its resume the headless backend steps nothing,
// the game's clocks stand, and only the wall clock sees the time away.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/backend/headless/HeadlessBackend.h"

using namespace engine;
using std::chrono::seconds;

namespace {

// Everything that moves with frames: per-frame steps, an invocation, routines on both clocks, a tween.
struct Watcher : Component {
    struct Frame {
        double run;            // the run's seconds, the background's included
        double unscaled;
        float unscaledDelta;
        bool paused;
        int touches;
    };
    std::vector<Frame> frames;
    std::vector<bool> pauses;
    double invokedAtRun = -1;
    double realtimeWaitEndedAtRun = -1;
    double gameWaitEndedAtRun = -1;
    float tweened = 0;

    void Update() override {
        const Engine& e = Engine::current();
        frames.push_back({e.runSeconds(), Time::unscaledTime(), Time::unscaledDeltaTime(), e.applicationPaused(),
                          Input::touchCount()});
    }
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    Routine RealtimeWait() {
        co_await WaitForSecondsRealtime{5};
        realtimeWaitEndedAtRun = Engine::current().runSeconds();
    }
    Routine GameWait() {
        co_await WaitForSeconds{5};
        gameWaitEndedAtRun = Engine::current().runSeconds();
    }
};

class BackgroundTest : public ::testing::Test {
protected:
    void SetUp() override {
        WallClock::SetFixed(kStart);
        engine.SetBackend(&backend);
        engine.Step();  // the watcher starts
        watcher.Invoke("Due", [this] { watcher.invokedAtRun = engine.runSeconds(); }, 5);
        watcher.StartCoroutine(watcher.RealtimeWait());
        watcher.StartCoroutine(watcher.GameWait());
        Tweens::To(watcher.gameObject(), &watcher, std::function<float()>([this] { return watcher.tweened; }),
                   std::function<void(float)>([this](float v) { watcher.tweened = v; }), 5.0f, 5.0f)
                .SetEase(Ease::Linear);
    }
    void TearDown() override {
        engine.Clear();
        WallClock::UseSystemClock();
    }
    // Frames that ran with the run's clock inside (from, to).
    int FramesBetween(double from, double to) const {
        int n = 0;
        for (const Watcher::Frame& f : watcher.frames) n += f.run > from + 1e-6 && f.run < to - 1e-6;
        return n;
    }

    static constexpr WallClock::TimePoint kStart{std::chrono::hours(24 * 20000)};
    Engine engine;
    HeadlessBackend backend;
    Watcher& watcher = engine.CreateObject("Watcher").AddComponent<Watcher>();
};

TEST_F(BackgroundTest, FromAScriptsPauseToItsResumeNothingMovesButTheWallClock) {
    LogCapture log;
    ASSERT_FALSE(backend.LoadScript("2.0 pause\n30.0 down 0 10 10\n40.0 up 0\n62.0 resume\n"));
    engine.RunFor(70);

    // One frame heard the pause; the next one ran at the resume's time.
    EXPECT_EQ(watcher.pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(FramesBetween(2.0 + 1.0 / 60, 62.0), 0);
    const auto back = std::find_if(watcher.frames.begin(), watcher.frames.end(), [](const Watcher::Frame& f) { return f.run > 62.0; });
    ASSERT_NE(back, watcher.frames.end());
    ASSERT_NE(back, watcher.frames.begin());
    EXPECT_TRUE(std::prev(back)->paused) << "the frame that heard the pause";
    EXPECT_FALSE(back->paused);
    // The first frame back covers an ordinary frame, and the frame clock never saw the minute away.
    EXPECT_FLOAT_EQ(back->unscaledDelta, 1.0f / 60);
    EXPECT_NEAR(back->unscaled, std::prev(back)->unscaled + 1.0 / 60, 1e-9);
    EXPECT_NEAR(engine.backgroundSeconds(), 60.0, 1.0 / 60);
    EXPECT_NEAR(Time::unscaledTime(), 10.0, 1.0 / 30);

    // The invocation, the routines of either clock and the tween each had five seconds of frames.
    EXPECT_NEAR(watcher.invokedAtRun, 65.0, 1.0 / 30);
    EXPECT_NEAR(watcher.gameWaitEndedAtRun, 65.0, 1.0 / 30);
    EXPECT_NEAR(watcher.realtimeWaitEndedAtRun, 65.0, 1.0 / 30);
    EXPECT_FLOAT_EQ(watcher.tweened, 5.0f);

    // The wall clock moved on by the script's time away, exactly.
    EXPECT_EQ(WallClock::Now() - kStart, seconds(60));
    // The finger that went down while the game was away never reached it.
    for (const Watcher::Frame& f : watcher.frames) EXPECT_EQ(f.touches, 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, "comes while the game is in the background: dropped"), 2) << log.Dump();
}

TEST_F(BackgroundTest, AStayWithoutAReturnPassesTheRunsTimeWithoutFramesAndAQuitEndsIt) {
    ASSERT_FALSE(backend.LoadScript("1.0 pause\n"));
    const double from = engine.runSeconds();
    engine.RunFor(10);
    EXPECT_NEAR(engine.runSeconds(), from + 10.0, 1e-6);
    EXPECT_EQ(FramesBetween(1.0 + 1.0 / 60, 10.0), 0);
    EXPECT_NEAR(std::chrono::duration<double>(WallClock::Now() - kStart).count(), engine.backgroundSeconds(), 1e-6);
    EXPECT_NEAR(engine.backgroundSeconds(), 9.0, 1.0 / 60);
    // A bare Step while away passes one frame's time, and steps nothing.
    const std::int64_t frames = Time::frameCount();
    engine.Step();
    EXPECT_EQ(Time::frameCount(), frames);

    HeadlessBackend quitting;
    engine.SetBackend(&quitting);
    ASSERT_FALSE(quitting.LoadScript("20.0 quit\n"));
    engine.RunFor(100);
    EXPECT_TRUE(quitting.QuitRequested());
    EXPECT_NEAR(engine.runSeconds(), 20.0, 1.0 / 60) << "the run stops at the quit, still away";
    EXPECT_TRUE(engine.applicationPaused());
    EXPECT_EQ(Time::frameCount(), frames);
}

TEST_F(BackgroundTest, APauseFromOutsideTheScriptIsWaitedOutUntilTheScriptResumes) {
    ASSERT_FALSE(backend.LoadScript("50.0 resume\n"));
    engine.RunFor(1);
    engine.SendApplicationPause(true);
    const std::int64_t frames = Time::frameCount();
    engine.Step();  // passes the time to the return, then steps the first frame back
    EXPECT_EQ(Time::frameCount(), frames + 1);
    EXPECT_FALSE(engine.applicationPaused());
    EXPECT_NEAR(engine.runSeconds(), 50.0 + 1.0 / 60, 1e-6);
    EXPECT_NEAR(engine.backgroundSeconds(), 49.0, 1.0 / 60);
}

}  // namespace
