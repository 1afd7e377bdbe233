#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/backend/core/HeldInput.h"

using namespace engine;

namespace {

// What a frame's game code reads: the first touch's phase, and the back key's edges.
struct Seen {
    int touches = 0;
    TouchPhase phase = TouchPhase::Began;
    bool backDown = false;
    bool backHeld = false;
    bool backUp = false;
};

class HeldInputTest : public ::testing::Test {
protected:
    // One frame: the backend's poll (what `feed` does between two frames), then the engine's step.
    Seen Frame(const std::function<void(Input&)>& feed = {}) {
        held.BeginPoll();
        if (feed) feed(engine.input());
        engine.Step();
        Seen seen;
        seen.touches = Input::touchCount();
        if (seen.touches > 0) seen.phase = Input::GetTouch(0).phase;
        seen.backDown = Input::GetKeyDown(KeyCode::Escape);
        seen.backHeld = Input::GetKey(KeyCode::Escape);
        seen.backUp = Input::GetKeyUp(KeyCode::Escape);
        return seen;
    }
    Engine engine;
    HeldInput held;
    const Vec2 at{100, 200};
};

TEST_F(HeldInputTest, APressAndItsReleaseBetweenTwoFramesIsStillThatFramesPressAndEndsAFrameLater) {
    // A finger down and up before the frame: the frame sees it begin, the next one sees it end.
    Seen first = Frame([&](Input& input) {
        held.Down(input, 0, at);
        held.Up(input, 0, at + Vec2{3, 0});
    });
    ASSERT_EQ(first.touches, 1);
    EXPECT_EQ(first.phase, TouchPhase::Began);
    Seen second = Frame();
    ASSERT_EQ(second.touches, 1);
    EXPECT_EQ(second.phase, TouchPhase::Ended);
    EXPECT_EQ(Frame().touches, 0);

    // The back key down and up before the frame: one press, let go at the next.
    first = Frame([&](Input& input) {
        held.Key(input, KeyCode::Escape, true);
        held.Key(input, KeyCode::Escape, false);
    });
    EXPECT_TRUE(first.backDown);
    second = Frame();
    EXPECT_FALSE(second.backDown);
    EXPECT_TRUE(second.backUp);
}

TEST_F(HeldInputTest, AKeyHeldIsPressedOnceAndAReleaseWithoutAPressIsNothing) {
    EXPECT_FALSE(Frame([&](Input& input) { held.Key(input, KeyCode::Escape, false); }).backUp);
    EXPECT_TRUE(Frame([&](Input& input) { held.Key(input, KeyCode::Escape, true); }).backDown);
    // The system's repeats of a held key.
    const Seen repeated = Frame([&](Input& input) { held.Key(input, KeyCode::Escape, true); });
    EXPECT_FALSE(repeated.backDown);
    EXPECT_TRUE(repeated.backHeld);
    EXPECT_TRUE(Frame([&](Input& input) { held.Key(input, KeyCode::Escape, false); }).backUp);
    // Up with no finger down (a release after the window let it go).
    EXPECT_EQ(Frame([&](Input& input) { held.Up(input, 0, at); }).touches, 0);
}

TEST_F(HeldInputTest, WhatIsHeldWhenTheApplicationGoesAwayIsLetGoWhereItLastWas) {
    Frame([&](Input& input) {
        held.finger(3).id = 77;
        held.Down(input, 3, at);
        held.Key(input, KeyCode::Escape, true);
    });
    Frame([&](Input& input) { held.Move(input, 3, at + Vec2{10, 0}); });
    EXPECT_EQ(held.SlotOf(77), 3);
    EXPECT_EQ(held.SlotOf(77, 4), -1);
    EXPECT_TRUE(held.AnyDown());

    const Seen released = Frame([&](Input& input) { held.ReleaseHeld(input); });
    ASSERT_EQ(released.touches, 1);
    EXPECT_EQ(released.phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position.x, at.x + 10);
    EXPECT_TRUE(released.backUp);
    EXPECT_FALSE(held.AnyDown());
    EXPECT_EQ(held.SlotOf(77), -1);
    // Nothing is let go twice.
    const Seen again = Frame([&](Input& input) { held.ReleaseHeld(input); });
    EXPECT_EQ(again.touches, 0);
    EXPECT_FALSE(again.backUp);
}

}  // namespace
