/*
 * Runs the banner, interstitial and rewarded adapters against a simulated ad SDK and checks both
 * sides of them. What the adapters ask of the SDK is read from its journal; what they tell the
 * game is gathered, in order, in one list that the fake listeners share. The SDK answers as engine
 * time passes, so a test makes a request, runs the engine beyond the configured delay and then
 * looks. Some tests raise the SDK's events by hand instead, which needs no load and no time. The
 * SDK's state and its callbacks are static, so an adapter must be disposed before another one on
 * the same events is tested alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Time.h"
#include "platform/admediation/AdMediation.h"
#include "platform/sdkcore/Journal.h"
#include "pod/custom/AdBannerApplovin.h"
#include "pod/custom/AdInterstitialApplovin.h"
#include "pod/custom/AdNetworkApplovin.h"
#include "pod/custom/AdRewardedApplovin.h"
#include "tests/engine_io/TempDir.h"
#include "tests/pod/PodFakes.h"

using namespace podtest;
using admediation::AdMediation;
using engine::NetworkReachability;

namespace {

// Has no behaviour of its own; it is the component on a live object that the network's
// initialisation coroutine is given to run on.
struct Runner : engine::Component {};

// Wraps a braced list so that it can stand inside EXPECT_EQ; bare braces there would be split at
// their commas by the preprocessor.
std::vector<std::string> Names(std::initializer_list<std::string> names) { return names; }

// The ad adapters over the ad-mediation stand-in, on a fresh engine and data directory.
class ApplovinAdapterTest : public ::testing::Test {
protected:
    // The two delays set the clock for the whole file: a load is answered after 0.5 seconds and
    // initialisation after 0.2, so the runs of 0.6 and 0.3 seconds below are just long enough to
    // see the answer.
    void SetUp() override {
        engine::SetDataDirectory(dir.path());
        engine::Application::Reset();
        runner = &engine.CreateObject("RookGamePod").AddComponent<Runner>();
        admediation::SimulationSettings quick;
        quick.loadLatency = 0.5;
        quick.initDelay = 0.2;
        AdMediation::SetSettings(quick);
    }
    // The application state and the data directory are global and would otherwise carry over into
    // the next test.
    void TearDown() override {
        engine::Application::Reset();
        engine::SetDataDirectory({});
    }

    // The tag becomes the first part of the noted text, as in "banner.AdLoaded(banner-unit)".
    // Since all the listeners write to the same list, the order between different listeners can be
    // checked too.
    std::shared_ptr<NotingAdListener> Listener(const std::string& tag) {
        return std::make_shared<NotingAdListener>(tag, &calls);
    }
    std::shared_ptr<NotingDisplayListener> Display() { return std::make_shared<NotingDisplayListener>("display", &calls); }
    std::shared_ptr<NotingRevenueListener> Revenue() { return std::make_shared<NotingRevenueListener>("revenue", &calls); }
    // Counts calls and events on the SDK's side; the list named calls holds what the listeners
    // heard.
    int Journaled(const char* call) const { return AdMediation::journal().Count(call); }
    void Run(double seconds) { engine.RunFor(seconds); }

    // Members are destroyed in reverse order, so the directory outlives the engine and the log
    // capture.
    TempDir dir;
    engine::Engine engine;
    // Not owned here: the component belongs to its object in the engine.
    Runner* runner = nullptr;
    Journal calls;
    engine::LogCapture log;
};

TEST_F(ApplovinAdapterTest, InitialisationWaitsForInternetTestingOnceASecond) {
    engine::Application::SetInternetReachability(NetworkReachability::NotReachable);
    AdNetworkApplovin network("sdk-key-0123456789", "b", "i", "r");
    engine::Coroutine init = network.Init(*runner, false);
    // Five seconds offline give the coroutine several tests to fail, and it must neither give up
    // nor start the SDK.
    Run(5.0);
    EXPECT_TRUE(init.running());
    EXPECT_EQ(Journaled("InitializeSdk"), 0);

    engine::Application::SetInternetReachability(NetworkReachability::ReachableViaCarrier);
    ASSERT_TRUE(engine.RunUntil([&] { return !init.running(); }, 2.0));
    EXPECT_GE(engine::Time::time(), 5.0);
    // The bound is one second between two tests plus a few frames of slack.
    EXPECT_LE(engine::Time::time(), 6.05) << "initialised at the first test that finds internet";
    EXPECT_EQ(Journaled("SetSdkKey"), 1);
    EXPECT_EQ(Journaled("InitializeSdk"), 1);
    EXPECT_FALSE(AdMediation::journal().Calls("SetIsAgeRestrictedUser").front()["value"].get<bool>());
    // Done once asked: the SDK's own callback comes later.
    EXPECT_FALSE(AdMediation::IsInitialized());
    // Together with the frames already run, this passes the 0.2 second initialisation delay. The
    // country code is checked after it because the configuration is filled in by then.
    Run(0.3);
    EXPECT_TRUE(AdMediation::IsInitialized());
    EXPECT_EQ(AdMediation::GetSdkConfiguration().countryCode, "us");

    // The key never reaches the journal, on disk or in memory.
    const std::string onDisk = TempDir::Read(AdMediation::journal().file());
    EXPECT_EQ(onDisk.find("sdk-key-0123456789"), std::string::npos);
    EXPECT_NE(onDisk.find("SetSdkKey"), std::string::npos);
}

TEST_F(ApplovinAdapterTest, AMissingIdentifierLeavesItsFormatOutAfterRemovingTheOldOne) {
    AdNetworkApplovin full("key", "banner-unit", "interstitial-unit", "rewarded-unit");
    // A live banner is needed first; otherwise its removal further down would prove nothing.
    ASSERT_NE(full.InitBanner(Listener("banner"), Revenue()), nullptr);
    full.banner()->LoadBanner();
    Run(1.0);
    ASSERT_TRUE(AdMediation::IsBannerShown("banner-unit"));

    // The same network with its identifiers gone, as after a settings change.
    full._bannerId.clear();
    full._interstitialId.clear();
    full._rewardedId.clear();
    // The order inside InitBanner is what counts: the old banner goes before the identifier is
    // tested, so a missing one leaves no banner at all instead of the former one. The other two
    // formats had nothing to remove, and must still answer null and log one error.
    EXPECT_EQ(full.InitBanner(Listener("banner"), Revenue()), nullptr);
    EXPECT_EQ(full.InitInterstitial(Listener("interstitial"), Revenue(), Display()), nullptr);
    EXPECT_EQ(full.InitRewarded(Listener("rewarded"), Revenue(), Display()), nullptr);
    EXPECT_EQ(full.banner(), nullptr);
    EXPECT_FALSE(AdMediation::IsBannerShown("banner-unit")) << "the old banner was disposed, which hides it";
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "AdNetworkApplovin InitBanner invalid bannerId"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "AdNetworkApplovin InitInterstitial invalid interstitialId"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "AdNetworkApplovin InitRewarded invalid rewardedId"), 1);
}

TEST_F(ApplovinAdapterTest, DisposingTheNetworkRemovesAllThreeAndTheirSubscriptions) {
    AdNetworkApplovin network("key", "banner-unit", "interstitial-unit", "rewarded-unit");
    network.InitBanner(Listener("banner"), Revenue());
    network.InitInterstitial(Listener("interstitial"), Revenue(), Display());
    network.InitRewarded(Listener("rewarded"), Revenue(), Display());
    // Shows that the adapter did subscribe, so that the zero counts after Dispose mean something.
    EXPECT_EQ(AdMediation::Interstitial().OnAdLoadedEvent.count(), 1);
    network.Dispose();
    EXPECT_EQ(network.banner(), nullptr);
    EXPECT_EQ(network.interstitial(), nullptr);
    EXPECT_EQ(network.rewarded(), nullptr);
    // These callback lists belong to the SDK and outlive the network; a subscription left behind
    // would still be called after its adapter is gone.
    for (admediation::FormatCallbacks* sdk : {&AdMediation::Banner(), &AdMediation::Interstitial(), &AdMediation::Rewarded()}) {
        EXPECT_EQ(sdk->OnAdLoadedEvent.count(), 0);
        EXPECT_EQ(sdk->OnAdRevenuePaidEvent.count(), 0);
    }
}

TEST_F(ApplovinAdapterTest, BannerIsCreatedOnceAtTheBottomOnBlackAndShownWithEachAd) {
    AdBannerApplovin banner("banner-unit", Listener("banner"), Revenue());
    // The second load must not create a second banner, though the listener is told of both
    // requests.
    banner.LoadBanner();
    banner.LoadBanner();
    EXPECT_EQ(Journaled("CreateBanner"), 1);
    EXPECT_TRUE(AdMediation::journal().Calls("CreateBanner").front()["bottomCentre"].get<bool>());
    const auto extra = AdMediation::journal().Calls("SetBannerExtraParameter").front();
    EXPECT_EQ(extra["key"], "adaptive_banner");
    EXPECT_EQ(extra["value"], "true");
    EXPECT_EQ(AdMediation::journal().Calls("SetBannerBackgroundColor").front()["rgba"],
              nlohmann::json::array({0, 0, 0, 1}));
    EXPECT_EQ(calls, Names({"banner.AdRequested(banner-unit)", "banner.AdRequested(banner-unit)"}));

    calls.clear();
    // No show is asked for here: the arrival of the ad is enough. The listener hears of the load,
    // then of the show, and the revenue follows.
    Run(0.6);
    EXPECT_TRUE(AdMediation::IsBannerShown("banner-unit"));
    EXPECT_EQ(calls, Names({"banner.AdLoaded(banner-unit)", "banner.AdShow(banner-unit)",
                            "revenue.AdRevenuePaid(banner-unit,0.012500)"}));

    banner.Dispose();
    EXPECT_FALSE(AdMediation::IsBannerShown("banner-unit"));
}

// The stand-in keeps its banner and debugger views across calls; the scene may take them away at any time
// (a cleared scene, a destroyed object), and the next call must make new ones, not touch the old.
TEST_F(ApplovinAdapterTest, ViewsTakenAwayByTheSceneAreMadeAgainOnTheNextCall) {
    AdMediation::CreateBanner("banner-unit", admediation::BannerAnchor::BottomCenter);
    AdMediation::ShowBanner("banner-unit");
    Run(0.6);
    engine::GameObject* strip = engine.Find("AdMediationBanner");
    ASSERT_NE(strip, nullptr);
    engine.Destroy(*strip);
    // The step lets the destruction take effect, so that the calls below meet a view that is
    // really gone.
    engine.Step();
    ASSERT_EQ(engine.Find("AdMediationBanner", true), nullptr);
    // Colouring and hiding come first because they act on a view that no longer exists and must
    // get by without it; showing is what has to bring a new one.
    AdMediation::SetBannerBackgroundColor("banner-unit", engine::Color{0, 0, 0, 1});
    AdMediation::HideBanner("banner-unit");
    AdMediation::ShowBanner("banner-unit");
    ASSERT_NE(engine.Find("AdMediationBanner"), nullptr);

    AdMediation::ShowMediationDebugger();
    ASSERT_TRUE(AdMediation::IsMediationDebuggerShown());
    engine.Destroy(*engine.Find("AdMediationDebugger"));
    // Asked before the step on purpose: the debugger must count as closed as soon as it is
    // destroyed, not a frame later.
    EXPECT_FALSE(AdMediation::IsMediationDebuggerShown());
    engine.Step();
    EXPECT_FALSE(AdMediation::IsMediationDebuggerShown());
    AdMediation::ShowMediationDebugger();
    EXPECT_TRUE(AdMediation::IsMediationDebuggerShown());
    EXPECT_NE(engine.Find("AdMediationDebugger"), nullptr);
}

TEST_F(ApplovinAdapterTest, ABannerWhoseFirstLoadFailedAsksAgainAtTheRefreshAndShowsWhenFilled) {
    admediation::SimulationSettings noFill = AdMediation::settings();
    // A rate of 0 makes the loads fail and a rate of 1 makes them succeed, so no chance is
    // involved.
    noFill.fillRate = 0;
    AdMediation::SetSettings(noFill);
    AdBannerApplovin banner("banner-unit", Listener("banner"), Revenue());
    banner.LoadBanner();
    // One second is two load delays. An adapter that retried at once, as the interstitial does,
    // would have a second failure in the journal by now.
    Run(1);
    EXPECT_FALSE(AdMediation::IsBannerShown("banner-unit"));
    EXPECT_EQ(Journaled("OnAdLoadFailed"), 1);
    // The adapter asks nothing more; the SDK's own refresh tries again and the fill has come back.
    admediation::SimulationSettings fill = noFill;
    fill.fillRate = 1;
    AdMediation::SetSettings(fill);
    // One refresh period, plus a second for the load that the refresh starts.
    Run(fill.bannerRefresh + 1);
    EXPECT_EQ(Journaled("BannerRefresh"), 1);
    EXPECT_TRUE(AdMediation::IsBannerShown("banner-unit"));
    EXPECT_EQ(calls.back(), "revenue.AdRevenuePaid(banner-unit,0.012500)");

    // Hidden, it stays so: no refresh loads until it is shown again.
    banner.HideBanner();
    // Two full periods, so a refresh timer that kept running while hidden would show up in the
    // count.
    Run(fill.bannerRefresh * 2);
    EXPECT_EQ(Journaled("BannerRefresh"), 1);
    EXPECT_FALSE(AdMediation::IsBannerShown("banner-unit"));
}

TEST_F(ApplovinAdapterTest, AShowWithNothingReadyLoadsOnceAndShowsOnArrivalAsAdLoaded) {
    AdInterstitialApplovin interstitial("interstitial-unit", Listener("interstitial"), Revenue(), Display());
    // With nothing loaded the wish to show is kept in a flag and a load is requested. When the ad
    // arrives the adapter shows it under the placement "ad_loaded", so the "app_resume" given here
    // is not what the SDK receives.
    interstitial.ShowInterstitial("app_resume");
    EXPECT_TRUE(interstitial._showOnLoad);
    EXPECT_EQ(Journaled("LoadInterstitial"), 1);
    EXPECT_EQ(Journaled("ShowInterstitial"), 0);

    Run(0.7);
    EXPECT_FALSE(interstitial._showOnLoad);
    ASSERT_EQ(Journaled("ShowInterstitial"), 1);
    EXPECT_EQ(AdMediation::journal().Calls("ShowInterstitial").front()["placement"], "ad_loaded");
    EXPECT_TRUE(interstitial._interstitialDisplayed);
    EXPECT_TRUE(AdMediation::IsFullScreenAdShown());
    // AdShow comes twice for a single show, so it cannot serve to count displays; AdDisplayed and
    // the revenue come once.
    EXPECT_EQ(calls, Names({"interstitial.AdRequested(interstitial-unit)", "interstitial.AdLoaded(interstitial-unit)",
                            "interstitial.AdShow(interstitial-unit)", "interstitial.AdShow(interstitial-unit)",
                            "display.AdDisplayed(interstitial-unit)", "revenue.AdRevenuePaid(interstitial-unit,0.012500)"}));

    // Headless the ad ends by itself after its length; the next one is requested at once.
    calls.clear();
    Run(5.2);
    EXPECT_FALSE(AdMediation::IsFullScreenAdShown());
    EXPECT_EQ(calls, Names({"display.AdHidden(interstitial-unit)", "interstitial.AdRequested(interstitial-unit)"}));
    // One load came from the show with nothing ready, the second from the close of the ad.
    EXPECT_EQ(Journaled("LoadInterstitial"), 2);
}

TEST_F(ApplovinAdapterTest, FailureCodesBecomeReasonsAndEachFailureRequestsAgain) {
    struct Case {
        int code;
        AdFailedReason reason;
    };
    const std::vector<Case> cases{{204, AdFailedReason::NoFill},
                                  {-5001, AdFailedReason::LoadFailed},
                                  {-1009, AdFailedReason::Offline},
                                  {-1, AdFailedReason::Unspecified},
                                  {500, AdFailedReason::Unspecified}};
    admediation::SimulationSettings noFill = AdMediation::settings();
    noFill.fillRate = 0;
    // The codes are appended to the default list and its first entry is then dropped, so the
    // sequence matches the table as long as the defaults hold exactly one code.
    for (const Case& c : cases) noFill.failureCodes.push_back(c.code);
    noFill.failureCodes.erase(noFill.failureCodes.begin());  // only the codes of the table, in its order
    AdMediation::SetSettings(noFill);

    AdInterstitialApplovin interstitial("interstitial-unit", Listener("interstitial"), Revenue(), Display());
    // The only load the test asks for; the later ones come from the adapter's answer to each
    // failure.
    interstitial.LoadInterstitial();
    for (const Case& c : cases) {
        calls.clear();
        // Exactly one load delay, so a pass sees one failure and the request that follows it. A
        // longer run would let two codes fall into one pass.
        Run(0.5);
        // The listener prints the reason as the number of its enumerator. Codes without a meaning
        // of their own, here -1 and 500, end as Unspecified.
        EXPECT_EQ(calls, Names({"interstitial.AdFailedShow" + std::to_string(static_cast<int>(c.reason)) +
                                    "(interstitial-unit)",
                                "interstitial.AdRequested(interstitial-unit)"}))
            << "code " << c.code;
    }
}

// A failure after the display must first report the ad as hidden, so that whoever reacted to
// AdDisplayed is released before the failure and the new request. A failed load displayed nothing,
// so it must not report a hidden ad.
TEST_F(ApplovinAdapterTest, ADisplayFailureAfterTheDisplayReleasesTheScreenFirst) {
    auto& sdk = AdMediation::Interstitial();
    for (bool displayedFirst : {true, false}) {
        SCOPED_TRACE(displayedFirst ? "after displayed" : "load failure, nothing displayed");
        AdInterstitialApplovin interstitial("interstitial-unit", Listener("interstitial"), Revenue(), Display());
        admediation::AdInfo served{"interstitial-unit", admediation::AdFormat::Interstitial, "House Ads", "on_win", 0.01};
        if (displayedFirst) sdk.OnAdDisplayedEvent.Raise("interstitial-unit", served);
        // Forgets what the display itself reported, leaving the reaction to the failure.
        calls.clear();
        if (displayedFirst)
            sdk.OnAdDisplayFailedEvent.Raise("interstitial-unit", {-4205, "Display failed"}, served);
        else
            sdk.OnAdLoadFailedEvent.Raise("interstitial-unit", {204, "No fill"});
        std::vector<std::string> expected;
        if (displayedFirst) expected.push_back("display.AdHidden(interstitial-unit)");
        expected.push_back(displayedFirst ? "interstitial.AdFailedShow3(interstitial-unit)"
                                          : "interstitial.AdFailedShow1(interstitial-unit)");
        expected.push_back("interstitial.AdRequested(interstitial-unit)");
        EXPECT_EQ(calls, expected);
        EXPECT_FALSE(interstitial._interstitialDisplayed);
        // Ends the subscriptions of this pass explicitly, before the next adapter listens to the
        // same events.
        interstitial.Dispose();
    }
}

TEST_F(ApplovinAdapterTest, RevenueCarriesTheServedNetworkAndANegativeAmountIsDropped) {
    // Keeps the whole ad record, because the network, SDK name and location are checked and the
    // noted texts show just the id and the amount.
    struct Seen : IAdRevenueListener {
        std::vector<std::pair<AdInfo, double>> paid;
        void AdRevenuePaid(const AdInfo& info, double revenue) override { paid.push_back({info, revenue}); }
    };
    auto seen = std::make_shared<Seen>();
    // The location in the revenue record is the SDK's country code, so initialisation has to be
    // finished before the event is raised.
    AdMediation::InitializeSdk();
    Run(0.3);
    AdRewardedApplovin rewarded("rewarded-unit", nullptr, seen, nullptr);
    auto& sdk = AdMediation::Rewarded();
    // The negative amount goes first; if it were passed on, the list would hold two entries and
    // the size check would stop the test.
    sdk.OnAdRevenuePaidEvent.Raise("rewarded-unit", {"rewarded-unit", admediation::AdFormat::Rewarded, "Practice Bidder", "", -0.5});
    sdk.OnAdRevenuePaidEvent.Raise("rewarded-unit", {"rewarded-unit", admediation::AdFormat::Rewarded, "Practice Bidder", "", 0.0375});
    ASSERT_EQ(seen->paid.size(), 1u);
    EXPECT_DOUBLE_EQ(seen->paid[0].second, 0.0375);
    EXPECT_EQ(seen->paid[0].first.networkName, "Practice Bidder");
    EXPECT_EQ(seen->paid[0].first.adSdkName, "applovinmax");
    EXPECT_EQ(seen->paid[0].first.id, "rewarded-unit");
    EXPECT_EQ(seen->paid[0].first.location, "us");
}

TEST_F(ApplovinAdapterTest, ARewardedAdPaysOncePerShowAndOnlyWhenWatchedToItsEnd) {
    std::vector<std::string> game;
    AdRewardedApplovin rewarded("rewarded-unit", Listener("rewarded"), Revenue(), Display(),
                                [&] { game.push_back("dismissed"); });
    rewarded.LoadRewarded();
    Run(0.6);
    ASSERT_TRUE(rewarded.isRewardedAvailable());

    // Watched to its end: the reward comes before the close, and only once.
    rewarded.ShowRewardedAd(std::string("rescue"), [&](const std::any& r) {
        game.push_back("reward:" + std::any_cast<std::string>(r));
    }, "on_rescue");
    Run(0.2);
    ASSERT_TRUE(AdMediation::IsFullScreenAdShown());
    // The ad's own length plus a margin for the close; nothing closes it by hand, so it counts as
    // watched to the end.
    Run(AdMediation::settings().rewardedLength + 0.3);
    EXPECT_EQ(game, Names({"reward:rescue", "dismissed"}));
    // Raised after the reward was paid and the ad closed, when the stored callback must already be
    // used up.
    AdMediation::Rewarded().OnAdReceivedRewardEvent.Raise("rewarded-unit", {"reward", 1}, {});
    EXPECT_EQ(game, Names({"reward:rescue", "dismissed"})) << "a second reward callback pays nothing";

    // Closed early: nothing is paid, the game hears of the close all the same.
    game.clear();
    // No load is asked for: the next ad must have been requested by the adapter when the last one
    // closed, and 0.6 seconds is enough for it to arrive.
    Run(0.6);
    ASSERT_TRUE(rewarded.isRewardedAvailable());
    rewarded.ShowRewardedAd(std::string("skip"), [&](const std::any&) { game.push_back("reward"); }, "on_skip");
    // Waits until the close button's delay is over but closes before the ad's end, so the close is
    // a legal one that earns nothing.
    Run(AdMediation::settings().closeButtonDelay + 0.2);
    AdMediation::CloseFullScreenAd();
    Run(0.1);
    EXPECT_EQ(game, Names({"dismissed"}));
    EXPECT_FALSE(AdMediation::journal().Calls("CloseAd").back()["watchedToEnd"].get<bool>());
}

TEST_F(ApplovinAdapterTest, AMinuteWithoutFillCostsOneRequestPerAnswerNotOnePerFrame) {
    admediation::SimulationSettings noFill = AdMediation::settings();
    noFill.fillRate = 0;
    AdMediation::SetSettings(noFill);
    // The listeners are all null here, so the retry has to work without anyone listening.
    AdInterstitialApplovin interstitial("interstitial-unit", nullptr, nullptr, nullptr);
    AdRewardedApplovin rewarded("rewarded-unit", nullptr, nullptr, nullptr);
    interstitial.LoadInterstitial();
    rewarded.LoadRewarded();
    Run(60.0);
    // One request per latency (0.5 s) and format; a frame-by-frame retry would be 3600.
    EXPECT_NEAR(Journaled("LoadInterstitial"), 120, 2);
    EXPECT_NEAR(Journaled("LoadRewardedAd"), 120, 2);
    EXPECT_EQ(Journaled("OnAdLoaded"), 0);
}

}  // namespace
