#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "engine/RectMask2D.h"
#include "engine/ScrollRect.h"
#include "engine/Time.h"
#include "engine/UiTesting.h"

using namespace engine;

namespace {

// A 1000 x 1000 viewport in the middle of the screen (y 460..1460) over a 5000-unit column of rows; the
// content starts with its top at the viewport's top and scrolls up to 4000 units.
class ScrollTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        GameObject& view = Box("LevelScroll", root, {0, 0}, {1000, 1000});
        view.AddComponent<Image>();  // something to catch drags between the rows
        view.AddComponent<RectMask2D>();
        scroll = &view.AddComponent<ScrollRect>();
        GameObject& c = engine.CreateObject("Content", &view);
        content = &RectTransform::Of(c);
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        content->anchoredPosition = {0, 0};
        content->sizeDelta = {0, 5000};
        scroll->content = content;
        scroll->horizontal = false;
        for (int row = 0; row < 20; ++row) {
            Button& b = MakeButton("Level-" + std::to_string(row + 1), &c, {0, -125.0f - 250.0f * row}, {400, 200});
            RectTransform::Of(b.gameObject()).anchorMin = RectTransform::Of(b.gameObject()).anchorMax = {0.5f, 1};
        }
    }
    float y() const { return content->anchoredPosition.y; }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(ScrollTest, DragMovesTheContentAndClicksNothing) {
    // Level-2's row sits at screen y 1460 - 375 = 1085; drag up from it by 400 pixels in 10 frames.
    UiTesting::Drag(engine, {540, 1085}, {540, 1485}, 10);
    // The content follows the finger from where the drag began (after the first 40-pixel step), and inertia
    // carries it a little further in the frame the finger lifts.
    EXPECT_GE(y(), 360 - 1e-3f);
    EXPECT_LT(y(), 400);
    EXPECT_EQ(Clicks("Level-2"), 0) << "a drag is not a press";
    EXPECT_FALSE(engine.Find("Level-2")->GetComponent<Button>()->pressed());
    EXPECT_FALSE(scroll->dragging());
}

TEST_F(ScrollTest, InertiaCarriesOnAndDecays) {
    UiTesting::Drag(engine, {540, 700}, {540, 1300}, 10);
    const float v0 = scroll->velocity().y;
    ASSERT_GT(v0, 1000) << "a quick flick leaves speed";
    float last = y();
    float lastSpeed = v0;
    for (int frame = 0; frame < 60; ++frame) {
        engine.Step();
        EXPECT_GE(y(), last) << "keeps moving the same way";
        EXPECT_LE(scroll->velocity().y, lastSpeed) << "never speeds up";
        last = y();
        lastSpeed = scroll->velocity().y;
    }
    // One second keeps the deceleration rate's share of the speed.
    EXPECT_NEAR(scroll->velocity().y / v0, scroll->decelerationRate, 0.01f);
    engine.RunFor(6);
    EXPECT_EQ(scroll->velocity().y, 0) << "comes to rest";
    const float rest = y();
    engine.StepFrames(10);
    EXPECT_EQ(y(), rest);
    EXPECT_LE(rest, 4000);

    // A finger on a moving list stops it.
    content->anchoredPosition = {0, 0};
    UiTesting::Drag(engine, {540, 700}, {540, 1300}, 10);
    ASSERT_GT(scroll->velocity().y, 0);
    engine.input().FeedFinger(0, {540, 900}, true);
    engine.Step();
    const float held = y();
    EXPECT_EQ(scroll->velocity().y, 0);
    engine.StepFrames(5);
    EXPECT_EQ(y(), held);
    engine.input().FeedFinger(0, {540, 900}, false);
    engine.Step();
}

TEST_F(ScrollTest, InertiaRunsOnRealSecondsWhileTheGameClockStands) {
    Time::SetTimeScale(0);
    UiTesting::Drag(engine, {540, 700}, {540, 1300}, 10);
    const float after = y();
    engine.StepFrames(10);
    EXPECT_GT(y(), after);
    Time::SetTimeScale(1);
}

TEST_F(ScrollTest, PulledPastTheEndItSpringsBack) {
    UiTesting::Drag(engine, {540, 1300}, {540, 700}, 10, 0, false);  // down past the top end, still held
    EXPECT_LT(y(), 0);
    EXPECT_GT(y(), -560) << "pulling past the end meets resistance";
    engine.input().FeedFinger(0, {540, 700}, false);
    engine.RunFor(1);
    EXPECT_NEAR(y(), 0, 0.5f);

    scroll->movementType = ScrollRect::MovementType::Clamped;
    UiTesting::Drag(engine, {540, 1300}, {540, 700}, 10);
    EXPECT_NEAR(y(), 0, 0.01f) << "clamped content never leaves its bounds";
}

TEST_F(ScrollTest, SwitchedOffItIgnoresDragsAndKeepsWhereCodePutsIt) {
    scroll->SetEnabled(false);
    content->anchoredPosition = {0, 1200};  // scroll by code to a row
    UiTesting::Drag(engine, {540, 700}, {540, 1300}, 10);
    EXPECT_EQ(y(), 1200);
    engine.RunFor(1);
    EXPECT_EQ(y(), 1200);

    // With scrolling off a press that wanders on the same button is still a click.
    const Vec2 level6 = Centre(*engine.Find("Level-6"));
    engine.input().FeedFinger(0, level6, true);
    engine.Step();
    engine.input().FeedFinger(0, level6 + Vec2{0, 50}, true);
    engine.Step();
    engine.input().FeedFinger(0, level6 + Vec2{0, 50}, false);
    engine.Step();
    EXPECT_EQ(Clicks("Level-6"), 1);

    scroll->SetEnabled(true);
    engine.StepFrames(3);
    EXPECT_EQ(y(), 1200) << "a position inside the bounds stays when scrolling comes on";
    EXPECT_TRUE(UiTesting::Press(engine, "Level-7"));
    EXPECT_EQ(Clicks("Level-7"), 1);
}

TEST_F(ScrollTest, NormalizedPositionSpansTheHiddenLength) {
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f) << "at the top";
    content->anchoredPosition = {0, 4000};
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
    scroll->SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(y(), 3000, 0.05f);
    float reported = -1;
    scroll->onValueChanged.AddListener([&](Vec2 v) { reported = v.y; });
    content->anchoredPosition = {0, 2000};
    engine.Step();
    EXPECT_NEAR(reported, 0.5f, 1e-4f);
}

TEST_F(ScrollTest, RowsScrolledOutOfViewCannotBePressed) {
    // Level-5's row is below the viewport until the content moves up.
    EXPECT_FALSE(UiTesting::Press(engine, "Level-5"));
    content->anchoredPosition = {0, 1000};
    EXPECT_TRUE(UiTesting::Press(engine, "Level-5"));
    EXPECT_FALSE(UiTesting::Press(engine, "Level-1")) << "now above the viewport";
}

}  // namespace
