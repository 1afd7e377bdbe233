/*
 * Checks when an interstitial appears without a level ending: on return from the background and
 * after a stretch without input. The two rules run on different clocks. Time away is measured on
 * the wall clock, which the tests advance by hand, while idleness is counted in game time, which
 * passes only as frames run and stands still during an ad. Both rules need a loaded ad and a
 * player who is not ad-free.
 */
#include <chrono>

#include "engine/Log.h"
#include "tests/ads/AdsFixture.h"

using namespace adtest;
using engine::LogCapture;
using std::chrono::seconds;

namespace {

// Plays trips to the background through the engine's pause message.
class ResumeRuleTest : public AdsFixture {
protected:
    // Background for `away`, then back.
    void Background(seconds away) {
        // The order matters: the pause notes the time, the clock then moves with no frame run, and
        // the return measures the difference.
        engine.SendApplicationPause(true);
        engine::WallClock::Advance(away);
        engine.SendApplicationPause(false);
    }
};

// The limit is inclusive: 59 s of 60 shows nothing, 60 s of 60 shows the ad. Without a stored
// delay 60 applies.
TEST_F(ResumeRuleTest, ShowsOnReturnAfterTheStoredDelay) {
    struct Case {
        const char* what;
        bool switchOn;
        bool adFree;
        bool loaded;
        int storedDelay;  // 0: none stored (60)
        int away;
        bool shown;
    };
    const Case cases[] = {
        {"switch off", false, false, true, 0, 600, false},
        {"59 s of 60", true, false, true, 0, 59, false},
        {"60 s of 60", true, false, true, 0, 60, true},
        {"stored delay read afresh", true, false, true, 10, 10, true},
        {"stored delay not reached", true, false, true, 120, 119, false},
        {"nothing loaded", true, false, false, 0, 600, false},
        {"ad-free", true, true, true, 0, 600, false},
    };
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One scene serves all cases, so each of them sets every input again and clears the
        // earlier shows.
        interstitial().shows.clear();
        ads->ShouldShowAppOpenAds = c.switchOn;
        profile->isUserAdFree = c.adFree;
        interstitial().loaded = c.loaded;
        // The delay changes after the scene was built and still takes effect, so it has to be read
        // at the time of the trip and not kept from the start.
        if (c.storedDelay) engine::Prefs::SetInt("app_open_ad_delay", c.storedDelay);
        else engine::Prefs::DeleteKey("app_open_ad_delay");
        design->sent.clear();

        Background(seconds(c.away));
        EXPECT_EQ(interstitial().shows, c.shown ? std::vector<std::string>{"app_resume"} : std::vector<std::string>{});
        EXPECT_TRUE(design->sent.empty()) << "no analytics on this path";
    }
}

TEST_F(ResumeRuleTest, PauseStoresTheTimeAndDevelopmentBuildsSayWhatHappened) {
    engine::Application::SetDevelopmentBuild(true);
    Build();
    ads->ShouldShowAppOpenAds = true;
    interstitial().loaded = true;
    LogCapture log;
    engine.SendApplicationPause(true);
    // This equality needs the wall clock to stand still between the pause and the check.
    EXPECT_EQ(ads->pauseTime, engine::WallClock::Now());
    // 61 s is just over the default delay of 60, so the return also shows the ad.
    engine::WallClock::Advance(seconds(61));
    engine.SendApplicationPause(false);
    EXPECT_TRUE(log.Contains("AppOpenAdsDebugging :: pauseStatus :: True"));
    EXPECT_TRUE(log.Contains("AppOpenAdsDebugging :: pauseStatus :: False"));
    EXPECT_TRUE(log.Contains("AppOpenAdsDebugging :: IsInterstitialAvailable :: True")) << log.Dump();
    EXPECT_EQ(interstitial().shows, std::vector<std::string>{"app_resume"});

    // Turned off in the middle of the run, so the flag must be consulted at each pause and not
    // remembered from the build.
    engine::Application::SetDevelopmentBuild(false);
    log.Clear();
    Background(seconds(5));
    EXPECT_FALSE(log.Contains("AppOpenAdsDebugging")) << log.Dump();
}

// Starts with a limit of 5 s and an ad ready, but with the watcher's object still inactive. Each
// test switches it on when its count should begin.
class IdleRuleTest : public AdsFixture {
protected:
    void SetUp() override {
        Build();
        ads->UserIdleTimer = 5;
        interstitial().loaded = true;
    }
};

// One idle ad sets _isAdShownOnIdleTime, which blocks further ones until an ad is hidden. The
// first two runs straddle the limit: 4.9 s brings nothing, 5.1 s the ad.
TEST_F(IdleRuleTest, OneIdleAdAfterTheLimitThenNoneUntilAnAdIsHidden) {
    watcherObject->SetActive(true);
    engine.RunFor(4.9);
    EXPECT_TRUE(interstitial().shows.empty()) << "the watcher started its count when it first ran";
    engine.RunFor(0.2);
    EXPECT_EQ(interstitial().shows, std::vector<std::string>{"app_idle"});
    EXPECT_TRUE(watcher->_isAdShownOnIdleTime);
    EXPECT_TRUE(design->sent.empty()) << "no analytics on this path";

    // The ad was not displayed (say it failed); another idle stretch brings nothing.
    interstitial().loaded = true;
    // 12 s is more than twice the limit with an ad loaded, so only the flag can be holding a
    // second show back.
    engine.RunFor(12.0);
    EXPECT_EQ(interstitial().shows.size(), 1u);

    // Once an ad is hidden the watcher counts afresh.
    interstitial().Displayed();
    interstitial().Hidden();
    EXPECT_FALSE(watcher->_isAdShownOnIdleTime);
    EXPECT_TRUE(ads->firstAdShown);
    // The ad marked as loaded before the 12 s stretch has not been used, so it is ready for this
    // one.
    engine.RunFor(5.1);
    EXPECT_EQ(interstitial().shows.size(), 2u);
}

TEST_F(IdleRuleTest, InputRestartsTheCountAndTheClockStandsDuringAnAd) {
    watcherObject->SetActive(true);
    // Four seconds on each side of the tap make 8 in all, well past the limit, yet neither stretch
    // reaches 5 without input.
    engine.RunFor(4.0);
    engine.input().FeedTap(0, {10, 10});
    engine.Step();
    engine.RunFor(4.0);
    EXPECT_TRUE(interstitial().shows.empty()) << "a touch reset the count";

    // A rewarded ad on screen stops the game clock, so the idle count stands too.
    rewarded().Displayed();
    engine.RunFor(60.0);
    EXPECT_TRUE(interstitial().shows.empty());
    rewarded().display->AdHidden(rewarded().Info());
    // 5.1 s passes the limit whether the count goes on from 4 or starts again.
    engine.RunFor(5.1);
    EXPECT_EQ(interstitial().shows, std::vector<std::string>{"app_idle"});
}

// A limit of 0 can really occur: it is what a variant value that is no whole number turns into.
TEST_F(IdleRuleTest, ALimitOfZeroFiresOnTheFirstFrameWithoutInput) {
    ads->UserIdleTimer = 0;
    watcherObject->SetActive(true);
    engine.Step();  // Start, then the first Update in the same frame: no time has passed yet
    engine.Step();
    EXPECT_EQ(interstitial().shows, std::vector<std::string>{"app_idle"});
}

// After 6 s the limit of 5 has passed, yet an ad-free player gets no ad and the watcher
// deactivates its own object.
TEST_F(IdleRuleTest, AnAdFreePlayerSwitchesTheWatcherOff) {
    profile->isUserAdFree = true;
    watcherObject->SetActive(true);
    engine.RunFor(6.0);
    EXPECT_TRUE(interstitial().shows.empty());
    EXPECT_FALSE(watcherObject->activeSelf());
}

// If the flag were left set when the watcher switches itself off, no ad would come after
// reactivation, because only a hidden ad clears it and none was displayed.
TEST_F(IdleRuleTest, SwitchedOffForAnAdFreePlayerItComesBackArmed) {
    ads->UserIdleTimer = 5;
    profile->isUserAdFree = true;
    watcherObject->SetActive(true);
    engine.RunFor(6.0);
    ASSERT_FALSE(watcherObject->activeSelf());
    EXPECT_FALSE(watcher->_isAdShownOnIdleTime) << "switching itself off leaves no idle ad marked as shown";

    // No longer ad-free (the debug option, say) and switched on again: the next idle stretch brings an ad.
    profile->isUserAdFree = false;
    interstitial().loaded = true;
    watcherObject->SetActive(true);
    engine.RunFor(6.0);
    EXPECT_EQ(interstitial().shows, std::vector<std::string>{"app_idle"});
}

// 30 s is six times the limit and an ad is loaded, so the inactive object alone accounts for the
// silence.
TEST_F(IdleRuleTest, TheWatcherDoesNothingWhileInactive) {
    engine.RunFor(30.0);
    EXPECT_TRUE(interstitial().shows.empty());
}

}  // namespace
