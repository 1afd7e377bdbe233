// A trip to the background as the headless backend plays it from a script: no frame runs there, so nothing
// the game times moves on meanwhile; what measures time away by the wall clock still sees it.

#include <chrono>
#include <string>

#include "engine/Image.h"
#include "monetization/AppLovinAdManager.h"
#include "platform/admediation/AdMediation.h"
#include "screens/RescueScreen.h"
#include "tests/scene/SceneFixture.h"

namespace {

using admediation::AdMediation;
using namespace std::chrono_literals;

class BackgroundPlay : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        SessionManager::OnSessionUpdatedEvent.Add(this, [this](const SessionInfo& info) { sessions.push_back(info); });
    }

    // The script's pause a moment from now, its resume `away` later; answers the resume's time.
    double GoAwayFor(double away) {
        const double pauseAt = engine().runSeconds() + 0.05;
        const std::string script = std::to_string(pauseAt) + " pause\n" + std::to_string(pauseAt + away) + " resume\n";
        EXPECT_FALSE(backend().LoadScript(script));
        return pauseAt + away;
    }
    // Runs to the pause, then one step: the stay away and the first frame back. Answers the frames that ran
    // from the pause on.
    std::int64_t RunThrough(double resumeAt) {
        EXPECT_TRUE(RunUntil([&] { return engine().applicationPaused(); }, 1));
        const std::int64_t atPause = engine::Time::frameCount();
        Step();
        EXPECT_FALSE(engine().applicationPaused());
        EXPECT_NEAR(engine().runSeconds(), resumeAt, 1.0 / 30);
        return engine::Time::frameCount() - atPause;
    }
    int Journaled(const char* call) const { return AdMediation::journal().Count(call); }
    int Revenues() const { return Journaled("OnAdRevenuePaid"); }
    int ShownOn(const char* placement) const {
        int n = 0;
        for (const auto& e : AdMediation::journal().entries())
            n += e.value("call", "") == "ShowInterstitial" && e.value("placement", "") == placement;
        return n;
    }

    std::vector<SessionInfo> sessions;

};

TEST_F(BackgroundPlay, ARescueOfferOpenAtThePauseIsStillOpenWithTheSameTimeLeftAndNoAdCameMeanwhile) {
    ASSERT_TRUE(RunUntil([&] { return scene.ads->IsRewardedAvailable() && scene.ads->IsInterstitialAvailable(); }, 10));
    ASSERT_TRUE(RunUntilWorkerAnswers([] { return engine::Prefs::HasKey("app_open_ad_delay"); }, 10)) << log.Dump();
    // The idle test's shortest variant, and the banner up: what used to run on in the background.
    scene.ads->UserIdleTimer = 45;
    scene.ads->adsOnIdleTimeHandler->SetActive(true);
    PlayFromHome(1);
    TapToThrow();
    RunFor(0.1);
    TapToThrow();
    ASSERT_TRUE(RunUntil([&] { return IsOpen("RescueScreen"); }, 2));
    RunFor(1.5);
    RescueScreen* rescue = engine().FindObjectOfType<RescueScreen>();
    ASSERT_NE(rescue, nullptr);
    const int shows = Journaled("ShowInterstitial") + Journaled("ShowRewardedAd");
    const int revenues = Revenues();
    const int playTime = gamePlay().gamePlayTime;

    const double back = GoAwayFor(200);
    ASSERT_TRUE(RunUntil([&] { return engine().applicationPaused(); }, 1));
    const float leftAtPause = rescue->rescueTimeCounter->fillAmount();
    const std::int64_t ran = RunThrough(back);
    EXPECT_EQ(ran, 1) << "only the first frame back";

    EXPECT_TRUE(IsOpen("RescueScreen"));
    EXPECT_NEAR(rescue->rescueTimeCounter->fillAmount(), leftAtPause, 1.0f / 60 / RescueScreen::kOfferSeconds + 1e-4f);
    // The only ad since is the one due on return (the resume rule's, after more than a minute away).
    EXPECT_EQ(Journaled("ShowInterstitial") + Journaled("ShowRewardedAd"), shows + 1);
    EXPECT_EQ(ShownOn("app_resume"), 1);
    EXPECT_EQ(Revenues(), revenues) << "the banner paid while nobody saw it";
    EXPECT_EQ(gamePlay().gamePlayTime, playTime);
    EXPECT_TRUE(gamePlay().isGamePlay || IsOpen("RescueScreen"));

    // The offer then runs out on the game's own time, which stands while that ad is up.
    ASSERT_TRUE(RunUntil([&] { return IsOpen("LevelFail"); },
                         AdMediation::settings().interstitialLength + RescueScreen::kOfferSeconds + 1));
}

TEST_F(BackgroundPlay, TheWallClockSeesTheTimeAwaySoAReturnAfterTwoMinutesIsANewSessionAndDueTheResumeAd) {
    ASSERT_TRUE(RunUntil([&] { return scene.ads->IsInterstitialAvailable(); }, 10));
    ASSERT_TRUE(RunUntilWorkerAnswers([] { return engine::Prefs::HasKey("app_open_ad_delay"); }, 10)) << log.Dump();
    ASSERT_EQ(sessions.size(), 1u);

    // Under a minute is the same session, and short of the resume delay...
    RunThrough(GoAwayFor(59));
    RunFor(1);
    EXPECT_EQ(sessions.size(), 1u);
    EXPECT_EQ(ShownOn("app_resume"), 0);

    // ...two minutes and more are a new one, and an interstitial on return.
    RunThrough(GoAwayFor(130));
    EXPECT_EQ(ShownOn("app_resume"), 1);
    // The session is counted half a second of game time later, which stands while the ad is up.
    ASSERT_TRUE(RunUntil([&] { return sessions.size() == 2; }, AdMediation::settings().interstitialLength + 1));
    EXPECT_NEAR(std::chrono::duration<double>(sessions[1].durationSinceLastAccessed).count(), 130, 1.0 / 30);
}

}  // namespace
