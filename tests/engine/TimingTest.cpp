/*
 * Checks what the engine runs over time: delayed and repeated invocations, coroutines with their
 * kinds of wait, and tasks. RunFor() and Step() move the clocks forward, so the tests count frames
 * and seconds instead of waiting blindly. Invocations and WaitForSeconds follow the game clock and
 * freeze at time scale 0, whereas task delays go on. Errors thrown in coroutines or tasks end up
 * in the log or at the awaiting caller.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"

using namespace engine;

namespace {

// Counts invocations and coroutine steps separately, so that a test can show one going on while
// the other has stopped.
struct Timed : Component {
    int invoked = 0;
    int repeated = 0;
    int routineSteps = 0;
    bool routineDone = false;
    std::vector<double> stamps;

    // Has no end of its own, so it runs until its object is deactivated or destroyed.
    Routine CountEverySecond() {
        for (;;) {
            co_await WaitForSeconds{1};
            ++routineSteps;
            stamps.push_back(Time::time());
        }
    }
    Routine Inner() {
        co_await WaitForSeconds{0.5};
        stamps.push_back(Time::time());
    }
    // The second Inner() starts only when the first has finished, so the waits add up: 0.5 + 0.5 =
    // 1 second.
    Routine Outer() {
        co_await Inner();
        co_await Inner();
        routineDone = true;
    }
};

class TimingTest : public ::testing::Test {
protected:
    // The order of these members matters, as each of the two below is initialised from the one
    // above it.
    Engine engine;
    GameObject& object = engine.CreateObject("Timed");
    Timed& timed = object.AddComponent<Timed>();
};

TEST_F(TimingTest, InvokeRunsOnceAfterItsDelayAndCanBeCancelled) {
    timed.Invoke("Bump", [&] { ++timed.invoked; }, 0.3f);
    EXPECT_TRUE(timed.IsInvoking("Bump"));
    // Still short of the 0.3 second delay; the further 0.05 brings the total to 0.33 and lets it
    // run.
    engine.RunFor(0.28);
    EXPECT_EQ(timed.invoked, 0);
    engine.RunFor(0.05);
    EXPECT_EQ(timed.invoked, 1);
    EXPECT_FALSE(timed.IsInvoking("Bump"));

    timed.Invoke("Bump", [&] { ++timed.invoked; }, 0.3f);
    // The name given to Invoke is the handle for cancelling it, so the counter stays at 1 from the
    // first call.
    timed.CancelInvoke("Bump");
    engine.RunFor(1);
    EXPECT_EQ(timed.invoked, 1);
}

TEST_F(TimingTest, RoutineStopsOnDeactivationWhileInvocationGoesOn) {
    timed.InvokeRepeating("Tick", [&] { ++timed.repeated; }, 1, 1);
    timed.StartCoroutine(timed.CountEverySecond());
    // The extra hundredth takes the clock just past the second tick, without coming near the
    // third.
    engine.RunFor(2.01);
    EXPECT_EQ(timed.repeated, 2);
    EXPECT_EQ(timed.routineSteps, 2);

    object.SetActive(false);
    engine.RunFor(2);
    EXPECT_EQ(timed.repeated, 4) << "invocations keep running while the object is inactive";
    EXPECT_EQ(timed.routineSteps, 2) << "the routine stopped with its object";

    // Reactivating the object does not bring the coroutine back; it would have to be started
    // again.
    object.SetActive(true);
    engine.RunFor(2);
    EXPECT_EQ(timed.routineSteps, 2) << "a stopped routine never resumes";
}

TEST_F(TimingTest, StartingARoutineOnAnInactiveObjectLogsAndDoesNothing) {
    LogCapture log;
    object.SetActive(false);
    // A coroutine cannot start on an inactive object: the handle comes back empty, testing as
    // false, and one error is logged.
    Coroutine c = timed.StartCoroutine(timed.CountEverySecond());
    EXPECT_FALSE(c);
    EXPECT_EQ(log.Errors(), 1);
}

TEST_F(TimingTest, TimeScaleZeroFreezesGameClockInvocationsAndRoutines) {
    timed.InvokeRepeating("Tick", [&] { ++timed.repeated; }, 1, 1);
    timed.StartCoroutine(timed.CountEverySecond());
    engine.RunFor(1.01);
    // Stops the game clock at about 1.01 seconds, after the first tick. The unscaled clock still
    // gains the full 5 seconds below.
    Time::SetTimeScale(0);
    const double frozenAt = Time::time();
    const double realBefore = Time::unscaledTime();
    engine.RunFor(5);
    EXPECT_DOUBLE_EQ(Time::time(), frozenAt);
    EXPECT_NEAR(Time::unscaledTime() - realBefore, 5, 0.02);
    EXPECT_EQ(timed.repeated, 1);
    EXPECT_EQ(timed.routineSteps, 1);
    Time::SetTimeScale(1);
    // The wait goes on from where it froze: 1.01 + 1.01 = 2.02 seconds of game time, just past the
    // second tick.
    engine.RunFor(1.01);
    EXPECT_EQ(timed.repeated, 2);
    EXPECT_EQ(timed.routineSteps, 2);
}

TEST_F(TimingTest, AwaitingANestedRoutineRunsItToTheEnd) {
    timed.StartCoroutine(timed.Outer());
    // At 0.9 seconds the first nested wait is over and the second still runs; at 1.1 both are
    // done.
    engine.RunFor(0.9);
    EXPECT_FALSE(timed.routineDone);
    engine.RunFor(0.2);
    EXPECT_TRUE(timed.routineDone);
    ASSERT_EQ(timed.stamps.size(), 2u);
    // The tolerance is there because a wait ends on a frame, which may fall slightly after the
    // exact time.
    EXPECT_NEAR(timed.stamps[0], 0.5, 0.02);
    EXPECT_NEAR(timed.stamps[1], 1.0, 0.02);
}

// Passes through the kinds of wait one after another and notes where it resumes, with the frame
// number where the exact frame matters.
struct Waiter : Component {
    std::vector<std::string> order;
    bool flag = false;
    Routine Sequence() {
        co_await NextFrame{};
        order.push_back("frame " + std::to_string(Time::frameCount()));
        co_await WaitForEndOfFrame{};
        order.push_back("end of frame " + std::to_string(Time::frameCount()));
        co_await WaitUntil{[this] { return flag; }};
        order.push_back("until");
        co_await WaitWhile{[this] { return flag; }};
        order.push_back("while");
        // Awaiting an empty handle neither fails nor hangs: the routine goes on one frame later,
        // in frame 10 after the "while" of frame 9.
        co_await Coroutine{};
        order.push_back("null handle " + std::to_string(Time::frameCount()));
    }
};

TEST(RoutineWaits, EveryKindOfWaitResumesWhenItShould) {
    Engine engine;
    auto& w = engine.CreateObject("W").AddComponent<Waiter>();
    engine.Step();  // frame 1
    w.StartCoroutine(w.Sequence());
    engine.Step();  // frame 2: next frame, then end of frame
    EXPECT_EQ(w.order, (std::vector<std::string>{"frame 2", "end of frame 2"}));
    // Frames 3 to 5 pass with the flag still down, so WaitUntil holds. Frame 6, after the flag is
    // raised, lets it through.
    engine.StepFrames(3);
    EXPECT_EQ(w.order.size(), 2u);
    w.flag = true;
    engine.Step();
    EXPECT_EQ(w.order.back(), "until");
    // Frames 7 and 8 keep WaitWhile waiting, because the flag is still up.
    engine.StepFrames(2);
    EXPECT_EQ(w.order.back(), "until");
    w.flag = false;
    engine.Step();  // frame 9
    EXPECT_EQ(w.order.back(), "while");
    engine.Step();
    EXPECT_EQ(w.order.back(), "null handle 10");
}

struct Failing : Component {
    Routine Explode() {
        // Puts the throw into a later frame, so the caller first gets a handle that is still
        // running.
        co_await NextFrame{};
        throw std::runtime_error("routine broke");
    }
};

TEST(RoutineErrors, AnErrorInARoutineIsLoggedAndEndsIt) {
    Engine engine;
    LogCapture log;
    auto& f = engine.CreateObject("F").AddComponent<Failing>();
    Coroutine c = f.StartCoroutine(f.Explode());
    EXPECT_TRUE(c.running());
    engine.StepFrames(2);
    EXPECT_FALSE(c.running());
    EXPECT_EQ(log.Count(LogLevel::Error, "routine broke"), 1);
}

// The delay is in milliseconds. With 21 as its input the answer is 42, which cannot be mistaken
// for the unanswered 0.
Task<int> AnswerLater(int value) {
    co_await Delay(200);
    co_return value * 2;
}

Task<int> FailLater() {
    co_await Delay(50);
    throw std::runtime_error("no answer");
}

struct TaskUser : Component {
    int answer = 0;
    std::string error;
    Routine Ask() {
        answer = co_await AnswerLater(21);
        // The failed task throws its error again at the co_await, so an ordinary catch block in
        // the routine can take it.
        try {
            co_await FailLater();
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
};

TEST(Tasks, ATaskAnswersAfterRealMillisecondsAndCarriesItsError) {
    Engine engine;
    auto& user = engine.CreateObject("U").AddComponent<TaskUser>();
    user.StartCoroutine(user.Ask());
    Time::SetTimeScale(0);  // tasks of real milliseconds go on while the game is paused
    // 0.15 seconds is short of the 200 ms delay, and 0.25 is past it. The failing task then starts
    // and needs another 50 ms, so its error has arrived by 0.35.
    engine.RunFor(0.15);
    EXPECT_EQ(user.answer, 0);
    engine.RunFor(0.1);
    EXPECT_EQ(user.answer, 42);
    engine.RunFor(0.1);
    EXPECT_EQ(user.error, "no answer");
}

TEST(Tasks, AFailureNobodyObservesReachesTheLog) {
    // Declared outside the engine's scope so that it captures until the engine is gone, whichever
    // moment the error is reported at.
    LogCapture log;
    {
        Engine engine;
        { Task<int> ignored = FailLater(); }
        // Runs well past the 50 ms after which the task fails, although its handle was dropped at
        // once.
        engine.RunFor(0.2);
    }
    EXPECT_EQ(log.Count(LogLevel::Error, "no answer"), 1);
}

TEST(Tasks, CompletionSourceAndContinuation) {
    Engine engine;
    TaskCompletionSource<std::string> source;
    std::string seen;
    // The continuation runs inside SetResult itself: no frame is stepped between setting the
    // result and checking what was seen.
    source.task().ContinueWith([&](const Task<std::string>& t) { seen = t.Result(); });
    EXPECT_TRUE(seen.empty());
    source.SetResult(std::string("ready"));
    EXPECT_EQ(seen, "ready");
    EXPECT_TRUE(source.task().IsCompleted());
}

}  // namespace
