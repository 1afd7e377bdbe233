/*
 * Checks the engine's answer to how many real seconds may pass before its next timed change. A
 * table arranges one situation at a time in a fresh scene and compares the answer with seconds
 * worked out by hand: zero means the very next frame is needed, infinity that no timed change is
 * coming. A second test lets time pass and expects the remainder to shrink.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Routine.h"
#include "engine/Scheduler.h"
#include "engine/Tween.h"

using namespace engine;

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

// Supplies a routine for each kind of wait in the table. Nothing here sets flag, so Until keeps
// waiting for as long as its scene lives.
struct Waiter : Component {
    bool flag = false;
    Routine Seconds(double s) { co_await WaitForSeconds{s}; }
    Routine RealSeconds(double s) { co_await WaitForSecondsRealtime{s}; }
    Routine EveryFrame() {
        for (;;) co_await NextFrame{};
    }
    Routine Until() { co_await WaitUntil{[this] { return flag; }}; }
    // The outer routine has no time of its own; the 5 seconds must be found through the inner one
    // it waits for.
    Routine OnAnother() { co_await Seconds(5); }
};

// Having a Start is the point: added after the scene's first frame, it leaves a start pending,
// which makes the answer 0.
struct Starter : Component {
    bool started = false;
    void Start() override { started = true; }
};

// What a window at rest waits for: the seconds to the engine's next timed change, each kind of change alone
// in a scene that has run one frame.
TEST(NextChange, EachTimedChangeAnswersItsRealSeconds) {
    struct Case {
        std::string what;
        float timeScale;
        std::function<void(Engine&, Waiter&)> arrange;
        double expected;
    };
    // Game seconds become real ones when divided by the time scale: 2 at half speed is 4, a
    // tween's delay of 0.8 is 1.6, and at scale 0 they never pass. Real-time waits ignore the
    // scale. Of several changes the nearest counts, 1.5 before 3. A condition has no known moment,
    // so a fixed interval is answered for it.
    const std::vector<Case> cases = {
        {"nothing", 1, [](Engine&, Waiter&) {}, kNever},
        {"an invocation in 2 game seconds", 1, [](Engine&, Waiter& w) { w.Invoke("x", [] {}, 2); }, 2},
        {"the same at half speed", 0.5f, [](Engine&, Waiter& w) { w.Invoke("x", [] {}, 2); }, 4},
        {"the same with the clock stopped", 0, [](Engine&, Waiter& w) { w.Invoke("x", [] {}, 2); }, kNever},
        {"a cancelled invocation", 1, [](Engine&, Waiter& w) { w.Invoke("x", [] {}, 2); w.CancelInvoke("x"); }, kNever},
        {"the nearer of two", 1, [](Engine&, Waiter& w) { w.Invoke("x", [] {}, 3); w.StartCoroutine(w.Seconds(1.5)); }, 1.5},
        {"a routine's real seconds, clock stopped", 0, [](Engine&, Waiter& w) { w.StartCoroutine(w.RealSeconds(0.75)); }, 0.75},
        {"a routine waiting for another's end", 1, [](Engine&, Waiter& w) { w.StartCoroutine(w.OnAnother()); }, 5},
        {"a routine that runs every frame", 1, [](Engine&, Waiter& w) { w.StartCoroutine(w.EveryFrame()); }, 0},
        {"a routine looking at a condition", 1, [](Engine&, Waiter& w) { w.StartCoroutine(w.Until()); },
         Scheduler::kConditionRestSeconds},
        {"a delayed destroy", 1, [](Engine& e, Waiter& w) { e.Destroy(w.gameObject(), 0.25f); }, 0.25},
        {"a destroy at the frame's end", 1, [](Engine& e, Waiter& w) { e.Destroy(w.gameObject()); }, 0},
        {"a start to come", 1, [](Engine& e, Waiter&) { e.CreateObject("late").AddComponent<Starter>(); }, 0},
        {"a tween", 1, [](Engine&, Waiter& w) { DOScale(w.transform(), 2, 1); }, 0},
        {"a paused tween", 1, [](Engine&, Waiter& w) { DOScale(w.transform(), 2, 1).Pause(); }, kNever},
        {"a tween waiting out its delay", 1, [](Engine&, Waiter& w) { DOScale(w.transform(), 2, 1).SetDelay(0.8f); }, 0.8},
        {"the same at half speed", 0.5f, [](Engine&, Waiter& w) { DOScale(w.transform(), 2, 1).SetDelay(0.8f); }, 1.6},
        {"a tween on the stopped game clock", 0, [](Engine&, Waiter& w) { DOScale(w.transform(), 2, 1); }, kNever},
        {"a tween on real seconds, game clock stopped", 0,
         [](Engine&, Waiter& w) { DOScale(w.transform(), 2, 1).SetUpdate(true); }, 0},
    };
    for (const Case& c : cases) {
        Engine engine;
        Waiter& waiter = engine.CreateObject("waiter").AddComponent<Waiter>();
        // The scene gets its first frame before anything is arranged, so the answer reflects the
        // arranged change and not the scene's own beginning.
        engine.Step();  // started
        engine.clock().timeScale = c.timeScale;
        c.arrange(engine, waiter);
        const double answer = engine.SecondsToNextChange();
        // Infinity needs its own branch: the difference of two infinities is not a number, and a
        // comparison within a tolerance would fail even when the answer is right.
        if (std::isinf(c.expected)) {
            EXPECT_TRUE(std::isinf(answer)) << c.what << ": " << answer;
        } else {
            EXPECT_NEAR(answer, c.expected, 1e-6) << c.what;
        }
        engine.Clear();
    }
}

// The seconds count from the frame that asks: after time has passed, less is left.
TEST(NextChange, CountsFromTheLastFrame) {
    Engine engine;
    Waiter& waiter = engine.CreateObject("waiter").AddComponent<Waiter>();
    engine.Step();
    waiter.Invoke("x", [] {}, 1);
    engine.Step(0.4);
    EXPECT_NEAR(engine.SecondsToNextChange(), 0.6, 1e-6);
    // 0.4 and 0.6 make up the full second, so the invocation falls due in this step and leaves
    // nothing pending.
    engine.Step(0.6);
    EXPECT_TRUE(std::isinf(engine.SecondsToNextChange())) << "the invocation ran";
}

}  // namespace
