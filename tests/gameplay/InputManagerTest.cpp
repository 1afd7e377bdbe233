/*
 * Checks the touch gate against simulated time. The fixture puts an event system and the gate on
 * an engine; a test then asks or closes the gate and moves the clock with RunFor. The outcome is
 * read from the static isTouchAvailable and the event system's enabled state. The static flag
 * outlives a test, so it is set back to open before and after.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "gameplay/InputManager.h"

namespace {

class InputManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        InputManager::isTouchAvailable = true;
        // Created before the gate, which is expected to hold this event system without a frame
        // having run.
        events = &engine.CreateObject("EventSystem").AddComponent<engine::EventSystem>();
        gate = &engine.CreateObject("InputManager").AddComponent<InputManager>();
    }
    void TearDown() override {
        engine.Clear();
        InputManager::isTouchAvailable = true;
    }
    engine::Engine engine;
    engine::EventSystem* events = nullptr;
    InputManager* gate = nullptr;
};

TEST_F(InputManagerTest, CreationSwitchesMultiTouchOffAndFindsTheDispatcher) {
    EXPECT_FALSE(engine::Input::multiTouchEnabled());
    EXPECT_EQ(gate->eventSystem, events);
    EXPECT_EQ(InputManager::Instance(), gate);
}

TEST_F(InputManagerTest, AcceptedPressClosesTheGateForAQuarterSecond) {
    EXPECT_TRUE(gate->canInput(0.25f, true));
    EXPECT_FALSE(InputManager::isTouchAvailable);
    EXPECT_FALSE(events->enabled()) << "UI dispatch is off while closed";
    engine.RunFor(0.1);
    EXPECT_FALSE(gate->canInput(0.25f, true)) << "a second press within 0.25 s is ignored";
    engine.RunFor(0.1);
    EXPECT_FALSE(InputManager::isTouchAvailable) << "the ignored press did not restart the wait";
    // Now 0.27 s after the accepted press. Had the refused press at 0.1 s begun its own wait, the
    // gate would stay closed until 0.35 s.
    engine.RunFor(0.07);
    EXPECT_TRUE(InputManager::isTouchAvailable);
    EXPECT_TRUE(events->enabled());
    EXPECT_TRUE(gate->canInput(0.25f, true));
}

TEST_F(InputManagerTest, AskingWithoutClosingOnlyReports) {
    EXPECT_TRUE(gate->canInput(1, false));
    EXPECT_TRUE(gate->canInput(1, false));
    EXPECT_TRUE(InputManager::isTouchAvailable);
    EXPECT_TRUE(events->enabled());
    gate->DisableTouch();
    EXPECT_FALSE(gate->canInput(1, false));
    EXPECT_FALSE(gate->canInput(1, true));
}

TEST_F(InputManagerTest, NewClosingRestartsTheWait) {
    ASSERT_TRUE(gate->canInput(0.25f, true));
    engine.RunFor(0.2);
    gate->DisableTouchForDelay(0.25f);
    // The clock stands at 0.35 s: past the first wait's end at 0.25 s, short of the second's at
    // 0.2 + 0.25 = 0.45 s.
    engine.RunFor(0.15);
    EXPECT_FALSE(InputManager::isTouchAvailable) << "the first wait no longer opens it";
    engine.RunFor(0.12);
    EXPECT_TRUE(InputManager::isTouchAvailable);
}

TEST_F(InputManagerTest, DisabledTouchStaysClosedUntilEnabled) {
    ASSERT_TRUE(gate->canInput(0.25f, true));
    gate->DisableTouch();  // a press that closes the gate for good, with a reopening already under way
    engine.RunFor(2);
    EXPECT_FALSE(InputManager::isTouchAvailable);
    EXPECT_FALSE(events->enabled());
    gate->EnableTouch();
    EXPECT_TRUE(InputManager::isTouchAvailable);
    EXPECT_TRUE(events->enabled());
}

}  // namespace
