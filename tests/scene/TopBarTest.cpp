// What a tap during play lands on: the top bar's buttons, the banner, a dialog over the field are theirs and
// throw nothing; the shop sells the removal of ads; the gear's panel switches sound and haptics over a level
// that waits for it.

#include <functional>
#include <string>

#include "engine/Button.h"
#include "engine/Paths.h"
#include "engine/Transform.h"
#include "platform/admediation/AdMediation.h"
#include "platform/purchasing/Store.h"
#include "screens/SettingsPanel.h"
#include "screens/TopPanel.h"
#include "tests/engine_io/TempDir.h"
#include "tests/scene/SceneFixture.h"

namespace {

using purchasing::Store;

class TopBar : public SceneFixture {
protected:
    void BeforeLaunch() override {
        engine::SetDataDirectory(data.path());
        Store::SetDirectory(storeDir.path());
    }
    void TearDown() override {
        SceneFixture::TearDown();
        engine::SetDataDirectory({});
    }

    int Throws() const { return Played("ArrowShot"); }
    float DiscAngle() const { return scene.playField.dotRotator->transform().localRotation; }
    SettingsPanel& Settings() const { return *scene.hud.settingsPanel; }
    bool BannerUp() {
        return RunUntil([] {
            GameObject* strip = engine::Engine::current().Find("BannerStrip");
            return strip && strip->activeInHierarchy();
        }, 15);
    }
    void TapAt(std::string_view name) {
        std::string why;
        const std::optional<engine::Vec2> at = engine::UiTesting::PressPoint(engine(), name, &why);
        ASSERT_TRUE(at) << name << ": " << why;
        Tap(*at);
    }

    TempDir data;
    TempDir storeDir;
};

// Each thing drawn over the field, how to bring it up, and what its tap did instead of a throw.
struct Target {
    const char* name;                       // the control tapped; none: the middle of the screen
    std::function<void(TopBar&)> bringUp;  // before the tap; may be empty
    std::function<bool()> tookTheTap;
};

void PrintTo(const Target& target, std::ostream* os) { *os << target.name; }

class TapLandsOn : public TopBar, public testing::WithParamInterface<Target> {};

TEST_P(TapLandsOn, ItAndNoThrow) {
    const Target& target = GetParam();
    ASSERT_TRUE(BannerUp()) << "the ad network shows its banner";
    PlayFromHome(1);
    if (target.bringUp) target.bringUp(*this);
    const int arrows = gamePlay().arrowRemaining;
    const int toThrow = scene.playField.bowControl->arrowsTobeThrown;
    if (std::string_view(target.name).starts_with("Btn") || std::string_view(target.name).starts_with("Banner"))
        TapAt(target.name);
    else
        TapToThrow();
    RunFor(0.5);
    EXPECT_EQ(Throws(), 0);
    EXPECT_EQ(scene.playField.bowControl->arrowsTobeThrown, toThrow);
    EXPECT_EQ(gamePlay().arrowRemaining, arrows);
    EXPECT_TRUE(RunUntil(target.tookTheTap, 2));
}

INSTANTIATE_TEST_SUITE_P(
    WhatIsDrawnOverTheField, TapLandsOn,
    testing::Values(
        Target{"BtnShop", {}, [] { return Store::dialogOpen() || Store::journal().Count("InitiatePurchase") > 0; }},
        Target{"BtnSettings", {}, [] { return engine::Engine::current().Find("SettingsPanel") != nullptr; }},
        Target{"BannerStrip", {},
               [] { return admediation::AdMediation::journal().Count("OnAdClicked") == 1; }},
        // A message over play: its backdrop, well away from its button, takes the tap.
        Target{"CommonMessageScreen", [](TopBar&) { UIController::Instance()->ShowMessage("Hello"); },
               [] { return engine::Engine::current().Find("CommonMessageScreen") != nullptr; }}),
    [](const testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

TEST_F(TopBar, ATapOnTheOpenFieldStillThrows) {
    PlayFromHome(1);
    Throw();
    EXPECT_EQ(Throws(), 1);
    EXPECT_EQ(ArrowsInDisc(), 1);
}

TEST_F(TopBar, ABannerClickIsTheNetworksAndTheAnalyticsSeeIt) {
    ASSERT_TRUE(BannerUp());
    ASSERT_TRUE(RunUntil([] { return admediation::AdMediation::journal().Count("OnAdLoaded") > 0; }, 5));
    TapAt("BannerStrip");
    Step();
    const auto clicks = admediation::AdMediation::journal().Calls("ClickAd");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0]["format"], "banner");
    EXPECT_EQ(clicks[0]["served"], true);
    // Told on a later frame, as the network's callbacks are.
    EXPECT_TRUE(RunUntil([] { return admediation::AdMediation::journal().Count("OnAdClicked") == 1; }, 1));
    EXPECT_EQ(admediation::AdMediation::journal().Calls("OnAdClicked")[0]["format"], "banner");
}

TEST_F(TopBar, TheShopSellsTheRemovalOfAdsAndGoesOnceItIsBought) {
    ASSERT_TRUE(RunUntil([] { return Store::initialized(); }, 2));
    PlayFromHome(1);
    ASSERT_TRUE(Press("BtnShop")) << Press("BtnShop").reason;
    ASSERT_TRUE(RunUntil([] { return Store::dialogOpen(); }, 1)) << "no store window";
    ASSERT_TRUE(RunUntil([] { return ProfileManager::Instance()->isUserAdFree; }, 5));
    EXPECT_EQ(scene.dialog.txtDescription->text, "Ads Removed Successfully.");
    EXPECT_FALSE(scene.hud.btnShop->gameObject().activeSelf());
    EXPECT_FALSE(scene.home.btnRemoveAds->gameObject().activeSelf());

    // And at the next launch, from the stored state.
    Restart();
    EXPECT_FALSE(scene.hud.btnShop->gameObject().activeSelf());
}

TEST_F(TopBar, TheGearPausesTheLevelUnderItsPanelAndTheSwitchesWork) {
    PlayFromHome(1);
    TapToThrow();
    // The gear's press as it arrives in the frame after the throw, with the arrow on its way to the disc.
    scene.hud.topPanel->OnSettingsButtonPressed();
    ASSERT_TRUE(Settings().isOpen());
    ASSERT_EQ(ArrowsInDisc(), 0);
    const float angle = DiscAngle();
    const double gameTime = Now();
    const int played = gamePlay().gamePlayTime;
    RunFor(3);
    EXPECT_EQ(DiscAngle(), angle) << "the disc waits";
    EXPECT_EQ(Now(), gameTime) << "the game clock stands";
    EXPECT_EQ(gamePlay().gamePlayTime, played);
    EXPECT_EQ(ArrowsInDisc(), 0) << "the arrow in flight waits too";
    // A tap on the dimmer throws nothing.
    TapToThrow();
    RunFor(0.3);
    EXPECT_EQ(Throws(), 1);

    // The switches answer although the input gate that closed behind the gear waits on game time.
    ASSERT_TRUE(Press("BtnSettingsSound")) << Press("BtnSettingsSound").reason;
    EXPECT_FALSE(ProfileManager::Instance()->isSoundEnabled);
    EXPECT_EQ(prefs.GetInt("isSoundEnabled", 0), 1);
    RunFor(0.3);
    ASSERT_TRUE(Press("BtnSettingsHaptic")) << Press("BtnSettingsHaptic").reason;
    EXPECT_FALSE(ProfileManager::Instance()->isHapticEnabled);
    EXPECT_EQ(prefs.GetInt("isHapticEnabled", 0), 1);
    // Two presses in a quarter second are one.
    ASSERT_TRUE(Press("BtnSettingsHaptic"));
    EXPECT_FALSE(ProfileManager::Instance()->isHapticEnabled);
    RunFor(0.3);
    ASSERT_TRUE(Press("BtnSettingsHaptic"));
    EXPECT_TRUE(ProfileManager::Instance()->isHapticEnabled);

    // The back key closes the panel, not the level; the level goes on where it stood.
    Back();
    EXPECT_FALSE(Settings().isOpen());
    EXPECT_FALSE(IsOpen("SettingsPanel"));
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_TRUE(ui().IsGamePlay());
    RunFor(0.5);
    EXPECT_EQ(ArrowsInDisc(), 1) << "the arrow that was in flight lands";
    EXPECT_NE(DiscAngle(), angle);
    Throw();
    EXPECT_EQ(ArrowsInDisc(), 2);
}

TEST_F(TopBar, ResumeAndLeavingPlayBothGiveTheClockBack) {
    PlayFromHome(1);
    ASSERT_TRUE(Press("BtnSettings"));
    ASSERT_TRUE(Settings().isOpen());
    RunFor(0.3);
    ASSERT_TRUE(Press("BtnSettingsResume")) << Press("BtnSettingsResume").reason;
    EXPECT_FALSE(IsOpen("SettingsPanel"));
    EXPECT_EQ(engine::Time::timeScale(), 1);
    // The panel's object goes with the gameplay screen's; the clock must not stay stopped behind it.
    Settle();
    ASSERT_TRUE(Press("BtnSettings"));
    ASSERT_EQ(engine::Time::timeScale(), 0);
    scene.hud.root->SetActive(false);
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

}  // namespace
