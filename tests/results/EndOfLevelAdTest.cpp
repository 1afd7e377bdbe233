/*
 * Plays levels to their end and checks what follows: an interstitial ad, a rate prompt or nothing.
 * One loop walks a table of situations, puts the level, ad history, play time, interval counter
 * and rating flag in place, ends the level and compares the outcome with the row. Two further
 * cases cover an ad that is not loaded and a player who is ad free. The inputs must be in place
 * before the level ends, since that ending triggers the decision.
 */
#include "ResultsFixture.h"

namespace results {
namespace {

// The ad decision the result screens take once filled, over the situations that lead to each outcome.
class EndOfLevelAdTest : public ResultsFixture {};

// Rows fill these fields by position, so a change of order here has to be made in the table too.
struct AdCase {
    const char* what;
    bool won;
    int level;
    bool firstAdShown;
    int playSeconds;
    int interval;  // levelsPlayedOnAdInterval before the level ended
    bool rated;
    // Expected
    const char* interstitial;  // placement shown, or nullptr
    bool ratePrompt;
    // Equals interval in the rows decided by the first-ad rule and is one higher in all the
    // others.
    int intervalAfter;
};

// Two rows mark the edge of the first-ad rule: 9 s of play with 1 counted level gives no ad, while
// 9 s with 2 counted levels gives one. After an ad, 5 s of play is too short by itself, but a
// counter going from 4 to 5 still brings an ad, and one going from 1 to 2 does not.
const AdCase kCases[] = {
    // Before the first ad of the run: past 9 s of play, or after 2 counted levels, an ad at once.
    {"first ad after 12 s, won", true, 3, false, 12, 0, false, "on_win", false, 0},
    {"first ad after 12 s, failed", false, 3, false, 12, 0, false, "on_fail", false, 0},
    {"first ad after two counted levels", true, 4, false, 9, 2, false, "on_win", false, 2},
    {"first ad, at level 10 too: no rate prompt", true, 10, false, 12, 0, false, "on_win", false, 0},
    // Paced: counted in the interval, shown once the pacing allows.
    {"early in the run: counted, declined", true, 3, false, 3, 0, false, nullptr, false, 1},
    {"early in the run, failed: counted, declined", false, 3, false, 9, 1, false, nullptr, false, 2},
    {"after an ad, 25 s of play", true, 7, true, 25, 0, false, "on_win", false, 1},
    {"after an ad, 5 s of play, fifth level", false, 7, true, 5, 4, false, "on_fail", false, 5},
    {"after an ad, 5 s of play, second level", true, 7, true, 5, 1, false, nullptr, false, 2},
    // The rate prompt takes the paced interstitial's place at its levels, on a won level only.
    {"level 10 before rating", true, 10, true, 25, 0, false, nullptr, true, 1},
    {"level 20 before rating, early in the run", true, 20, false, 4, 0, false, nullptr, true, 1},
    {"level 30 before rating", true, 30, true, 25, 0, false, nullptr, true, 1},
    {"level 50 before rating", true, 50, true, 25, 0, false, nullptr, true, 1},
    {"level 10 after rating", true, 10, true, 25, 0, true, "on_win", false, 1},
    {"level 60", true, 60, true, 25, 0, false, "on_win", false, 1},
    {"level 15", true, 15, true, 25, 0, false, "on_win", false, 1},
    {"level 10 failed", false, 10, true, 25, 0, false, "on_fail", false, 1},
};

TEST_F(EndOfLevelAdTest, InterstitialNowPacedOrRatePrompt) {
    for (const AdCase& c : kCases) {
        SCOPED_TRACE(c.what);
        GoToLevel(c.level);
        network->interstitialAd.loaded = true;
        // The rows share one network object, so shows from the row before must not be left in the
        // list.
        network->interstitialAd.shows.clear();
        ads->firstAdShown = c.firstAdShown;
        field.gamePlay->gamePlayTime = c.playSeconds;
        profile->levelsPlayedOnAdInterval = c.interval;
        // The session count keeps growing over the rows, so it is compared with its value just
        // before the level ended.
        const int session = profile->levelsPlayedThisSession;
        if (c.rated)
            prefs.SetInt("Rated", 1);
        else
            prefs.DeleteKey("Rated");

        if (c.won)
            CompleteLevel();
        else
            FailLevel();

        engine::GameObject* shown = c.won ? complete.root : fail.root;
        ASSERT_TRUE(shown->activeSelf());
        EXPECT_EQ(profile->levelsPlayedThisSession, session + 1);
        EXPECT_EQ(profile->levelsPlayedOnAdInterval, c.intervalAfter);
        if (c.interstitial)
            EXPECT_EQ(network->interstitialAd.shows, std::vector<std::string>{c.interstitial});
        else
            EXPECT_TRUE(network->interstitialAd.shows.empty());
        EXPECT_EQ(DialogOpen(), c.ratePrompt);
        if (c.ratePrompt) {
            EXPECT_EQ(dialog.txtDescription->text, "Do you like the game?");
            EXPECT_EQ(Stack().back(), "CommonMessageScreen");
            // The prompt has to be dismissed here, or the next row would find a dialog already
            // open.
            ASSERT_TRUE(Press("BtnNegative"));
            Settle();
            EXPECT_FALSE(DialogOpen());
        }
        // Goes home from whichever result screen is up, so the next row does not start on top of
        // it.
        if (c.won)
            complete.screen->OnHomeButtonPressed();
        else
            fail.screen->OnHomeButtonPressed();
        Settle();
    }
}

TEST_F(EndOfLevelAdTest, NothingLoadedNothingShownAndTheIntervalStillCounts) {
    GoToLevel(5);
    ads->firstAdShown = true;
    field.gamePlay->gamePlayTime = 40;
    CompleteLevel();
    EXPECT_TRUE(network->interstitialAd.shows.empty());
    // The counter moves although no ad appeared, so counting does not depend on a show.
    EXPECT_EQ(profile->levelsPlayedOnAdInterval, 1);
}

TEST_F(EndOfLevelAdTest, AdFreePlayerSeesNoInterstitialAtAnyLevelEnd) {
    profile->isUserAdFree = true;
    network->interstitialAd.loaded = true;
    // Both values are tried, so the ad-free flag is tested against the first-ad rule and against
    // the paced one. 60 s is well over the 12 s and 25 s that bring an ad in the table.
    for (const bool firstAdShown : {false, true}) {
        GoToLevel(7);
        ads->firstAdShown = firstAdShown;
        field.gamePlay->gamePlayTime = 60;
        FailLevel();
        EXPECT_TRUE(network->interstitialAd.shows.empty());
        fail.screen->OnHomeButtonPressed();
        Settle();
    }
}

}  // namespace
}  // namespace results
