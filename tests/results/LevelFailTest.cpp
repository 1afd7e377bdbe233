/*
 * Checks the level-fail screen: replay, home, and the skip button that completes the failed level
 * in return for a rewarded ad. The network object records each ad request, and the case then
 * decides whether the ad pays out or is closed early. Only a payout moves progress and swaps the
 * fail screen for the level-complete one. Whether skip is offered follows isUserNBO in the
 * profile.
 */
#include "ResultsFixture.h"

namespace results {
namespace {

class LevelFailTest : public ResultsFixture {
protected:
    // Skip is shown and hidden through its group's alpha, so this value, and not activeSelf, tells
    // whether the player sees it.
    float SkipAlpha() const { return fail.skipGroup->alpha; }
};

TEST_F(LevelFailTest, ShowsTheLevelAndReplayStartsItAgain) {
    GoToLevel(17);
    FailLevel();
    ASSERT_EQ(Stack(), Names({"GamePlay", "LevelFail"}));
    EXPECT_EQ(fail.txtLevel->text, "Level 17");

    ASSERT_TRUE(Press("BtnReplay"));
    EXPECT_EQ(hud.gamePlayUI->currentLevelId, 17);
    EXPECT_FALSE(hud.gamePlayUI->hasLevelFinished);
    EXPECT_EQ(field.gamePlay->arrowSuccessThrownCount, 0);
    Run(0.3);
    EXPECT_EQ(Stack(), Names({"GamePlay"}));
    EXPECT_FALSE(fail.root->activeSelf());
}

TEST_F(LevelFailTest, HomeResetsAndFadesHome) {
    GoToLevel(6);
    FailLevel();
    ASSERT_TRUE(Press("BtnHome"));
    EXPECT_FALSE(hud.gamePlayUI->hasLevelFinished);
    Settle();
    EXPECT_EQ(Stack(), Names({"GamePlay", "HomeScreen"}));
    EXPECT_FALSE(fail.root->activeSelf());
}

TEST_F(LevelFailTest, SkipButtonShownOnlyToPlayersWithoutTheSecondStandingAndHiddenOnClose) {
    for (const bool nbo : {false, true}) {
        SCOPED_TRACE(nbo);
        // Set before the level fails, so the flag is in place when the fail screen opens.
        profile->isUserNBO = nbo;
        GoToLevel(6);
        FailLevel();
        EXPECT_FLOAT_EQ(SkipAlpha(), nbo ? 0.0f : 1.0f);
        EXPECT_EQ(fail.btnSkip->interactable, !nbo);
        EXPECT_EQ(engine::UiTesting::WhyNotPressable(engine, *fail.btnSkip).has_value(), nbo);
        fail.screen->OnHomeButtonPressed();
        Settle();
        // Holds in both passes, so closing also hides the button for the player who had it at 1.
        EXPECT_FLOAT_EQ(SkipAlpha(), 0.0f);
        EXPECT_FALSE(fail.btnSkip->interactable);
    }
}

TEST_F(LevelFailTest, SkipWithoutAReadyAdOnlyClicks) {
    GoToLevel(6);
    FailLevel();
    ASSERT_TRUE(Press("BtnSkip"));
    EXPECT_EQ(ClipsPlayed(FeedbackBuilders::kClickClip), 1);
    EXPECT_TRUE(network->rewardedAd.shows.empty());
    EXPECT_TRUE(fail.root->activeSelf());
}

TEST_F(LevelFailTest, PaidSkipCompletesTheFailedLevelAndNextGoesBeyondIt) {
    GoToLevel(23);
    FailLevel();
    // Starting from 0, the 23 read after the payout can only come from the skip.
    ASSERT_EQ(Progress(), 0);
    network->rewardedAd.loaded = true;
    ASSERT_TRUE(Press("BtnSkip"));
    ASSERT_EQ(network->rewardedAd.shows, std::vector<std::string>{"on_skip"});
    EXPECT_TRUE(fail.root->activeSelf());

    // Empties the list of played clips, so the success sound counted below belongs to the payout.
    engine::Audio::ClearJournal();
    network->rewardedAd.PayOut();
    EXPECT_EQ(Progress(), 23);
    EXPECT_EQ(ClipsPlayed(FeedbackBuilders::kSuccessClip), 1);
    EXPECT_FALSE(fail.root->activeSelf());
    // No wait: the level-complete screen is up at the next frame.
    engine.Step();
    EXPECT_TRUE(complete.root->activeSelf());
    EXPECT_EQ(Stack(), Names({"GamePlay", "LevelComplete"}));
    EXPECT_EQ(complete.txtLevel->text, "Level 23");

    Settle();
    ASSERT_TRUE(Press("BtnNext"));
    EXPECT_EQ(hud.gamePlayUI->currentLevelId, 24);
}

TEST_F(LevelFailTest, ADoublePressOfSkipAsksForOneAd) {
    GoToLevel(23);
    FailLevel();
    Settle();
    network->rewardedAd.loaded = true;
    ASSERT_TRUE(Press("BtnSkip"));
    // One repeat comes in the same frame and another a frame later. Their return values are not
    // checked, since only the single "on_skip" request matters.
    Press("BtnSkip");
    engine.Step();
    Press("BtnSkip");
    EXPECT_EQ(network->rewardedAd.shows, std::vector<std::string>{"on_skip"});
}

TEST_F(LevelFailTest, SkipAdClosedEarlyLeavesTheFailScreen) {
    GoToLevel(23);
    FailLevel();
    network->rewardedAd.loaded = true;
    fail.screen->OnSkipButtonPressed();
    network->rewardedAd.ClosedEarly();
    Settle();
    EXPECT_TRUE(fail.root->activeSelf());
    EXPECT_EQ(Stack(), Names({"GamePlay", "LevelFail"}));
    EXPECT_EQ(Progress(), 0);
    // Skip is still on offer after an ad that did not pay.
    EXPECT_FLOAT_EQ(SkipAlpha(), 1.0f);
    EXPECT_EQ(ClipsPlayed(FeedbackBuilders::kSuccessClip), 0);
}

}  // namespace
}  // namespace results
