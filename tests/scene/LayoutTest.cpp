#include <string>

#include "engine/Button.h"
#include "engine/CanvasScaler.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "gameplay/PlayField.h"
#include "screens/TopPanel.h"
#include "tests/scene/SceneFixture.h"

namespace {

struct Display {
    int width, height;
    float orthographicSize;  // the world's view
    float match;             // the canvas scaler's width/height match
};

// The scene on displays of other shapes than the reference one.
class Layout : public SceneFixture, public ::testing::WithParamInterface<Display> {
protected:
    void Prepare() override { engine::Screen::SetSize(GetParam().width, GetParam().height); }
};

TEST_P(Layout, CameraAndCanvasFitTheDisplay) {
    EXPECT_FLOAT_EQ(engine::Camera::main().orthographicSize, GetParam().orthographicSize);
    EXPECT_FLOAT_EQ(scene.canvas.scaler->matchWidthOrHeight, GetParam().match);
    // Whatever the shape, the way into play works.
    PlayFromHome(1);
    Throw();
    EXPECT_EQ(ArrowsInDisc(), 1);
}

TEST_P(Layout, TapHintSitsBetweenTheBowAndTheWaitingArrow) {
    PlayFromHome(1);
    ASSERT_TRUE(scene.hud.txtTapToPlay->enabled());
    const engine::Rect hint = engine::RectTransform::Of(scene.hud.txtTapToPlay->gameObject()).screenRect();
    const engine::Camera& camera = engine::Camera::main();
    // The bow's lowest point is its grip; the arrow waiting below shows its head.
    const float grip = camera.WorldToScreenPoint({0, PlayField::bowY}).y;
    const float waitingHead =
        camera.WorldToScreenPoint({0, PlayField::arrowPoolY + PlayField::upcomingArrowLocalY - PlayField::arrowTipDistance}).y;
    EXPECT_LT(hint.yMax(), grip);
    EXPECT_GT(hint.y, waitingHead);
}

TEST_P(Layout, LevelTitleStaysAboveTheArrowsAndBesideTheBarsButtons) {
    PlayFromHome(1);
    const engine::Rect title = engine::RectTransform::Of(scene.hud.txtCurrentLevel->gameObject()).screenRect();
    // Arrows standing at the top of the disc reach this high.
    const float reach = engine::Camera::main()
                            .WorldToScreenPoint({0, PlayField::discCenterY + PlayField::arrowTipDistance + PlayField::arrowLength})
                            .y;
    EXPECT_GE(title.y, reach - 0.5f);
    for (engine::Button* button : {scene.hud.btnBack, scene.hud.btnShop, scene.hud.btnSettings}) {
        const engine::Rect face = engine::RectTransform::Of(button->gameObject()).screenRect();
        EXPECT_TRUE(title.xMax() <= face.x + 0.5f || title.x >= face.xMax() - 0.5f) << button->gameObject().name();
    }
}

// The level list's scrolling area ends above the banner: scrolled to its end, the last row is in full view.
TEST_P(Layout, TheLevelListEndsAboveTheBanner) {
    ASSERT_TRUE(RunUntil([&] {
        GameObject* strip = engine().Find("BannerStrip");
        return strip && strip->activeInHierarchy();
    }, 15)) << "the ad network shows its banner";
    const engine::Rect banner = engine::RectTransform::Of(*engine().Find("BannerStrip")).screenRect();
    ASSERT_TRUE(Press("BtnPlay"));
    Settle();
    const engine::Rect list = engine::RectTransform::Of(scene.levelSelect.scroll->gameObject()).screenRect();
    EXPECT_GE(list.y, banner.yMax() - 0.5f);

    engine::RectTransform& content = *scene.levelSelect.content;
    content.anchoredPosition = {0, content.rect().height - scene.levelSelect.viewport->rect().height};
    const engine::Rect last = engine::RectTransform::Of(*engine().Find("Level-240")).screenRect();
    EXPECT_GE(last.y, banner.yMax() - 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Displays, Layout,
                         ::testing::Values(Display{1080, 1920, 5.0f, 0.5f},  // the reference
                                           Display{1080, 2160, 5.5f, 0.5f},  // tall: more world shows
                                           Display{1536, 2048, 5.0f, 1.0f}   // wide: the layout fits its height
                                           ),
                         [](const ::testing::TestParamInfo<Display>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// A display with a notch: the safe area stops 100 pixels below the top edge.
class NotchedDisplay : public SceneFixture {
protected:
    void Prepare() override { engine::Screen::SetSafeArea({0, 0, 1080, 1820}); }
    static float Top(GameObject& element) { return engine::RectTransform::Of(element).offsetMax().y; }
};

TEST_F(NotchedDisplay, HeadsOfTheScreensMoveBelowTheInset) {
    EXPECT_FLOAT_EQ(Top(scene.home.btnInfo->gameObject()), -40 - GameScene::kTopInset);
    PlayFromHome(1);
    EXPECT_FLOAT_EQ(Top(scene.hud.topPanel->gameObject()), -GameScene::kTopInset);
    Settle();
    // Still within reach, and still working.
    ASSERT_TRUE(Press("BtnBack")) << Press("BtnBack").reason;
    Settle();
    EXPECT_EQ(Stack(), Names({"HomeScreen", "LevelSelectScreen"}));
    GameObject* header = scene.levelSelect.root->Find("Header");
    ASSERT_NE(header, nullptr);
    EXPECT_FLOAT_EQ(Top(*header), -GameScene::kTopInset);
    EXPECT_FLOAT_EQ(Top(scene.levelSelect.scroll->gameObject()),
                    -ScreenBuilders::kHeaderHeight - GameScene::kTopInset);
}

// A player who bought the removal of ads: home's row keeps the two toggles centred, as the full row is.
class AdFreeHome : public SceneFixture {
protected:
    void Prepare() override { prefs.SetInt("isUserAdFree", 1); }
};

TEST_F(AdFreeHome, TheTogglesCloseUpInTheMiddleOfTheRow) {
    ASSERT_TRUE(IsOpen("HomeScreen"));
    ASSERT_FALSE(scene.home.btnRemoveAds->gameObject().activeSelf());
    const engine::Rect sound = engine::RectTransform::Of(scene.home.btnSound->gameObject()).screenRect();
    const engine::Rect haptic = engine::RectTransform::Of(scene.home.btnHaptic->gameObject()).screenRect();
    const float middle = static_cast<float>(engine::Screen::width()) / 2;
    EXPECT_NEAR(middle - sound.xMax(), haptic.x - middle, 0.5f);
    EXPECT_GT(haptic.x, middle);
    // Still pressable where they are drawn.
    EXPECT_FALSE(WhyNotPressable("BtnSound").has_value());
    EXPECT_FALSE(WhyNotPressable("BtnHaptic").has_value());
}

TEST_F(AdFreeHome, TheLevelListReachesTheBottomWithoutABanner) {
    ASSERT_TRUE(Press("BtnPlay"));
    Settle();
    EXPECT_FLOAT_EQ(engine::RectTransform::Of(scene.levelSelect.scroll->gameObject()).screenRect().y, 0);
}

using PlainDisplay = SceneFixture;

TEST_F(PlainDisplay, HeadsStayAtTheTop) {
    PlayFromHome(1);
    EXPECT_FLOAT_EQ(engine::RectTransform::Of(scene.hud.topPanel->gameObject()).offsetMax().y, 0);
    EXPECT_FLOAT_EQ(engine::RectTransform::Of(scene.home.btnInfo->gameObject()).offsetMax().y, -40);
}

// Once ads are removed the info screen's restore button goes, and what was below it takes its place.
TEST_F(PlainDisplay, InfoClosesTheGapOfTheHiddenRestoreButton) {
    ASSERT_TRUE(Press("BtnInfo"));
    Settle();
    const auto rectOf = [](const engine::Button* button) {
        return engine::RectTransform::Of(button->gameObject()).screenRect();
    };
    GameObject* panel = scene.info.root->Find("Panel");
    ASSERT_NE(panel, nullptr);
    const engine::Rect restore = rectOf(scene.info.btnRestore);
    const engine::Rect manage = rectOf(scene.info.btnManageGDPRConsent);
    const engine::Rect before = engine::RectTransform::Of(*panel).screenRect();

    ProfileManager::Instance()->SetAppAsAdFree();
    Step();
    ASSERT_FALSE(scene.info.btnRestore->gameObject().activeSelf());
    const engine::Rect moved = rectOf(scene.info.btnManageGDPRConsent);
    const engine::Rect after = engine::RectTransform::Of(*panel).screenRect();
    // The same distance below the panel's top as the restore button was, and the same margin below.
    EXPECT_NEAR(after.yMax() - moved.yMax(), before.yMax() - restore.yMax(), 0.5f);
    EXPECT_NEAR(moved.y - after.y, manage.y - before.y, 0.5f);
    EXPECT_LT(after.height, before.height - restore.height);
    EXPECT_FALSE(WhyNotPressable("BtnManageData").has_value());
    EXPECT_FALSE(WhyNotPressable("BtnClose").has_value());
}

}  // namespace
