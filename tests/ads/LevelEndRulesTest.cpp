/*
 * Checks when the end of a level shows an interstitial, and what is reported if it does not. A
 * table runs the paced and the unpaced rule through one scene, comparing the answer, the
 * placements asked for and the design event of each row. The other tests cover what the rules rest
 * on: the stored delay, the play time comparison, availability without a network, the restart of
 * the interval and the ad-free flag.
 */
#include "tests/ads/AdsFixture.h"

using namespace adtest;

namespace {

class LevelEndRulesTest : public AdsFixture {};

// Paced rows call ShowInterstitialOnLevelFinish, unpaced rows ShowInterstitial.
enum class Rule { Paced, Unpaced };

// One row: the state to set up, then the expected outcome. A null event means that nothing may be
// sent, which differs from a decline, since that sends not_displayed.
struct LevelEndCase {
    const char* what;
    Rule rule;
    bool adFree;
    bool nbo;
    int gamePlayTime;
    int levelsOnInterval;
    bool hasNetwork;
    bool loaded;
    bool shown;                    // answer and show request
    const char* event;             // design paramName sent, or nullptr for none
};

TEST_F(LevelEndRulesTest, DecideByPacingAdFreedomAndAvailability) {
    // Either limit is enough for the paced rule: 19 s with 4 levels declines, 20 s with 0 levels
    // shows, and so does 3 s with 5 levels. The ad-free rows use 100 s and 9 levels, well past
    // both limits, so the pacing cannot be what declines them.
    const LevelEndCase cases[] = {
        // The paced rule, maxAdDelay 20.
        {"paced: ad-free purchase declines", Rule::Paced, true, false, 100, 9, true, true, false,
         "ads:game_end:not_displayed"},
        {"paced: the second standing declines too", Rule::Paced, false, true, 100, 9, true, true, false,
         "ads:game_end:not_displayed"},
        {"paced: too early and too few levels", Rule::Paced, false, false, 19, 4, true, true, false,
         "ads:game_end:not_displayed"},
        {"paced: play time reached", Rule::Paced, false, false, 20, 0, true, true, true, "ads:game_end:displayed"},
        {"paced: fifth counted level end", Rule::Paced, false, false, 3, 5, true, true, true,
         "ads:game_end:displayed"},
        {"paced: due but nothing loaded says nothing", Rule::Paced, false, false, 25, 0, true, false, false, nullptr},
        {"paced: due but no network says nothing", Rule::Paced, false, false, 25, 0, false, false, false, nullptr},
        // The unpaced rule ignores the pacing.
        {"unpaced: ad-free declines", Rule::Unpaced, true, false, 12, 0, true, true, false,
         "ads:game_end:not_displayed"},
        {"unpaced: shows at once", Rule::Unpaced, false, false, 0, 0, true, true, true, "ads:game_end:displayed"},
        {"unpaced: nothing loaded", Rule::Unpaced, false, false, 12, 0, true, false, false, nullptr},
        {"unpaced: no network", Rule::Unpaced, false, false, 12, 0, false, false, false, nullptr},
    };
    // The rows share one scene, so each has to set every input again and clear the records of the
    // row before.
    Build();
    for (const LevelEndCase& c : cases) {
        SCOPED_TRACE(c.what);
        design->sent.clear();
        interstitial().shows.clear();
        profile->isUserAdFree = c.adFree;
        profile->isUserNBO = c.nbo;
        gamePlay->gamePlayTime = c.gamePlayTime;
        profile->levelsPlayedOnAdInterval = c.levelsOnInterval;
        // The fixture keeps its own share of the network, so interstitial() still works in rows
        // where the pod has none.
        pod->_adNetwork = c.hasNetwork ? network : nullptr;
        interstitial().loaded = c.loaded;

        const bool answer = c.rule == Rule::Paced ? ads->ShowInterstitialOnLevelFinish("on_fail")
                                                  : ads->ShowInterstitial("on_win");
        EXPECT_EQ(answer, c.shown);
        EXPECT_EQ(interstitial().shows,
                  c.shown ? std::vector<std::string>{c.rule == Rule::Paced ? "on_fail" : "on_win"}
                          : std::vector<std::string>{});
        EXPECT_EQ(DesignParams(), c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{});
        if (c.event) {
            const auto* record = design->OfKind<RookGamePod::DesignEvent>()[0];
            EXPECT_EQ(record->name, "custom_ads_event");
            EXPECT_FLOAT_EQ(record->eventValue, 1.0f);
        }
        // Declining never restarts the interval; only a hidden ad or a reward does.
        EXPECT_EQ(gamePlay->gamePlayTime, c.gamePlayTime);
        // Rows that show an ad are held to this as well: none of them calls Hidden(), and a show
        // request alone changes neither counter.
        EXPECT_EQ(profile->levelsPlayedOnAdInterval, c.levelsOnInterval);
    }
}

TEST_F(LevelEndRulesTest, MaxAdDelayComesFromTheStoreWhenTheManagerBecomesActive) {
    engine::GameObject& holder = engine.CreateObject("Ads");
    // Kept inactive so that the member's initial value, 25, can be seen before activation replaces
    // it with the stored one.
    holder.SetActive(false);
    auto& manager = holder.AddComponent<AppLovinAdManager>();
    EXPECT_EQ(manager.maxAdDelay, 25);
    EXPECT_EQ(manager.UserIdleTimer, 60000);
    EXPECT_EQ(manager.rewardedAdObjective, RewardedAdObjective::Unknown);
    holder.SetActive(true);
    EXPECT_EQ(manager.maxAdDelay, 20) << "the stored default";

    // Switching off and on again is what makes the manager read the new value.
    holder.SetActive(false);
    engine::Prefs::SetInt("int_ad_delay", 35);
    holder.SetActive(true);
    EXPECT_EQ(manager.maxAdDelay, 35);
}

TEST_F(LevelEndRulesTest, IsTimeToShowInterstitialComparesPlayTimeWithTheDelay) {
    Build();
    ads->maxAdDelay = 20;
    // The limit itself counts as reached: 19 is too early for a delay of 20, and 20 is enough.
    gamePlay->gamePlayTime = 19;
    EXPECT_FALSE(ads->IsTimeToShowInterstitial());
    gamePlay->gamePlayTime = 20;
    EXPECT_TRUE(ads->IsTimeToShowInterstitial());
}

TEST_F(LevelEndRulesTest, AvailabilityIsNullSafe) {
    Build();
    interstitial().loaded = true;
    rewarded().loaded = true;
    EXPECT_TRUE(ads->IsInterstitialAvailable());
    EXPECT_TRUE(ads->IsRewardedAvailable());
    // Availability is taken away in two steps, first the formats with the network still there,
    // then the network itself. interstitial() and rewarded() must not be used after this.
    network->interstitialAd.reset();
    network->rewardedAd.reset();
    EXPECT_FALSE(ads->IsInterstitialAvailable());
    EXPECT_FALSE(ads->IsRewardedAvailable());
    pod->_adNetwork = nullptr;
    EXPECT_FALSE(ads->IsInterstitialAvailable());
    EXPECT_FALSE(ads->IsRewardedAvailable());
    EXPECT_NO_THROW(ads->ShowInterstitialOnAppResume());
    EXPECT_NO_THROW(ads->ShowInterstitialAppIdle());
    EXPECT_NO_THROW(ads->ShowRewarded(RewardedAdObjective::Level_Rescue, "on_rescue"));
}

// A hidden ad restarts the interval, so pacing starts again from zero.
TEST_F(LevelEndRulesTest, AHiddenInterstitialRestartsTheInterval) {
    Build();
    ads->maxAdDelay = 20;
    gamePlay->gamePlayTime = 30;
    profile->levelsPlayedOnAdInterval = 3;
    interstitial().loaded = true;
    // Due by play time alone, 30 against 20; the 3 counted levels are below the limit of 5.
    ASSERT_TRUE(ads->ShowInterstitialOnLevelFinish("on_win"));
    interstitial().Displayed();
    EXPECT_TRUE(ads->firstAdShown);
    interstitial().Hidden();
    EXPECT_EQ(gamePlay->gamePlayTime, 0);
    EXPECT_EQ(profile->levelsPlayedOnAdInterval, 0);

    // The first show used up the loaded ad. Without a new one the second attempt would send no
    // event at all, and the decline could not be put down to the pacing.
    interstitial().loaded = true;
    design->sent.clear();
    EXPECT_FALSE(ads->ShowInterstitialOnLevelFinish("on_win"));
    EXPECT_EQ(DesignParams(), std::vector<std::string>{"ads:game_end:not_displayed"});
}

TEST_F(LevelEndRulesTest, SetAdFreeReachesThePod) {
    Build();
    ads->SetAdFree(true);
    EXPECT_TRUE(pod->_isAdFree);
}

}  // namespace
