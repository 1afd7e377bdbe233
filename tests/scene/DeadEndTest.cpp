// A rewarded ad that cannot be shown leaves no screen stuck: the rescue offer goes on, the level skip says
// that no video is ready. Played on the real scene with the ad network's own simulation.

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Paths.h"
#include "monetization/AppLovinAdManager.h"
#include "platform/admediation/AdMediation.h"
#include "screens/LevelFail.h"
#include "tests/engine_io/TempDir.h"
#include "tests/scene/SceneFixture.h"

namespace {

using admediation::AdMediation;

class DeadEnd : public SceneFixture {
protected:
    void BeforeLaunch() override {
        engine::SetDataDirectory(data.path());
        std::filesystem::create_directories(data.path() / "simulation");
        std::ofstream(data.path() / "simulation" / "admediation.json") << simulation;
    }
    void TearDown() override {
        SceneFixture::TearDown();
        engine::SetDataDirectory({});
    }

    void WaitForRewarded() {
        ASSERT_TRUE(RunUntil([] { return AppLovinAdManager::Instance()->IsRewardedAvailable(); }, 20))
                << "no rewarded ad loaded";
    }
    // Level 1's second arrow lands on its first: two arrows left, few enough for the offer.
    void OpenOffer() {
        WaitForRewarded();
        PlayFromHome(1);
        TapToThrow();
        RunFor(0.1);
        TapToThrow();
        ASSERT_TRUE(RunUntil([&] { return IsOpen("RescueScreen"); }, 1)) << "no rescue offer";
        Settle();
    }
    int DisplayFailures() const { return AdMediation::journal().Count("OnAdDisplayFailed"); }
    float Fill() const { return scene.rescue.rescueTimeCounter->fillAmount(); }
    std::string Count() const { return scene.rescue.txtTimeRemaining->text; }
    bool MessageShows(const std::string& text) const {
        return IsOpen("CommonMessageScreen") && scene.dialog.txtDescription->text == text;
    }

    std::string simulation = R"({"displayFailureRate": 1})";
    TempDir data;
};

TEST_F(DeadEnd, TheRescueOfferGoesOnAfterItsAdFailsToShowAndMayBeTakenAgain) {
    OpenOffer();
    RunFor(0.6);  // 1 s into the offer
    ASSERT_TRUE(Press("BtnRescue")) << Press("BtnRescue").reason;
    const float fillAtPress = Fill();
    ASSERT_TRUE(RunUntil([&] { return DisplayFailures() == 1; }, 2));
    Step();
    // Nothing was lost while the ad was being asked for.
    EXPECT_TRUE(IsOpen("RescueScreen"));
    EXPECT_FALSE(lifecycle().hasLevelFinished);
    EXPECT_NEAR(Fill(), fillAtPress, 0.02);
    EXPECT_EQ(Count(), "4");

    // The countdown resumes with what was left: about four seconds.
    RunFor(1.0);
    EXPECT_EQ(Count(), "3");
    EXPECT_LT(Fill(), fillAtPress - 0.15f);
    EXPECT_TRUE(scene.rescue.btnRestart->interactable) << "the give-up button came as in any offer";

    // Another try, with an ad that shows this time: watched to its end, it rescues the level.
    AdMediation::settings().displayFailureRate = 0;
    WaitForRewarded();
    ASSERT_TRUE(IsOpen("RescueScreen")) << "the offer ran out while the next ad loaded";
    ASSERT_TRUE(Press("BtnRescue")) << Press("BtnRescue").reason;
    ASSERT_TRUE(RunUntil([] { return AdMediation::IsFullScreenAdShown(); }, 1));
    ASSERT_TRUE(RunUntil([&] { return gamePlay().isGamePlay; }, 20)) << "the rescue did not resume play";
    EXPECT_TRUE(lifecycle().hasRescueDone);
    EXPECT_FALSE(IsOpen("RescueScreen"));
}

TEST_F(DeadEnd, AfterTheFailureGivingUpAndRunningOutBothEndTheOffer) {
    OpenOffer();
    ASSERT_TRUE(Press("BtnRescue"));
    ASSERT_TRUE(RunUntil([&] { return DisplayFailures() == 1; }, 2));
    // Pressed in the offer's first second: the give-up button still comes, a second after the offer began.
    ASSERT_TRUE(RunUntil([&] { return scene.rescue.btnRestart->interactable; }, 2));
    ASSERT_TRUE(Press("BtnRestart")) << Press("BtnRestart").reason;
    EXPECT_FALSE(IsOpen("RescueScreen"));
    ASSERT_TRUE(RunUntil([&] { return IsOpen("LevelFail"); }, 1));
    EXPECT_TRUE(lifecycle().hasLevelFinished);
    EXPECT_FALSE(lifecycle().hasRescueDone);

    // Next attempt: the ad fails again and the player lets the time run out.
    Settle();
    ASSERT_TRUE(Press("BtnReplay"));
    ASSERT_TRUE(RunUntil([&] { return gamePlay().isGamePlay; }, 1));
    WaitForRewarded();
    TapToThrow();
    RunFor(0.1);
    TapToThrow();
    ASSERT_TRUE(RunUntil([&] { return IsOpen("RescueScreen"); }, 1));
    Settle();
    ASSERT_TRUE(Press("BtnRescue"));
    ASSERT_TRUE(RunUntil([&] { return DisplayFailures() == 2; }, 2));
    ASSERT_TRUE(RunUntil([&] { return IsOpen("LevelFail"); }, 6)) << "the offer never ran out";
    EXPECT_FALSE(lifecycle().hasRescueDone);
}

class NoVideo : public DeadEnd {
protected:
    NoVideo() { simulation = R"({"fillRate": 0})"; }
};

TEST_F(NoVideo, SkipLevelWithoutAReadyAdSaysSoAndLeavesTheFailScreen) {
    PlayFromHome(1);
    TapToThrow();
    RunFor(0.1);
    TapToThrow();
    ASSERT_TRUE(RunUntil([&] { return IsOpen("LevelFail"); }, 1)) << "no rewarded ad, no offer: the level fails";
    Settle();
    ASSERT_TRUE(Press("BtnSkip")) << Press("BtnSkip").reason;
    Settle();
    EXPECT_TRUE(MessageShows(LevelFail::kNoVideoText));
    EXPECT_EQ(AdMediation::journal().Count("ShowRewardedAd"), 0);
    ASSERT_TRUE(Press("BtnConfirm"));
    EXPECT_FALSE(IsOpen("CommonMessageScreen"));
    EXPECT_TRUE(IsOpen("LevelFail"));
    EXPECT_EQ(Progress(), 0);
}

TEST_F(DeadEnd, SkipLevelWhoseAdFailsToShowSaysSoToo) {
    WaitForRewarded();
    PlayFromHome(1);
    // With a rewarded ad ready the strike brings the offer first; given up, it leads to the fail screen.
    TapToThrow();
    RunFor(0.1);
    TapToThrow();
    ASSERT_TRUE(RunUntil([&] { return IsOpen("RescueScreen"); }, 1));
    Settle();
    WaitForRewarded();
    ASSERT_TRUE(RunUntil([&] { return scene.rescue.btnRestart->interactable; }, 2));
    ASSERT_TRUE(Press("BtnRestart"));
    ASSERT_TRUE(RunUntil([&] { return IsOpen("LevelFail"); }, 1));
    Settle();
    ASSERT_TRUE(Press("BtnSkip")) << Press("BtnSkip").reason;
    ASSERT_TRUE(RunUntil([&] { return DisplayFailures() == 1; }, 2));
    Settle();
    EXPECT_TRUE(MessageShows(LevelFail::kNoVideoText));
    EXPECT_TRUE(IsOpen("LevelFail"));
    EXPECT_EQ(Progress(), 0);
}

}  // namespace
