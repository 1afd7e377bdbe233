// The game at any window shape: the window keeps it to the portrait shapes its layout is made for (bars
// around beyond them), and at each of those every dialog and panel has all its buttons on screen; the
// layout rules run again when the window is resized.

#include <ostream>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/CanvasScaler.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "feedback/ScreenAspect.h"
#include "gameplay/PlayField.h"
#include "monetization/AppLovinAdManager.h"
#include "platform/admediation/AdMediation.h"
#include "scene/ConsentWindowBuilder.h"
#include "tests/scene/SceneFixture.h"

namespace {

struct WindowShape {
    int width, height;          // the window, in pixels
    engine::ScreenArea game;    // the part of it the game uses
    friend void PrintTo(const WindowShape& s, std::ostream* out) { *out << s.width << "x" << s.height; }
};

// The game's part of a window of this size, as the window backend keeps it.
engine::ScreenArea GameArea(int width, int height) {
    return engine::Screen::Fit(width, height, kSquarestPortraitAspect, kTallestPortraitAspect);
}

// Every active button of the scene (outside scroll lists, whose rows scroll into view) that is not wholly on
// screen, by name.
std::vector<std::string> ButtonsOffScreen(const engine::Engine& engine) {
    std::vector<std::string> off;
    const engine::Rect screen{0, 0, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
    for (engine::Button* button : engine.FindObjectsOfType<engine::Button>()) {
        if (!button->enabled() || button->gameObject().GetComponentInParent<engine::ScrollRect>()) continue;
        const engine::Rect r = engine::RectTransform::Of(button->gameObject()).screenRect();
        if (r.width <= 0 || r.height <= 0) continue;  // collapsed, as a pop-in's first frame
        constexpr float kSlack = 0.5f;
        if (r.x < screen.x - kSlack || r.y < screen.y - kSlack || r.xMax() > screen.xMax() + kSlack ||
            r.yMax() > screen.yMax() + kSlack)
            off.push_back(button->gameObject().name());
    }
    return off;
}

class WindowShapes : public SceneFixture, public ::testing::WithParamInterface<WindowShape> {
protected:
    WindowShapes() { answeredConsentBefore = false; }
    void Prepare() override {
        const engine::ScreenArea area = GameArea(GetParam().width, GetParam().height);
        engine::Screen::SetSize(area.width, area.height);
    }
    void TearDown() override {
        admediation::AdMediation::SetPlayerCloses(false);
        SceneFixture::TearDown();
    }
    // The buttons of what is open now, after its pop-in.
    void ExpectAllButtonsOnScreen(const char* what) {
        Settle();
        EXPECT_EQ(ButtonsOffScreen(engine()), std::vector<std::string>{}) << what;
    }
};

TEST_P(WindowShapes, TheWindowKeepsTheGameToAPortraitShapeItIsLaidOutFor) {
    const engine::ScreenArea area = GameArea(GetParam().width, GetParam().height);
    EXPECT_EQ(area, GetParam().game);
    const float aspect = static_cast<float>(area.height) / static_cast<float>(area.width);
    EXPECT_GE(aspect, kSquarestPortraitAspect - 0.01f);
    EXPECT_LE(aspect, kTallestPortraitAspect + 0.01f);
}

TEST_P(WindowShapes, ArrowsStandingInTheDiscStayInSight) {
    // Their reach from the disc's centre, every way round.
    const float reach = PlayField::arrowTipDistance + PlayField::arrowLength;
    const engine::Rect world = engine::Camera::main().worldRect();
    EXPECT_GE(world.xMax(), reach);
    EXPECT_LE(world.x, -reach);
    EXPECT_GE(world.yMax(), PlayField::discCenterY + reach);
}

TEST_P(WindowShapes, EveryDialogAndPanelHasAllItsButtonsOnScreen) {
    // A new player's first window, then home and its dialogs.
    ASSERT_TRUE(IsOpen(ConsentWindowBuilder::kWindowName));
    ExpectAllButtonsOnScreen("the consent window");
    ASSERT_NO_FATAL_FAILURE(AcceptConsentWindow());
    ExpectAllButtonsOnScreen("home");
    // The team's debug panel, where the build has it.
    if (!WhyNotPressable("BtnCheats")) {
        ASSERT_TRUE(Press("BtnCheats"));
        ExpectAllButtonsOnScreen("the debug panel");
        ASSERT_TRUE(Press("BtnCheats"));
        Settle();
    }
    ASSERT_TRUE(Press("BtnInfo")) << Press("BtnInfo").reason;
    ExpectAllButtonsOnScreen("the info screen");
    ASSERT_TRUE(Press("BtnManageData")) << Press("BtnManageData").reason;
    ExpectAllButtonsOnScreen("the consent setting");
    Back();
    Settle();
    // The ad network's debugger, where the build has it; and the consent platform's privacy options.
    if (!WhyNotPressable("BtnMediationDebugger")) {
        ASSERT_TRUE(Press("BtnMediationDebugger"));
        ASSERT_TRUE(RunUntil([&] { return !WhyNotPressable("BtnDebuggerClose"); }, 2));
        ExpectAllButtonsOnScreen("the mediation debugger");
        ASSERT_TRUE(Press("BtnDebuggerClose"));
        Settle();
    }
    bool closed = false;
    cmp::ConsentPlatform::ShowPrivacyOptionsForm([&](std::optional<cmp::FormError>) { closed = true; });
    ASSERT_TRUE(RunUntil([&] { return engine().Find(cmp::ConsentPlatform::kFormName) != nullptr; }, 2));
    ExpectAllButtonsOnScreen("the consent platform's form");
    Back();
    ASSERT_TRUE(RunUntil([&] { return closed; }, 2));
    Settle();
    Back();
    Settle();
    Back();
    ASSERT_TRUE(RunUntil([&] { return !WhyNotPressable("BtnNegative"); }, 2));
    ExpectAllButtonsOnScreen("the quit dialog");
    ASSERT_TRUE(Press("BtnPositive")) << Press("BtnPositive").reason;  // "No": stay
    Settle();
    ASSERT_TRUE(Press("BtnRemoveAds")) << Press("BtnRemoveAds").reason;
    ASSERT_TRUE(RunUntil([&] { return engine().Find("StoreDialog") != nullptr; }, 3));
    ExpectAllButtonsOnScreen("the store's window");
    Back();
    ASSERT_TRUE(RunUntil([&] { return engine().Find("StoreDialog") == nullptr; }, 3));
    // The message of the purchase that did not happen.
    ASSERT_TRUE(RunUntil([&] { return !WhyNotPressable("BtnConfirm"); }, 3));
    ExpectAllButtonsOnScreen("a message");
    ASSERT_TRUE(Press("BtnConfirm"));
    Settle();

    // Play, a strike with a rewarded ad ready: the rescue offer, then the fail screen.
    ASSERT_TRUE(RunUntil([&] { return scene.ads->IsRewardedAvailable(); }, 10));
    PlayFromHome(1);
    ExpectAllButtonsOnScreen("play");
    ASSERT_TRUE(Press("BtnSettings")) << Press("BtnSettings").reason;
    ExpectAllButtonsOnScreen("the settings panel");
    ASSERT_TRUE(Press("BtnSettingsResume")) << Press("BtnSettingsResume").reason;
    Settle();
    TapToThrow();
    RunFor(0.1);
    TapToThrow();
    ASSERT_TRUE(RunUntil([&] { return IsOpen("RescueScreen"); }, 2));
    ExpectAllButtonsOnScreen("the rescue offer");
    ASSERT_TRUE(Press("BtnRescue")) << Press("BtnRescue").reason;
    ASSERT_TRUE(RunUntil([] { return admediation::AdMediation::IsFullScreenAdShown(); }, 2));
    ASSERT_TRUE(RunUntil([&] { return !WhyNotPressable("BtnAdClose"); }, 5)) << *WhyNotPressable("BtnAdClose");
    ExpectAllButtonsOnScreen("a full-screen ad");
    ASSERT_TRUE(Press("BtnAdClose"));
    ASSERT_TRUE(RunUntil([&] { return IsOpen("LevelFail"); }, 3));
    ExpectAllButtonsOnScreen("the level failed");
}

TEST_P(WindowShapes, TheLevelCompleteScreenHasAllItsButtonsOnScreen) {
    ASSERT_NO_FATAL_FAILURE(AcceptConsentWindow());
    Settle();
    PlayFromHome(1);
    for (int i = 0; i < 8 && !IsOpen("LevelComplete"); ++i) {
        Throw();
        RunFor(0.5);
    }
    ASSERT_TRUE(RunUntil([&] { return IsOpen("LevelComplete"); }, 2));
    ExpectAllButtonsOnScreen("the level complete");
}

INSTANTIATE_TEST_SUITE_P(
        Windows, WindowShapes,
        ::testing::Values(WindowShape{540, 960, {0, 0, 540, 960}},       // the default window: all of it
                          WindowShape{960, 540, {277, 0, 405, 540}},     // landscape: a tablet's shape, bars beside
                          WindowShape{1200, 700, {337, 0, 525, 700}},
                          WindowShape{540, 1260, {0, 90, 540, 1080}},    // very tall: 2:1, bars above and below
                          WindowShape{2400, 1080, {795, 0, 810, 1080}},
                          WindowShape{1536, 2048, {0, 0, 1536, 2048}},   // the shapes the layout is made for
                          WindowShape{1080, 2160, {0, 0, 1080, 2160}}),
        [](const ::testing::TestParamInfo<WindowShape>& info) {
            return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
        });

// The layout rules decide again after a resize: the camera's view and the canvases' fit follow the shape.
class Resized : public SceneFixture {};

TEST_F(Resized, TheLayoutRulesRunAgainForTheNewShape) {
    ASSERT_FLOAT_EQ(engine::Camera::main().orthographicSize, 5.0f);
    ASSERT_FLOAT_EQ(scene.canvas.scaler->matchWidthOrHeight, 0.5f);
    const auto shape = [&](int w, int h) {
        engine::Screen::SetSize(w, h);
        Step();
    };
    shape(1080, 2160);
    EXPECT_FLOAT_EQ(engine::Camera::main().orthographicSize, 5.5f);
    EXPECT_FLOAT_EQ(scene.canvas.scaler->matchWidthOrHeight, 0.5f);
    shape(810, 1080);  // a landscape window's part
    EXPECT_FLOAT_EQ(engine::Camera::main().orthographicSize, 5.0f);
    EXPECT_FLOAT_EQ(scene.canvas.scaler->matchWidthOrHeight, 1.0f);
    shape(1080, 1920);
    EXPECT_FLOAT_EQ(engine::Camera::main().orthographicSize, 5.0f);
    EXPECT_FLOAT_EQ(scene.canvas.scaler->matchWidthOrHeight, 0.5f);
    // And play goes on at the new shape.
    shape(810, 1080);
    PlayFromHome(1);
    Throw();
    EXPECT_EQ(ArrowsInDisc(), 1);
}

}  // namespace
