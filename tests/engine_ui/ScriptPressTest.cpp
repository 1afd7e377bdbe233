/*
 * Runs timed text scripts through the headless backend and checks that a press by name reaches the
 * button, that a press which cannot land leaves a warning with its reason, and that a malformed
 * line is refused when the script is loaded.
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
    // LoadScript returns an error when it fails, so an empty result means the script was accepted.
    ASSERT_FALSE(backend.LoadScript("0.1 press Go\n0.3 press Hidden\n0.5 press Nothing\n"));
    // The last command is due at 0.5 seconds, so one second runs all three.
    engine.RunFor(1);
    EXPECT_EQ(clicks["Go"], 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "script: press Hidden: 'Hidden' is inactive"), 1) << log.Dump();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "script: press Nothing: no object named 'Nothing'"), 1) << log.Dump();
    // The backend is a local of this test while the engine belongs to the fixture and outlives it,
    // so it is detached first.
    engine.SetBackend(nullptr);

    engine::HeadlessBackend bad;
    const auto error = bad.LoadScript("0.1 tap 1 1\n0.2 press\n");
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, "script line 2: bad arguments for 'press'");
}

}  // namespace
