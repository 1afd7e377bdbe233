/*
 * Checks the result and dialog screens as laid out and as spawned. The first test opens the
 * screens one at a time at several phone and tablet sizes, and requires each panel to fit and the
 * listed buttons to be pressable. The second registers the screen templates, spawns each through
 * the UIController and checks that a copy refers to its own widgets.
 */
#include "ResultsFixture.h"

#include "engine/CanvasScaler.h"
#include "engine/RectTransform.h"
#include "feedback/CanvasScaleHandler.h"
#include "screens/InfoScreen.h"
#include "screens/UIExtentions.h"

namespace results {
namespace {

class ScreenLayoutTest : public ResultsFixture {
protected:
    void ExpectPressable(std::initializer_list<engine::Button*> buttons) {
        for (engine::Button* b : buttons) {
            // Holds the reason a press would not get through, or nothing when the button can be
            // pressed; the reason goes into the failure message.
            const auto why = engine::UiTesting::WhyNotPressable(engine, *b);
            EXPECT_FALSE(why.has_value()) << b->gameObject().name() << ": " << why.value_or("");
        }
    }
    // The screen's panel lies inside the screen.
    void ExpectOnScreen(engine::GameObject* root) {
        // Needs a child named Panel under the root. The half pixel allowed on each side absorbs
        // rounding from canvas scaling.
        const engine::Rect panel = engine::RectTransform::Of(*root->Find("Panel")).screenRect();
        EXPECT_GE(panel.x, -0.5f) << root->name();
        EXPECT_GE(panel.y, -0.5f) << root->name();
        EXPECT_LE(panel.xMax(), static_cast<float>(engine::Screen::width()) + 0.5f) << root->name();
        EXPECT_LE(panel.yMax(), static_cast<float>(engine::Screen::height()) + 0.5f) << root->name();
    }
    void Open(engine::GameObject* root) {
        // Switches the screen on directly, past the game's usual flow, then runs one frame before
        // anything is measured.
        UIExtentions::Activate(root, false);
        engine.Step();
    }
    void Close(engine::GameObject* root) {
        UIExtentions::Deactivate(root, false);
        engine.Step();
    }
};

TEST_F(ScreenLayoutTest, EveryButtonReachableOnPhonesAndTablets) {
    const engine::Vec2 screens[] = {{1080, 1920}, {1080, 2400}, {1440, 3200}, {720, 1280}, {1536, 2048}, {1620, 2160}};
    for (const engine::Vec2 size : screens) {
        SCOPED_TRACE(std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)));
        engine::Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        // Put back for each size, because a tablet leaves it at 1; without this the second tablet
        // would pass even if its handler did nothing.
        canvas.scaler->matchWidthOrHeight = 0.5f;
        // The scene's scale handler on the root canvas, as it runs at start on this device.
        // (Each handler acts once, when created; one more per screen size.)
        canvas.root->AddComponent<CanvasScaleHandler>();

        Open(complete.root);
        ExpectOnScreen(complete.root);
        ExpectPressable({complete.btnNext, complete.btnSelectLevel});
        // Closed before the next screen opens, so that it cannot cover that screen's buttons.
        Close(complete.root);

        Open(fail.root);
        ExpectOnScreen(fail.root);
        ExpectPressable({fail.btnReplay, fail.btnHome, fail.btnSkip});
        Close(fail.root);

        Open(rescue.root);
        ExpectOnScreen(rescue.root);
        // The give-up button is left out because it is hidden for the offer's first second.
        ExpectPressable({rescue.btnRescue});
        Close(rescue.root);

        Open(info.root);
        ExpectOnScreen(info.root);
        ExpectPressable({info.btnClose, info.btnRestore, info.btnManageGDPRConsent});
        Close(info.root);
        // The limit lies between the shapes tested: 1920 / 1080 = 1.78 keeps 0.5, while 2048 /
        // 1536 = 1.33 must switch to 1.
        EXPECT_FLOAT_EQ(canvas.scaler->matchWidthOrHeight, size.y / size.x < 1.75f ? 1.0f : 0.5f);
    }
}

}  // namespace
}  // namespace results

namespace results {
namespace {

class ScreenTemplateTest : public ResultsFixture {};

TEST_F(ScreenTemplateTest, SpawnedScreensAreWiredCopiesUnderTheCanvas) {
    // Templates have to be registered before they can be looked up or spawned by name.
    ResultScreenBuilders::RegisterTemplates();
    DialogScreenBuilders::RegisterTemplates();
    for (const char* name : {"LevelComplete", "LevelFail", "RescueScreen", "CommonMessageScreen", "InfoScreen",
                             "ConsentSetting"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(engine::Resources::HasTemplate(std::string("Prefabs/UIScreens/") + name));
        engine::GameObject* copy = ui->SpawnUIScreen(name);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->name(), name);
        EXPECT_EQ(copy->parent(), canvas.root);
        EXPECT_TRUE(copy->activeSelf());
        EXPECT_EQ(Stack().back(), name);
        // Each copy is closed again, so the next one spawns without it open.
        UIExtentions::Deactivate(copy, false);
    }
    // A copy's screen is wired to its own widgets, not to the scene's screen.
    engine::GameObject* copy = ui->SpawnUIScreen("LevelFail");
    auto* screen = copy->GetComponent<LevelFail>();
    ASSERT_NE(screen, nullptr);
    // A null here would also pass the inequality below, and the last check dereferences it.
    ASSERT_NE(screen->txtLevel, nullptr);
    EXPECT_NE(screen->txtLevel, fail.txtLevel);
    EXPECT_EQ(&screen->txtLevel->gameObject().transform(), copy->transform().Find("Panel/TxtLevel"));
}

}  // namespace
}  // namespace results
