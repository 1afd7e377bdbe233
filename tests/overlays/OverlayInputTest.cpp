// What stands over the game (full-screen ads, the mediation debugger, the store's window, the consent window)
// keeps the player's taps and back key from the game beneath, in the game's own scene.

#include <chrono>
#include <string>
#include <thread>

#include "monetization/AppLovinAdManager.h"
#include "platform/admediation/AdMediation.h"
#include "platform/purchasing/Store.h"
#include "tests/scene/SceneFixture.h"

namespace {

using admediation::AdMediation;

class Overlays : public SceneFixture {
protected:
    void TearDown() override {
        AdMediation::SetPlayerCloses(false);
        SceneFixture::TearDown();
    }

    bool AdUp() const { return AdMediation::IsFullScreenAdShown(); }
    // Shown and drawn: a moment after the show.
    bool AdOnScreen() const { return engine().Find("AdMediationFullScreenAd") != nullptr; }
    int Throws() const { return Played("ArrowShot"); }
    int Journaled(const char* call) const { return AdMediation::journal().Count(call); }

    // Level 1 with both full-screen formats loaded and the remote settings applied (which set the pacing).
    void PlayLevelOneWithAdsReady() {
        ASSERT_TRUE(RunUntil([&] { return scene.ads->IsRewardedAvailable() && scene.ads->IsInterstitialAvailable(); }, 10));
        ASSERT_TRUE(RunUntilWorkerAnswers([] { return engine::Prefs::HasKey("app_open_ad_delay"); }, 10)) << log.Dump();
        PlayFromHome(1);
    }
    // The second arrow lands on the first: with two arrows left and a rewarded ad ready, the offer opens.
    void StrikeToTheRescueOffer() {
        TapToThrow();
        RunFor(0.1);
        TapToThrow();
        ASSERT_TRUE(RunUntil([&] { return IsOpen("RescueScreen"); }, 2));
        Settle();
    }
    // The rescue offer's button, then the rewarded ad on screen.
    void WatchForTheRescue() {
        ASSERT_TRUE(Press("BtnRescue")) << Press("BtnRescue").reason;
        ASSERT_TRUE(RunUntil([&] { return AdUp(); }, 2));
    }
    void PressAdClose() {
        ASSERT_TRUE(RunUntil([&] { return !WhyNotPressable("BtnAdClose"); }, 5)) << *WhyNotPressable("BtnAdClose");
        ASSERT_TRUE(Press("BtnAdClose")) << Press("BtnAdClose").reason;
    }
    void Back() {
        SceneFixture::Back();
        Step();  // the key comes up again
    }
};

TEST_F(Overlays, ARescueWatchedToItsEndInTheWindowGivesOneArrowAndTheTapThatClosesTheAdThrowsNothing) {
    AdMediation::SetPlayerCloses(true);
    PlayLevelOneWithAdsReady();
    StrikeToTheRescueOffer();
    const int thrown = Throws();
    WatchForTheRescue();

    // Played to its end: the reward is given, and the ad stays until the player closes it. Taps on it
    // meanwhile are the ad's, though play has resumed beneath it.
    RunFor(AdMediation::settings().rewardedLength + 0.5);
    EXPECT_TRUE(AdUp());
    EXPECT_EQ(Journaled("OnAdReceivedReward"), 1);
    EXPECT_TRUE(gamePlay().isGamePlay);
    TapToThrow();
    Step(2);
    PressAdClose();
    ASSERT_TRUE(RunUntil([&] { return !AdUp(); }, 1));
    RunFor(0.5);
    EXPECT_EQ(Throws(), thrown) << "a tap on the ad reached play";
    EXPECT_EQ(scene.playField.bowControl->arrowsTobeThrown, 2) << "the struck arrow is given back";
    EXPECT_FALSE(IsOpen("RescueScreen"));

    // Play goes on with the next tap.
    Throw();
    EXPECT_EQ(Throws(), thrown + 1);
}

TEST_F(Overlays, ARescueClosedBeforeItsEndInTheWindowGivesNothingAndTheLevelFails) {
    AdMediation::SetPlayerCloses(true);
    PlayLevelOneWithAdsReady();
    StrikeToTheRescueOffer();
    const int thrown = Throws();
    WatchForTheRescue();
    PressAdClose();
    ASSERT_TRUE(RunUntil([&] { return IsOpen("LevelFail"); }, 2));
    EXPECT_EQ(Journaled("OnAdReceivedReward"), 0);
    EXPECT_FALSE(lifecycle().hasRescueDone);
    EXPECT_EQ(Throws(), thrown);
}

TEST_F(Overlays, TapsOnAnAdThatOpensOverPlayNeverThrowAndPlayGoesOnOnceItEnds) {
    // The resume interstitial comes up during play; headless it ends by itself.
    PlayLevelOneWithAdsReady();
    GoToBackground();
    ComeBack(std::chrono::minutes(2));
    ASSERT_TRUE(RunUntil([&] { return AdOnScreen(); }, 2));
    ASSERT_TRUE(gamePlay().isGamePlay);
    const int thrown = Throws();
    for (int i = 0; i < 3; ++i) {
        TapToThrow();
        RunFor(0.5);
    }
    EXPECT_EQ(Throws(), thrown);
    ASSERT_TRUE(RunUntil([&] { return !AdUp(); }, AdMediation::settings().interstitialLength + 1));
    Step(2);
    Throw();
    EXPECT_EQ(Throws(), thrown + 1);
}

TEST_F(Overlays, TheBackKeyClosesAnAdOnlyOnceItMayBeClosedAndNeverReachesTheScreenBeneath) {
    PlayLevelOneWithAdsReady();
    scene.ads->maxAdDelay = 0;  // every level end is due an interstitial
    for (int i = 0; i < 3; ++i) {
        TapToThrow();
        RunFor(1.0);
    }
    ASSERT_TRUE(RunUntil([&] { return AdUp(); }, 3));
    ASSERT_TRUE(IsOpen("LevelComplete"));
    const auto stack = Stack();

    // Before its close button shows, the back key does nothing at all; the level-complete screen beneath,
    // whose back key leads home, does not hear it either.
    Back();
    RunFor(0.5);
    EXPECT_TRUE(AdUp());
    EXPECT_EQ(Stack(), stack);

    ASSERT_TRUE(RunUntil([&] { return !WhyNotPressable("BtnAdClose"); }, 5));
    Back();
    ASSERT_TRUE(RunUntil([&] { return !AdUp(); }, 1));
    RunFor(0.5);
    EXPECT_EQ(AdMediation::journal().Calls("CloseAd").back()["by"], "player");
    EXPECT_TRUE(IsOpen("LevelComplete"));
    EXPECT_EQ(Stack(), stack);
}

#if GYRELANCE_DEVELOPMENT_BUILD
// The info screen's debugger button is a tool of development builds.
TEST_F(Overlays, TheBackKeyClosesTheMediationDebuggerAndLeavesTheInfoScreenOpen) {
    ASSERT_TRUE(Press("BtnInfo"));
    Settle();
    ASSERT_TRUE(Press("BtnMediationDebugger")) << Press("BtnMediationDebugger").reason;
    ASSERT_TRUE(AdMediation::IsMediationDebuggerShown());
    Settle();  // the game's input gate is open again: only the overlay keeps the key from the info screen
    Back();
    Settle();
    EXPECT_FALSE(AdMediation::IsMediationDebuggerShown());
    EXPECT_TRUE(IsOpen("InfoScreen"));
    EXPECT_EQ(Stack(), Names({"HomeScreen", "InfoScreen"}));
}
#endif

TEST_F(Overlays, TheBackKeyCancelsTheStoresWindowInsteadOfAskingToQuit) {
    ASSERT_TRUE(RunUntil([] { return purchasing::Store::initialized(); }, 2));
    ASSERT_TRUE(Press("BtnRemoveAds")) << Press("BtnRemoveAds").reason;
    ASSERT_TRUE(RunUntil([] { return purchasing::Store::dialogOpen(); }, 1));
    purchasing::Store::SetInteractive(true);  // waits for its answer
    Settle();  // the game's input gate is open again: only the overlay keeps the key from home
    Back();
    EXPECT_FALSE(purchasing::Store::dialogOpen());
    EXPECT_EQ(Stack(), Names({"HomeScreen"})) << "the quit dialog opened beneath the store's window";
    Settle();
    const auto answers = purchasing::Store::journal().Calls("DialogAnswered");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["answer"], "cancel");
    EXPECT_FALSE(scene.profile->isUserAdFree);
    // What the home screen shows is the cancelled purchase's message, and nothing waits behind it.
    EXPECT_EQ(scene.dialog.txtDescription->text, "Something went wrong with your purchase. Please try again later.");
    EXPECT_TRUE(ui().orderedPopupStack.empty());
    ASSERT_TRUE(Press("BtnConfirm")) << Press("BtnConfirm").reason;
    Settle();
    EXPECT_EQ(Stack(), Names({"HomeScreen"}));
}

class DebugStart : public Overlays {
protected:
    void BeforeLaunch() override { RookGamePod::RookGamePod::IsDebug = true; }
    void TearDown() override {
        RookGamePod::RookGamePod::IsDebug = false;
        Overlays::TearDown();
    }
};

TEST_F(DebugStart, APodInDebugModeOpensTheMediationDebuggerOnceTheAdSdkIsUpAndTheBackKeyClosesIt) {
    ASSERT_TRUE(RunUntil([] { return AdMediation::IsMediationDebuggerShown(); }, 10));
    EXPECT_TRUE(AdMediation::IsInitialized());
    Back();
    Settle();
    EXPECT_FALSE(AdMediation::IsMediationDebuggerShown());
    EXPECT_EQ(Stack(), Names({"HomeScreen"}));
}

class FirstStart : public Overlays {
protected:
    FirstStart() { answeredConsentBefore = false; }
};

TEST_F(FirstStart, TheBackKeyOnTheConsentWindowAsksNothingOfTheHomeScreenBeneath) {
    RunFor(0.5);
    ASSERT_NE(engine().Find("GDPRWindow"), nullptr);
    Back();
    Settle();
    EXPECT_NE(engine().Find("GDPRWindow"), nullptr);
    EXPECT_EQ(Stack(), Names({"HomeScreen"})) << "the quit dialog opened beneath the consent window";
    AcceptConsentWindow();
    Back();
    Settle();
    EXPECT_EQ(Stack(), Names({"HomeScreen", "CommonMessageScreen"})) << "with the window gone, back asks to quit";
}

}  // namespace
