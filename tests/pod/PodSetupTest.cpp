#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Time.h"
#include "platform/admediation/AdMediation.h"
#include "platform/facebook/FacebookSdk.h"
#include "platform/sdkcore/Journal.h"
#include "platform/gameanalytics/GameAnalytics.h"
#include "pod/AnExcludeProductType.h"
#include "pod/AnalyticsComposite.h"
#include "pod/AnalyticsFirebase.h"
#include "pod/DesignEvent.h"
#include "pod/custom/AnAppsflyerPurchase.h"
#include "pod/custom/AnalyticsGA.h"
#include "pod/RookGamePod.h"
#include "pod/custom/FacebookHandler.h"
#include "tests/pod/StandInFixture.h"

using admediation::AdMediation;
using Pod = RookGamePod::RookGamePod;

namespace {

// The pod's set-up over the SDK stand-ins, from a consent answer on.
class PodSetupTest : public podtest::StandInFixture {
protected:
    void SetUp() override {
        // Application is reached through static functions, so its state is shared between tests.
        // It is reset here and again in TearDown, to keep one test's settings out of the next.
        engine::Application::Reset();
        pod = &engine.CreateObject("RookGamePod").AddComponent<Pod>();
        pod->maxSDKKey = "test-sdk-key";
        pod->adUnitIdsAndroid = {"banner-unit", "interstitial-unit", "rewarded-unit"};
        // Adds one time for every completed set-up, so a test can see both that it finished and
        // when.
        pod->remoteConfigReady.Add(this, [this] { readyAt.push_back(engine::Time::time()); });
        pod->_consentManagement = nullptr;  // the tests give the answers themselves
        // The first frame runs only now, with the keys, the handler and the removed consent
        // management already in place.
        engine.Step();
    }
    void TearDown() override { engine::Application::Reset(); }

    // The pod's own lines, in order.
    std::vector<std::string> PodLines() const {
        // Keeps three exact texts and whatever starts with "Setup(", so other log lines cannot
        // disturb a comparison of the order.
        std::vector<std::string> lines;
        for (const auto& line : log.lines())
            if (line.text.rfind("Setup(", 0) == 0 || line.text == "Init Analytics" || line.text == "Init ads" ||
                line.text == "Ad network inited")
                lines.push_back(line.text);
        return lines;
    }
    // Stays true after the first ready signal. A test that runs the set-up again must clear
    // readyAt first, or its wait would end at once.
    bool SetUpDone() const { return !readyAt.empty(); }
    // A consent answer, which starts the set-up with it.
    void Answer(bool consent) { pod->HandleConsent(consent); }
    int Journaled(const char* call) const { return AdMediation::journal().Count(call); }

    // As a member it is already capturing when SetUp creates the pod.
    engine::LogCapture log;
    Pod* pod = nullptr;
    std::vector<double> readyAt;
};

TEST_F(PodSetupTest, AConsentAnswerRunsTheWholeSetUpInOrder) {
    // Both answers go to the same pod, so the second pass also tests a set-up over one that has
    // already finished.
    for (bool consent : {true, false}) {
        SCOPED_TRACE(consent ? "consent given" : "consent refused");
        // Without clearing the log and the times, the second pass would be judged by the lines and
        // the ready signal of the first.
        log.Clear();
        readyAt.clear();
        const double start = engine::Time::time();
        Answer(consent);
        EXPECT_EQ(pod->_hasConsent, consent);
        ASSERT_TRUE(engine.RunUntil([&] { return pod->_adAnalytics != nullptr; }, 5));
        // In the second pass this also requires the network of the first pass to be gone by now.
        EXPECT_EQ(pod->adNetwork(), nullptr) << "analytics come before the ad network";
        ASSERT_TRUE(engine.RunUntil([&] { return SetUpDone(); }, 10));
        EXPECT_EQ(PodLines(), (std::vector<std::string>{consent ? "Setup(adsConsent: True)" : "Setup(adsConsent: False)",
                                                        "Init Analytics", "Init ads", "Ad network inited"}));
        EXPECT_GE(readyAt.front() - start, 3.5) << "the waits of the set-up and of its analytics and ad steps";
        // The last call is the one that counts, since the second pass finds the first one's entry
        // still in the journal.
        EXPECT_EQ(AdMediation::journal().Calls("SetHasUserConsent").back()["value"].get<bool>(), consent);
        ASSERT_NE(pod->adNetwork(), nullptr);
        EXPECT_NE(pod->adNetwork()->banner(), nullptr);
        EXPECT_NE(pod->adNetwork()->interstitial(), nullptr);
        EXPECT_NE(pod->adNetwork()->rewarded(), nullptr);
    }
    EXPECT_EQ(log.Errors(), 0) << log.Dump();
    // The second answer disposed the first network: one adapter per format is subscribed.
    EXPECT_EQ(AdMediation::Interstitial().OnAdLoadedEvent.count(), 1);
    EXPECT_EQ(AdMediation::Banner().OnAdLoadedEvent.count(), 1);
}

TEST_F(PodSetupTest, TheFirstAdsAreRequestedAndArrive) {
    Answer(true);
    ASSERT_TRUE(engine.RunUntil([&] { return SetUpDone(); }, 10));
    EXPECT_EQ(Journaled("CreateBanner"), 1);
    EXPECT_EQ(Journaled("LoadInterstitial"), 1);
    EXPECT_EQ(Journaled("LoadRewardedAd"), 1);
    // The requests are made by the time the set-up is done, but their answers take time, so
    // availability is checked after another second.
    engine.RunFor(1.0);
    EXPECT_TRUE(pod->adNetwork()->interstitial()->isInterstitialAvailable());
    EXPECT_TRUE(Pod::isRewardedAdAvailable());
    EXPECT_TRUE(AdMediation::IsBannerShown("banner-unit"));
}

// A device that starts offline (the ad network's start waits for internet) or a social SDK that never says it
// has started holds the set-up back for the service's wait only: then the remote settings come all the same,
// and an ad network that starts later still brings its ads.
TEST_F(PodSetupTest, AStalledServiceHoldsTheSetUpBackForItsWaitOnly) {
    struct Case {
        const char* what;
        bool offline;
        bool socialStarts;
        const char* warning;
    };
    const Case cases[] = {
        {"offline at the start", true, true, "the ad network has not started after 10 s"},
        {"the social SDK never starts", false, false, "the Facebook SDK has not started after 10 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        readyAt.clear();
        log.Clear();
        facebook::FacebookSdk::Reset();
        RookGamePod::Custom::FacebookHandler::_waitInstruction.reset();
        facebook::FacebookSdk::Simulate({{"initializes", c.socialStarts}});
        engine::Application::SetInternetReachability(c.offline ? engine::NetworkReachability::NotReachable
                                                               : engine::NetworkReachability::ReachableViaLocalArea);
        const double start = engine::Time::time();
        Answer(true);
        engine.RunFor(8.0);
        EXPECT_FALSE(SetUpDone()) << "the service is waited for a while";
        ASSERT_TRUE(engine.RunUntil([&] { return SetUpDone(); }, 10));
        EXPECT_GE(readyAt.front() - start, Pod::kServiceWaitSeconds);
        EXPECT_LE(readyAt.front() - start, Pod::kServiceWaitSeconds + 4);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, c.warning), 1) << log.Dump();
        if (c.offline) {
            EXPECT_EQ(pod->adNetwork(), nullptr);
            EXPECT_EQ(Journaled("InitializeSdk"), 0);
            engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalArea);
            ASSERT_TRUE(engine.RunUntil([&] { return Pod::isRewardedAdAvailable(); }, 5));
            EXPECT_EQ(Journaled("InitializeSdk"), 1);
            EXPECT_EQ(readyAt.size(), 1u) << "the remote settings come once";
        }
    }
}

TEST_F(PodSetupTest, AdFreeBeforeTheAdStepOnlyStoresTheFlag) {
    pod->SetAdFree(true);
    Answer(true);
    ASSERT_TRUE(engine.RunUntil([&] { return SetUpDone(); }, 10));
    EXPECT_EQ(pod->adNetwork()->banner(), nullptr);
    EXPECT_EQ(pod->adNetwork()->interstitial(), nullptr);
    // Being ad-free takes away the banner and the interstitial only. Rewarded ads remain.
    EXPECT_NE(pod->adNetwork()->rewarded(), nullptr);
    EXPECT_EQ(Journaled("CreateBanner"), 0);
    EXPECT_EQ(Journaled("LoadInterstitial"), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Init ads"), 1) << "no rebuild of its own";
}

TEST_F(PodSetupTest, AdFreeAfterTheAdStepRebuildsTheNetworkWithoutBannerAndInterstitial) {
    Answer(false);
    ASSERT_TRUE(engine.RunUntil([&] { return SetUpDone(); }, 10));
    engine.RunFor(1.0);
    ASSERT_TRUE(AdMediation::IsBannerShown("banner-unit"));
    // Kept to compare addresses. It may be read only while the pod still holds the old network, so
    // after the swap below it is no longer dereferenced.
    RookGamePod::IAdNetwork* old = pod->adNetwork();

    pod->SetAdFree(true);
    EXPECT_FALSE(AdMediation::IsBannerShown("banner-unit")) << "disposing the old network hides its banner";
    EXPECT_EQ(pod->adNetwork(), old) << "the disposed network stays until the new one is stored";
    EXPECT_EQ(old->banner(), nullptr);
    // The old network exists until the new one replaces it, so the two cannot share an address and
    // a changed pointer proves the swap.
    ASSERT_TRUE(engine.RunUntil([&] { return pod->adNetwork() != old; }, 3));
    EXPECT_EQ(pod->adNetwork()->banner(), nullptr);
    EXPECT_EQ(pod->adNetwork()->interstitial(), nullptr);
    ASSERT_NE(pod->adNetwork()->rewarded(), nullptr);
    EXPECT_FALSE(AdMediation::journal().Calls("SetHasUserConsent").back()["value"].get<bool>())
        << "the rebuild keeps the consent last given";
    engine.RunFor(2.0);
    // One line from the set-up and one from the rebuild.
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Ad network inited"), 2);

    // The same standing again changes nothing.
    pod->SetAdFree(true);
    // Gives an unwanted rebuild time to show itself before the counts are checked.
    engine.RunFor(2.0);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Init ads"), 2);
    // A count of 2 would mean that the replaced network's rewarded adapter was still subscribed.
    EXPECT_EQ(AdMediation::Rewarded().OnAdLoadedEvent.count(), 1);
}

TEST_F(PodSetupTest, RecordsAreDroppedBeforeTheAnalyticsStepAndRoutedAfterIt) {
    RookGamePod::DesignEvent design;
    design.name = "custom_design_event";
    design.paramName = "display:lobby";
    design.eventValue = 1;
    // No route exists yet. The same event is sent again after the set-up, so the two counts below
    // differ only by the moment of sending.
    pod->SendDesign(design);
    Answer(true);
    ASSERT_TRUE(engine.RunUntil([&] { return SetUpDone(); }, 10));
    // Checked after the set-up has finished, which also shows that the early event was not queued
    // and sent later.
    EXPECT_EQ(gameanalytics::GameAnalytics::journal().Count("design_event"), 0) << "dropped without a word";
    EXPECT_EQ(log.Errors(), 0) << log.Dump();

    // Each route holds its services in the order of the table: AppsFlyer before Firebase, GameAnalytics last.
    enum Kind { AppsFlyer, AppsFlyerWithoutConsumables, Firebase, GameAnalytics, Other };
    // Turns a route into a list of kinds, in the order the composite holds its services, so that
    // routes can be compared as plain vectors.
    auto kinds = [](const std::shared_ptr<RookGamePod::IAnalytics>& route) {
        std::vector<Kind> found;
        // The cast is unchecked, so every route passed in must really be an AnalyticsComposite.
        for (const auto& service : static_cast<const RookGamePod::AnalyticsComposite&>(*route)) {
            const RookGamePod::IAnalytics* s = service.get();
            // The first matching class decides. A service of an unknown class becomes Other, so an
            // unexpected addition makes the comparison fail and does not slip by.
            if (dynamic_cast<const RookGamePod::Custom::AnAppsflyerPurchase*>(s)) found.push_back(AppsFlyer);
            else if (dynamic_cast<const RookGamePod::AnExcludeProductType*>(s)) found.push_back(AppsFlyerWithoutConsumables);
            else if (dynamic_cast<const RookGamePod::AnalyticsFirebase*>(s)) found.push_back(Firebase);
            else if (dynamic_cast<const RookGamePod::Custom::AnalyticsGA*>(s)) found.push_back(GameAnalytics);
            else found.push_back(Other);
        }
        return found;
    };
    EXPECT_EQ(kinds(pod->_adAnalytics), (std::vector<Kind>{GameAnalytics}));
    EXPECT_EQ(kinds(pod->_adRevenueAnalytics), (std::vector<Kind>{AppsFlyer, Firebase}));
    // The purchase route holds AppsFlyer only inside the wrapper that excludes a product type,
    // unlike the ad revenue route, which holds it directly.
    EXPECT_EQ(kinds(pod->_revenueAnalytics), (std::vector<Kind>{AppsFlyerWithoutConsumables, GameAnalytics}));
    EXPECT_EQ(kinds(pod->_progressionAnalytics), (std::vector<Kind>{Firebase, GameAnalytics}));
    EXPECT_EQ(kinds(pod->_designAnalytics), (std::vector<Kind>{Firebase, GameAnalytics}));

    pod->SendDesign(design);
    // Exactly one event in total: the one just sent, with nothing left over from the first
    // attempt.
    EXPECT_EQ(gameanalytics::GameAnalytics::journal().Count("design_event"), 1);
    ASSERT_NE(pod->remoteConfig(), nullptr);
}

}  // namespace
