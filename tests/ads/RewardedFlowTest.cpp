/*
 * Follows a rewarded ad from the request to its outcome, for rescuing a failed level and for
 * skipping one. ShowRewarded() stores the objective, clears the reward flag and, if an ad is
 * ready, passes the objective along as the reward token. Earning the reward sets the flag and pays
 * out by that token. Hiding the ad then consults the flag: a paid close does nothing more, while
 * an unpaid one fails a level whose rescue was pending.
 */
#include "screens/LevelFail.h"
#include "tests/ads/AdsFixture.h"

using namespace adtest;
using RookGamePod::ProgressionEvent;
using RookGamePod::ProgressionEventStatus;

namespace {

// Drives the ad by hand through Displayed(), Earned() and Hidden(). Leaving out Earned() plays a
// player who closes the ad early.
class RewardedFlowTest : public AdsFixture {
protected:
    void SetUp() override {
        Build();
        levelFail = &levelFailScreen->AddComponent<LevelFail>();
        gamePlayUI->currentLevelId = 7;
        // Both pacing values start above zero so that a restart of the interval, which sets them
        // to 0, can be seen.
        gamePlay->gamePlayTime = 15;
        profile->levelsPlayedOnAdInterval = 3;
        rewarded().loaded = true;
    }
    // Progression records of one status sent so far.
    int Sent(ProgressionEventStatus status) const {
        // Counts over everything recorded, so a repeated report shows up as 2 where 1 is expected.
        int n = 0;
        for (const auto* record : progression->OfKind<ProgressionEvent>()) n += record->status == status ? 1 : 0;
        return n;
    }
    LevelFail* levelFail = nullptr;
};

TEST_F(RewardedFlowTest, APaidRescueResumesPlayAndRestartsTheInterval) {
    // The state a failed throw leaves behind: play has stopped and the offer is open. The reward
    // must undo the first.
    gamePlay->isGamePlay = false;  // the throw that failed stopped play
    gamePlayUI->rescuePending = true;  // and its offer waits for the ad
    ads->ShowRewarded(RewardedAdObjective::Level_Rescue, "on_rescue");
    ASSERT_EQ(rewarded().shows, std::vector<std::string>{"on_rescue"});
    // The cast throws if the token holds any other type, which would fail the test as well.
    ASSERT_EQ(std::any_cast<RewardedAdObjective>(rewarded().reward), RewardedAdObjective::Level_Rescue)
        << "the objective travels as the reward token";
    // A show alone earns nothing; the flag has to wait for the reward.
    EXPECT_FALSE(ads->rewardedAdRewardGiven);

    rewarded().Displayed();
    rewarded().Earned();
    EXPECT_TRUE(ads->rewardedAdRewardGiven);
    EXPECT_TRUE(gamePlayUI->hasRescueDone);
    EXPECT_TRUE(gamePlay->isGamePlay);
    EXPECT_EQ(gamePlay->gamePlayTime, 0);
    EXPECT_EQ(profile->levelsPlayedOnAdInterval, 0);

    // The hide that follows the reward changes nothing more.
    rewarded().Hidden();
    // A second of frames lets any delayed failure come out before the checks.
    engine.RunFor(1.0);
    EXPECT_FALSE(gamePlayUI->hasLevelFinished);
    EXPECT_EQ(Sent(ProgressionEventStatus::Fail), 0);
}

// Hidden() without Earned() is the refusal. With the rescue pending, the level is finished as
// failed and reported once, level 7 being written as "0007".
TEST_F(RewardedFlowTest, ARescueClosedEarlyFailsTheLevel) {
    gamePlayUI->rescuePending = true;
    ads->ShowRewarded(RewardedAdObjective::Level_Rescue, "on_rescue");
    rewarded().Displayed();
    rewarded().Hidden();
    EXPECT_FALSE(ads->rewardedAdRewardGiven);
    EXPECT_FALSE(gamePlayUI->hasRescueDone);
    EXPECT_TRUE(gamePlayUI->hasLevelFinished);
    ASSERT_EQ(Sent(ProgressionEventStatus::Fail), 1);
    const auto* fail = progression->OfKind<ProgressionEvent>().back();
    EXPECT_EQ(fail->progression01, "Level");
    EXPECT_EQ(fail->progression02, "0007");
}

// The completion is sent when the reward is earned and not when the ad closes, so hiding the ad
// must not send a second one.
TEST_F(RewardedFlowTest, APaidSkipCompletesTheLevel) {
    ads->ShowRewarded(RewardedAdObjective::Level_Skip, "on_skip");
    ASSERT_EQ(rewarded().shows, std::vector<std::string>{"on_skip"});
    rewarded().Displayed();
    rewarded().Earned();
    EXPECT_EQ(Sent(ProgressionEventStatus::Complete), 1) << "the skipped level counts as completed";
    EXPECT_EQ(gamePlay->gamePlayTime, 0);
    rewarded().Hidden();
    EXPECT_EQ(Sent(ProgressionEventStatus::Complete), 1);
    EXPECT_EQ(Sent(ProgressionEventStatus::Fail), 0);
}

// Unlike a refused rescue, a refused skip sends no progression record and does not mark the level
// as finished.
TEST_F(RewardedFlowTest, ASkipClosedEarlyLeavesTheFailScreenAsItWas) {
    ads->ShowRewarded(RewardedAdObjective::Level_Skip, "on_skip");
    rewarded().Displayed();
    rewarded().Hidden();
    EXPECT_EQ(Sent(ProgressionEventStatus::Complete), 0);
    EXPECT_EQ(Sent(ProgressionEventStatus::Fail), 0);
    EXPECT_FALSE(gamePlayUI->hasLevelFinished);
}

// The flag is set beforehand to play a reward left over from an earlier ad. The play time staying
// at 15 shows that a request which shows nothing does not restart the interval.
TEST_F(RewardedFlowTest, NothingReadyMeansNoShowAndNobodyIsTold) {
    rewarded().loaded = false;
    ads->rewardedAdRewardGiven = true;
    ads->ShowRewarded(RewardedAdObjective::Level_Skip, "on_skip");
    EXPECT_TRUE(rewarded().shows.empty());
    EXPECT_EQ(ads->rewardedAdObjective, RewardedAdObjective::Level_Skip) << "the objective is stored first";
    EXPECT_FALSE(ads->rewardedAdRewardGiven) << "an earlier reward does not carry over to this objective";
    EXPECT_EQ(gamePlay->gamePlayTime, 15);
}

// The paid skip leaves the reward flag set. ShowRewarded() must clear it even when no ad is ready,
// or the unpaid close would look paid and the level would never fail.
TEST_F(RewardedFlowTest, ARefusedShowDoesNotLetAnEarlierRewardSwallowTheNextClose) {
    // A skip paid out...
    ads->ShowRewarded(RewardedAdObjective::Level_Skip, "on_skip");
    rewarded().Displayed();
    rewarded().Earned();
    rewarded().Hidden();
    // ...then a rescue asked for while nothing is ready, and a rewarded close that comes unpaid: the rescue
    // is refused and the level fails, instead of the close being taken for the paid skip's.
    rewarded().loaded = false;
    gamePlayUI->rescuePending = true;  // a strike's offer waits for the ad
    ads->ShowRewarded(RewardedAdObjective::Level_Rescue, "on_rescue");
    // Called directly, since with no ad shown there is none to hide.
    ads->CallDismissedBeforeCompleting();
    EXPECT_TRUE(gamePlayUI->hasLevelFinished);
    EXPECT_EQ(Sent(ProgressionEventStatus::Fail), 1);
}

// The token can hold anything, so both an objective with no payout and a plain int are tried.
// Neither may throw or pay out, yet the flag is set and the play time goes back to 0 as for any
// finished ad.
TEST_F(RewardedFlowTest, AnUnknownTokenPaysNothingButStillRestartsTheInterval) {
    ads->OnRewardComplete(std::any(RewardedAdObjective::Unknown));
    ads->OnRewardComplete(std::any(42));
    EXPECT_TRUE(ads->rewardedAdRewardGiven);
    EXPECT_FALSE(gamePlayUI->hasRescueDone);
    EXPECT_EQ(Sent(ProgressionEventStatus::Complete), 0);
    EXPECT_EQ(gamePlay->gamePlayTime, 0);
}

}  // namespace
