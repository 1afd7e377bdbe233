// An answer from outside the frame loop lands on the frame its latency sets in a replayable run, however late
// its worker is, and never holds up a frame in a live one.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "platform/sdkcore/Answers.h"
#include "platform/sdkcore/Callbacks.h"

namespace {

using namespace std::chrono_literals;

struct Worker {
    std::atomic<bool> done{false};
    std::thread thread;
    // Done after `late` of real time; the frame loop does not know when.
    explicit Worker(std::chrono::milliseconds late) : thread([this, late] {
        std::this_thread::sleep_for(late);
        done.store(true);
    }) {}
    ~Worker() { thread.join(); }
};

class AnswersTest : public ::testing::Test {
protected:
    void TearDown() override { sdk::Answers::SetReplayable(true); }
    engine::Engine engine;
};

TEST_F(AnswersTest, AReplayableRunTakesEachAnswerOnItsDueFrameWhetherTheWorkerIsEarlyOrLate) {
    // 0.5 s of frames at the headless 1/60 s: due on frame 30 after the asking frame, every time.
    for (const auto late : {0ms, 150ms}) {
        SCOPED_TRACE(late.count());
        Worker worker(late);
        if (late == 0ms) std::this_thread::sleep_for(20ms);  // surely done long before it is due
        engine.Step();
        const std::int64_t asked = engine::Time::frameCount();
        std::int64_t landed = -1;
        bool wasAnswered = false;
        sdk::Answers::Hand(0.5, [&] { return worker.done.load(); }, [&](bool answered) {
            landed = engine::Time::frameCount();
            wasAnswered = answered;
        }, "test answer");
        // The frames before it go by at once, whatever the worker does.
        while (landed < 0 && engine::Time::frameCount() < asked + 100) engine.Step();
        EXPECT_EQ(landed, asked + 30);
        EXPECT_TRUE(wasAnswered);
    }
}

TEST_F(AnswersTest, AReplayableRunHandsOverAWorkerThatOutlivesItsPatienceAsNotAnswered) {
    auto never = std::make_shared<std::atomic<bool>>(false);
    engine::LogCapture log;
    int calls = 0;
    bool wasAnswered = true;
    sdk::Answers::Hand(0.1, [never] { return never->load(); }, [&](bool answered) {
        ++calls;
        wasAnswered = answered;
    }, "stuck worker", 0.05);
    engine.RunFor(0.2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(wasAnswered);
    EXPECT_TRUE(log.Contains("stuck worker: no answer within")) << log.Dump();
}

TEST_F(AnswersTest, ALiveRunTakesTheAnswerAtTheFirstFrameAfterItIsDueAndDoneWithoutWaiting) {
    sdk::Answers::SetReplayable(false);
    std::atomic<bool> done{false};
    int calls = 0;
    sdk::Answers::Hand(0.2, [&] { return done.load(); }, [&](bool answered) {
        ++calls;
        EXPECT_TRUE(answered);
    }, "live answer");
    engine.RunFor(0.5);  // due long ago; the worker is not done, and no frame waited for it
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(sdk::Callbacks::pending(), 1);
    done = true;
    engine.Step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sdk::Callbacks::pending(), 0);
}

}  // namespace
