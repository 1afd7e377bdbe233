/*
 * Plays out the offer to continue a failed level by watching a rewarded ad, checking its timing
 * and the ways it can end: timeout, give-up, a paid ad, an ad closed early, a free rescue, or an
 * ad gone by the press. OpenOffer brings the game to an open offer and notes the engine time, and
 * RunTo then moves to moments measured from there. Declining leads to the level-fail screen about
 * 0.3 s later, while a rescue returns to play. A shown ad does not end by itself: the test calls
 * PayOut or ClosedEarly on the fixture's network.
 */
#include "ResultsFixture.h"

namespace results {
namespace {

// A throw fails with few arrows left while a rewarded ad is ready: the offer opens 0.3 s later.
class RescueTest : public ResultsFixture {
protected:
    void OpenOffer(int level = 9) {
        GoToLevel(level);
        network->rewardedAd.loaded = true;
        FailThrow(3);
        Run(0.3);
        ASSERT_TRUE(rescue.root->activeSelf());
        ASSERT_EQ(Stack(), Names({"GamePlay", "RescueScreen"}));
        // Noted only once the offer is confirmed open, as RunTo counts from this moment.
        offerStart = engine::Time::time();
    }
    // Runs until this many seconds into the offer.
    void RunTo(double offerSeconds) { Run(offerStart + offerSeconds - engine::Time::time()); }

    float Fill() const { return rescue.rescueTimeCounter->fillAmount(); }
    std::string Count() const { return rescue.txtTimeRemaining->text; }
    float RestartAlpha() const { return rescue.restartGroup->alpha; }

    // Engine time in seconds. RunTo works out each wait from the clock, so its targets must rise,
    // and an overrun in one wait does not carry into the next: after RunTo(0.5), RunTo(1.05) runs
    // about 0.55 s.
    double offerStart = 0;
};

TEST_F(RescueTest, CountdownAndRingRunFiveSecondsThenTheOfferIsDeclined) {
    OpenOffer();
    EXPECT_EQ(Count(), "5");
    EXPECT_NEAR(Fill(), 1.0f, 0.01f);
    EXPECT_EQ(rescue.txtSkipRescueText->text, "");

    // The count drops in whole steps while the ring shrinks steadily over 5 s: at 2.05 s the text
    // is 3 and the fill 1 - 2.05 / 5 = 0.59. Sampling just after each whole second leaves room for
    // a frame's delay.
    const struct {
        double at;
        const char* count;
    } steps[] = {{0.5, "5"}, {1.05, "4"}, {2.05, "3"}, {3.05, "2"}, {4.05, "1"}};
    for (const auto& step : steps) {
        RunTo(step.at);
        EXPECT_EQ(Count(), step.count) << step.at;
        EXPECT_NEAR(Fill(), 1.0 - step.at / 5.0, 0.02) << step.at;
    }
    RunTo(4.95);
    EXPECT_TRUE(rescue.root->activeSelf());
    EXPECT_FALSE(fail.root->activeSelf());

    RunTo(5.02);
    EXPECT_EQ(Count(), "0");
    EXPECT_FLOAT_EQ(Fill(), 0.0f);
    EXPECT_FALSE(rescue.root->activeSelf());
    EXPECT_TRUE(hud.gamePlayUI->hasLevelFinished);
    // Declined: the level-fail screen follows 0.3 s later.
    RunTo(5.25);
    // Timeout at 5 s plus the 0.3 s delay puts the fail screen at about 5.3 s, so 5.25 falls just
    // before it and 5.4 just after.
    EXPECT_FALSE(fail.root->activeSelf());
    RunTo(5.4);
    EXPECT_TRUE(fail.root->activeSelf());
    EXPECT_EQ(Stack(), Names({"GamePlay", "LevelFail"}));
}

TEST_F(RescueTest, CountPulsesOnEachNumber) {
    OpenOffer();
    // The number changes to 4 at 1 s. It is near its peak scale 0.1 s later and has to be back at
    // exactly 1 by 1.25 s, so no growth is left over for the next pulse.
    engine::Transform& t = rescue.txtTimeRemaining->transform();
    RunTo(1.1);
    EXPECT_NEAR(t.localScale.x, 1.2f, 0.02f);
    RunTo(1.25);
    EXPECT_FLOAT_EQ(t.localScale.x, 1.0f);
}

TEST_F(RescueTest, GiveUpHiddenForASecondAndPressableOnlyOnceFadedIn) {
    OpenOffer();
    // The figures fit a quadratic ease-out lasting 0.5 s from 1 s on: at 1.25 half the fade is
    // left, giving 1 - 0.5 * 0.5 = 0.75, and at 1.45 a tenth is left, giving 0.99. Even at 0.99 a
    // press must be refused.
    const struct {
        double at;
        float alpha;
        bool pressable;
    } steps[] = {  // the fade eases out
        {0.1, 0.0f, false}, {0.95, 0.0f, false}, {1.25, 0.75f, false}, {1.45, 0.99f, false}};
    for (const auto& step : steps) {
        RunTo(step.at);
        EXPECT_NEAR(RestartAlpha(), step.alpha, 0.05f) << step.at;
        EXPECT_EQ(rescue.btnRestart->interactable, step.pressable) << step.at;
        EXPECT_FALSE(Press("BtnRestart")) << step.at;
        EXPECT_TRUE(rescue.root->activeSelf()) << step.at;
    }
    EXPECT_EQ(rescue.txtSkipRescueText->text, "Tap To Restart");
    RunTo(1.55);
    EXPECT_FLOAT_EQ(RestartAlpha(), 1.0f);
    EXPECT_TRUE(rescue.btnRestart->interactable);

    ASSERT_TRUE(Press("BtnRestart"));
    EXPECT_TRUE(rescue.screen->isSkip);
    EXPECT_FALSE(rescue.root->activeSelf());
    EXPECT_TRUE(network->rewardedAd.shows.empty());
    Run(0.35);
    EXPECT_TRUE(fail.root->activeSelf());
}

TEST_F(RescueTest, WatchingStopsTheCountdownAndAPaidAdResumesPlayWithOneMoreArrow) {
    OpenOffer();
    RunTo(2.05);
    const int arrows = field.bowControl->arrowsTobeThrown;
    ASSERT_TRUE(Press("BtnRescue"));
    EXPECT_TRUE(rescue.screen->isRescue);
    ASSERT_EQ(network->rewardedAd.shows, std::vector<std::string>{"on_rescue"});

    // Read after the press, so the later comparison shows that the ring froze there.
    const float fill = Fill();
    RunTo(9);  // far past the offer's end: the ad holds it
    EXPECT_EQ(Count(), "3");
    EXPECT_FLOAT_EQ(Fill(), fill);
    EXPECT_TRUE(rescue.root->activeSelf());
    EXPECT_FALSE(hud.gamePlayUI->hasLevelFinished);
    // Giving up is shut while the ad decides.
    rescue.screen->OnSkipRecueButtonPressed();
    EXPECT_TRUE(rescue.root->activeSelf());

    // PayOut also reports the ad as dismissed after the reward, so this checks too that the
    // dismissal does not undo the rescue. The extra second run below outlasts the 0.3 s fail
    // delay.
    network->rewardedAd.PayOut();
    EXPECT_FALSE(rescue.root->activeSelf());
    EXPECT_TRUE(hud.gamePlayUI->hasRescueDone);
    EXPECT_TRUE(field.gamePlay->isGamePlay);
    EXPECT_EQ(field.bowControl->arrowsTobeThrown, arrows + 1);
    EXPECT_EQ(Stack(), Names({"GamePlay"}));
    Run(1);
    EXPECT_FALSE(fail.root->activeSelf());
}

TEST_F(RescueTest, AdClosedEarlyFailsTheLevel) {
    OpenOffer();
    rescue.screen->OnRescueButtonPressed();
    // No reward callback runs here; the dismissal alone has to decline the offer.
    network->rewardedAd.ClosedEarly();
    EXPECT_FALSE(rescue.root->activeSelf());
    Run(0.35);
    EXPECT_TRUE(fail.root->activeSelf());
    EXPECT_FALSE(hud.gamePlayUI->hasRescueDone);
}

TEST_F(RescueTest, RescueIsFreeForTheSecondStandingAndItsVideoMarkHidden) {
    profile->isUserNBO = true;
    OpenOffer();
    EXPECT_FALSE(rescue.imgRescueVideo->enabled());
    rescue.screen->OnRescueButtonPressed();
    // OpenOffer left an ad ready, so the empty list means the rescue was granted without one, not
    // that none could be shown.
    EXPECT_TRUE(network->rewardedAd.shows.empty());
    EXPECT_FALSE(rescue.root->activeSelf());
    EXPECT_TRUE(hud.gamePlayUI->hasRescueDone);
    EXPECT_TRUE(field.gamePlay->isGamePlay);
}

TEST_F(RescueTest, VideoMarkShownToOtherPlayers) {
    OpenOffer();
    EXPECT_TRUE(rescue.imgRescueVideo->enabled());
}

TEST_F(RescueTest, AdGoneByThePressRefusesTheRescueAtOnce) {
    OpenOffer();
    // The ad was ready when the offer opened, so readiness has to be asked again at the press.
    network->rewardedAd.loaded = false;
    rescue.screen->OnRescueButtonPressed();
    EXPECT_TRUE(network->rewardedAd.shows.empty());
    EXPECT_FALSE(rescue.root->activeSelf());
    Run(0.35);
    EXPECT_TRUE(fail.root->activeSelf());
}

TEST_F(RescueTest, GiveUpShutsTheRescueButtonForTheRestOfTheOffer) {
    OpenOffer();
    RunTo(1.6);
    rescue.screen->OnSkipRecueButtonPressed();
    Run(0.3);
    // The ad is still ready and the handler is called directly, so only the earlier give-up can
    // stop the show.
    rescue.screen->OnRescueButtonPressed();
    EXPECT_FALSE(rescue.screen->isRescue);
    EXPECT_TRUE(network->rewardedAd.shows.empty());
}

TEST_F(RescueTest, SecondOfferStartsAfresh) {
    OpenOffer();
    rescue.screen->OnRescueButtonPressed();
    network->rewardedAd.PayOut();
    Run(0.5);
    // A rescued attempt gets no second offer: the next failed throw fails the level.
    FailThrow(2);
    Run(0.35);
    EXPECT_FALSE(rescue.root->activeSelf());
    EXPECT_TRUE(fail.root->activeSelf());

    // A new attempt may be rescued again, from a full ring and a hidden give-up button.
    fail.screen->OnReplayButtonPressed();
    Settle();
    network->rewardedAd.loaded = true;
    FailThrow(1);
    Run(0.3);
    ASSERT_TRUE(rescue.root->activeSelf());
    // The same screen object serves both offers, and the first one left isRescue set; opening has
    // to reset it.
    EXPECT_FALSE(rescue.screen->isRescue);
    EXPECT_FALSE(rescue.screen->isSkip);
    EXPECT_EQ(Count(), "5");
    EXPECT_NEAR(Fill(), 1.0f, 0.01f);
    EXPECT_FLOAT_EQ(RestartAlpha(), 0.0f);
    EXPECT_FALSE(rescue.btnRestart->interactable);
}

TEST_F(RescueTest, BackKeyDoesNothingDuringTheOffer) {
    OpenOffer();
    engine.input().FeedKeyPress(engine::KeyCode::Escape);
    engine.Step();
    EXPECT_TRUE(rescue.root->activeSelf());
    EXPECT_EQ(Stack(), Names({"GamePlay", "RescueScreen"}));
}

}  // namespace
}  // namespace results
