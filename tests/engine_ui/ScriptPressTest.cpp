/*
 * These tests run timed input scripts through the headless backend: LoadScript checks the text
 * first, then the attached engine plays each line as its clock reaches it. A malformed line fails
 * at loading, while a press that cannot be carried out only logs a warning during the run.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "tests/engine_ui/UiFixture.h"

namespace {

class ScriptPressTest : public UiFixture {};

TEST_F(ScriptPressTest, APressTapsTheNamedButtonOrSaysWhyItCannot) {
    MakeButton("Go", root, {540, 960}, {300, 150});
    MakeButton("Hidden", root, {540, 400}, {300, 150}).gameObject().SetActive(false);
    engine::HeadlessBackend backend;
    engine.SetBackend(&backend);
    engine::LogCapture log;
    // LoadScript returns an error or nothing, so false means the script was accepted.
    ASSERT_FALSE(backend.LoadScript("0.1 press Go\n0.3 press Hidden\n0.5 press Nothing\n"));
    engine.RunFor(1);
    EXPECT_EQ(clicks["Go"], 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "script: press Hidden: 'Hidden' is inactive"), 1) << log.Dump();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "script: press Nothing: no object named 'Nothing'"), 1) << log.Dump();
    // The engine belongs to the fixture and outlives the local backend, so it must let go of it
    // first.
    engine.SetBackend(nullptr);

    engine::HeadlessBackend bad;
    const auto error = bad.LoadScript("0.1 tap 1 1\n0.2 press\n");
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, "script line 2: bad arguments for 'press'");
}

// A wheel line turns the wheel over its point in the frame of its time; a line without its three numbers is
// an error naming it.
TEST_F(ScriptPressTest, AWheelLineTurnsTheWheelAtItsTime) {
    engine::HeadlessBackend backend;
    engine.SetBackend(&backend);
    ASSERT_FALSE(backend.LoadScript("0.5 wheel 100 200 -2.5\n"));
    double turnedAt = -1;
    engine::Vec2 turned, at;
    while (engine.clock().unscaledTime < 1) {
        engine.Step();
        // Each frame with a turn overwrites the last, so a delta that lingered would push turnedAt
        // beyond the one-frame tolerance below.
        if (engine.input().scrollDelta() != engine::Vec2{}) {
            turnedAt = engine.clock().unscaledTime;
            turned = engine.input().scrollDelta();
            at = engine.input().scrollPosition();
        }
    }
    EXPECT_NEAR(turnedAt, 0.5, 1.0 / 60 + 1e-6);
    // The script's third number is the vertical turn; the horizontal part stays 0.
    EXPECT_EQ(turned, (engine::Vec2{0, -2.5f}));
    EXPECT_EQ(at, (engine::Vec2{100, 200}));
    engine.SetBackend(nullptr);

    engine::HeadlessBackend bad;
    const auto error = bad.LoadScript("0.1 wheel 1 1\n");
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, "script line 1: bad arguments for 'wheel'");
}

}  // namespace
