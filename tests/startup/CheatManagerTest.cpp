// The debug panel: its switch in the debug settings asset, and what each of its options does in the game's
// own scene.

#include <string>
#include <vector>

#include "engine/Text.h"
#include "monetization/CheatManager.h"
#include "platform/admediation/AdMediation.h"
#include "tests/progress/TempAssets.h"
#include "tests/scene/SceneFixture.h"

using Brenvik::Gyrelance::Cheats::CheatManager;

namespace {

TEST(CheatManagerSwitch, TheSettingsAssetSwitchesThePanelAndAFaultIsNamedWithItsFileAndField) {
    // One row per state of the asset. Only a real JSON true switches the panel on: the number 1
    // and the word "yes" count as faults, and a fault means off plus one error line.
    struct Case {
        const char* what;
        const char* text;  // nullptr: no asset
        bool on;
        std::vector<std::string> named;  // in the one error line; none when empty
    };
    const Case cases[] = {
        {"on", R"({"debugPanel": true})", true, {}},
        {"off", R"({"debugPanel": false})", false, {}},
        {"a word", R"({"debugPanel": "yes"})", false, {"DebugSettings.json", "\"debugPanel\" is missing or not true or false"}},
        {"a number", R"({"debugPanel": 1})", false, {"DebugSettings.json", "\"debugPanel\""}},
        {"no field", R"({"panel": true})", false, {"DebugSettings.json", "\"debugPanel\""}},
        {"not JSON", R"({"debugPanel": tr)", false, {"\"DebugSettings\" is not valid JSON"}},
        {"no asset", nullptr, false, {"no asset at \"DebugSettings\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The assets and the log are made anew for each row, so a file or an error of one row
        // cannot count for the next.
        TempAssets assets;
        if (c.text) assets.Write(CheatManager::kSettingsPath, c.text);
        engine::LogCapture log;
        EXPECT_EQ(CheatManager::SwitchFromSettings(), c.on);
        // A valid false is no fault: it must be off without an error. Where parts are named, one
        // line in total is allowed, so a fault may not be reported twice.
        EXPECT_EQ(log.Errors(), c.named.empty() ? 0 : 1) << log.Dump();
        for (const std::string& part : c.named) EXPECT_TRUE(log.Contains(part)) << part << "\n" << log.Dump();
    }
}

#if GYRELANCE_DEVELOPMENT_BUILD
// The shipped settings switch the panel on; a development build shows it (a player's build has none to test).
class CheatPanel : public SceneFixture {
protected:
    // The message after << is evaluated only when the assertion fails, so the second Press happens
    // just then, to fetch the reason. A failed ASSERT leaves this helper but not the test that
    // called it.
    void Open() {
        ASSERT_TRUE(Press("BtnCheats")) << Press("BtnCheats").reason;
        Step();
        ASSERT_TRUE(IsOpen("CheatPanel"));
    }
    // Opens the panel only when it is closed, because pressing BtnCheats on an open panel would
    // close it.
    void Choose(const char* option) {
        if (!IsOpen("CheatPanel")) Open();
        ASSERT_TRUE(Press(option)) << Press(option).reason;
        Step();
    }
};

TEST_F(CheatPanel, StartsClosedAndItsButtonOpensAndClosesIt) {
    EXPECT_TRUE(CheatManager::Enabled);
    ASSERT_NE(scene.cheats->panel(), nullptr);
    EXPECT_FALSE(IsOpen("CheatPanel"));
    Open();
    // WhyNotPressable gives nothing for a button that can be pressed and otherwise the reason,
    // which is read only on failure.
    for (const char* option : {"BtnCheatRemoveAds", "BtnCheatUnlockLevels", "BtnCheatHideHud", "BtnCheatDebugger"})
        EXPECT_FALSE(WhyNotPressable(option)) << option << ": " << *WhyNotPressable(option);
    ASSERT_TRUE(Press("BtnCheats"));
    Step();
    EXPECT_FALSE(IsOpen("CheatPanel"));
}

TEST_F(CheatPanel, UnlockAllLevelsOpensEveryDesignedLevel) {
    // Pins the start at zero, so the full count afterwards is owed to the option.
    ASSERT_EQ(Progress(), 0);
    Choose("BtnCheatUnlockLevels");
    EXPECT_EQ(Progress(), scene.progress->GetTotalLevels());
    // Kept as stored progress, as a player's own would be.
    Restart();
    EXPECT_EQ(Progress(), scene.progress->GetTotalLevels());
}

TEST_F(CheatPanel, RemoveAdsMakesThePlayerAdFreeAndThePodRebuildsItsAdsWithoutInterstitial) {
    // Waits for an interstitial to exist first; without that, its absence at the end would prove
    // nothing.
    ASSERT_TRUE(RunUntil([&] { return scene.pod->adNetwork() && scene.pod->adNetwork()->interstitial(); }, 10));
    Choose("BtnCheatRemoveAds");
    EXPECT_TRUE(ProfileManager::Instance()->isUserAdFree);
    EXPECT_EQ(prefs.GetInt("isUserAdFree", 0), 1);
    EXPECT_TRUE(scene.pod->_isAdFree);
    // The pod may have no network for a while as it rebuilds, hence the null test before each use.
    // Once the rewarded ad is there the new network is set up, and a missing interstitial or
    // banner means left out, not late.
    ASSERT_TRUE(RunUntil([&] { return scene.pod->adNetwork() && scene.pod->adNetwork()->rewarded(); }, 5));
    EXPECT_EQ(scene.pod->adNetwork()->interstitial(), nullptr);
    EXPECT_EQ(scene.pod->adNetwork()->banner(), nullptr);
    // A second press finds the player ad-free already and changes nothing.
    const RookGamePod::IAdNetwork* network = scene.pod->adNetwork();
    Settle();
    Choose("BtnCheatRemoveAds");
    // Gives a rebuild two seconds to show itself. The old pointer is then only compared, not
    // followed.
    RunFor(2);
    EXPECT_EQ(scene.pod->adNetwork(), network);
}

TEST_F(CheatPanel, HideGameplayHudHidesTheTapToPlayPrompt) {
    PlayFromHome(1);
    // The prompt has to be showing beforehand, or finding it hidden after the option would say
    // nothing.
    ASSERT_TRUE(scene.hud.txtTapToPlay->enabled());
    EXPECT_TRUE(scene.cheats->IsVisibleUI());
    Choose("BtnCheatHideHud");
    EXPECT_FALSE(scene.cheats->IsVisibleUI());
    EXPECT_FALSE(scene.hud.txtTapToPlay->enabled());
}

TEST_F(CheatPanel, MediationDebuggerOpensTheAdNetworksPanel) {
    ASSERT_TRUE(RunUntil([&] { return scene.pod->adNetwork() != nullptr; }, 10));
    EXPECT_FALSE(admediation::AdMediation::IsMediationDebuggerShown());
    Choose("BtnCheatDebugger");
    ASSERT_TRUE(RunUntil([] { return admediation::AdMediation::IsMediationDebuggerShown(); }, 1));
}

#endif

// A player's build never reads the switch and has no panel.
class CheatPanelInAPlayersBuild : public SceneFixture {
protected:
    // Set before the scene launches, since the test looks at what the launch made of it: the
    // Enabled switch and the panel.
    void BeforeLaunch() override { engine::Application::SetDevelopmentBuild(false); }
};

TEST_F(CheatPanelInAPlayersBuild, HasNoPanelNorTheAdNetworksDebuggerButton) {
    EXPECT_FALSE(CheatManager::Enabled);
    EXPECT_EQ(scene.cheats->panel(), nullptr);
    // With true, Find also returns inactive objects, as the debugger button below shows. A null
    // here therefore means the button does not exist, not that it is hidden.
    EXPECT_EQ(engine().Find("BtnCheats", true), nullptr);
    GameObject* debugger = engine().Find("BtnMediationDebugger", true);
    ASSERT_NE(debugger, nullptr);
    EXPECT_FALSE(debugger->activeSelf());
}

}  // namespace
