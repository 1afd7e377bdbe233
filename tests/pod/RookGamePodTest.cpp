/*
 * Checks how the pod component passes records, settings screens and ad display callbacks on to its
 * parts. Most tests skip the pod's own set-up: they place fakes straight into its fields, call the
 * public methods and look at what the fakes recorded. The static queries go through the current
 * instance, which exists from the moment the component is added until its object is destroyed. The
 * display tests also read the engine's global time scale, which the pod's first listener changes.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "pod/AdDisplayPause.h"
#include "pod/AnalyticsComposite.h"
#include "pod/RookGamePod.h"
#include "tests/pod/PodFakes.h"

using namespace podtest;
using engine::LogCapture;
using engine::LogLevel;
using Pod = RookGamePod::RookGamePod;

namespace {

// Only the availability can be switched; loading and showing do nothing, since the pod is merely
// asked whether an ad is there.
struct FakeRewarded : IAdRewarded {
    bool available = false;
    bool isRewardedAvailable() const override { return available; }
    void LoadRewarded() override {}
    void ShowRewardedAd(std::any, RewardCallback, const std::string&) override {}
    void Dispose() override {}
};

// Starts without a rewarded format: rewarded() returns null until a test fills rewardedAd, which
// the network then owns.
struct FakeNetwork : IAdNetwork {
    std::unique_ptr<FakeRewarded> rewardedAd;
    IAdBanner* banner() const override { return nullptr; }
    IAdInterstitial* interstitial() const override { return nullptr; }
    IAdRewarded* rewarded() const override { return rewardedAd.get(); }
};

// Writes each call into a journal it does not own, so the journal must outlive it.
struct FakeConsent : IConsentManagement {
    Journal* journal;
    explicit FakeConsent(Journal* j) : journal(j) {}
    IConsentHandler* GetHandler() override { return nullptr; }
    void ShowPrivacySettings() override { journal->push_back("ShowPrivacySettings"); }
    void ShowConsentSettings() override { journal->push_back("ShowConsentSettings"); }
};

class RookGamePodTest : public ::testing::Test {
protected:
    engine::Engine engine;
    // Initialised from engine, so it has to stay declared after it. The engine's object owns the
    // component; this is only a reference to it.
    Pod& pod = engine.CreateObject("RookGamePod").AddComponent<Pod>();
};

TEST_F(RookGamePodTest, BeforeSetUpRecordsAreDroppedQuietlyAndNothingIsThere) {
    LogCapture log;
    EXPECT_EQ(Pod::instance(), &pod);
    EXPECT_EQ(pod.adNetwork(), nullptr);
    EXPECT_EQ(pod.remoteConfig(), nullptr);
    EXPECT_FALSE(Pod::isRewardedAdAvailable());

    DesignEvent design;
    design.paramName = "display:lobby";
    ProgressionEvent progression;
    BusinessEvent purchase;
    UserPropertyEvent property;
    // No consent answer yet: the adapter stands in for one that has not answered.
    pod._consentManagement = nullptr;
    EXPECT_NO_THROW({
        pod.SendDesign(design);
        pod.SendProgression(progression);
        pod.SendIap(purchase);
        pod.SendProperty(property);
        pod.ShowPrivacySettings();
        pod.ShowConsentSettings();
    });
    // Not throwing is not enough: a record sent before set-up must leave no log line either.
    EXPECT_TRUE(log.lines().empty()) << log.Dump();
}

TEST_F(RookGamePodTest, EachRecordTakesItsOwnRoute) {
    // A separate recorder for each route, so a record sent down the wrong one shows up as a wrong
    // count.
    auto design = std::make_shared<RecordingAnalytics>("design");
    auto progression = std::make_shared<RecordingAnalytics>("progression");
    auto revenue = std::make_shared<RecordingAnalytics>("revenue");
    pod._designAnalytics = design;
    pod._progressionAnalytics = progression;
    pod._revenueAnalytics = revenue;

    DesignEvent d;
    ProgressionEvent p;
    BusinessEvent b;
    UserPropertyEvent u;
    pod.SendDesign(d);
    pod.SendProperty(u);
    pod.SendProgression(p);
    pod.SendIap(b);

    ASSERT_EQ(design->sent.size(), 2u);
    // Addresses are compared, so the service must receive the caller's own object and not a copy.
    EXPECT_EQ(design->sent[0].pointer, &d);
    EXPECT_EQ(design->sent[1].pointer, &u) << "user properties share the design route";
    ASSERT_EQ(progression->sent.size(), 1u);
    EXPECT_EQ(progression->sent[0].pointer, &p);
    ASSERT_EQ(revenue->sent.size(), 1u);
    EXPECT_EQ(revenue->sent[0].pointer, &b);
}

TEST_F(RookGamePodTest, RewardedAvailabilityFollowsTheNetworksRewardedFormat) {
    auto network = std::make_shared<FakeNetwork>();
    pod._adNetwork = network;
    EXPECT_FALSE(Pod::isRewardedAdAvailable()) << "a network without a rewarded format";
    network->rewardedAd = std::make_unique<FakeRewarded>();
    // The format exists now but has no ad ready, so the answer is still no.
    EXPECT_FALSE(Pod::isRewardedAdAvailable());
    network->rewardedAd->available = true;
    EXPECT_TRUE(Pod::isRewardedAdAvailable());
    EXPECT_EQ(pod.adNetwork(), network.get());

    // The object is gone after the Step, and the pod reference with it, so the lines below use
    // static calls only.
    engine.Destroy(pod.gameObject());
    engine.Step();
    EXPECT_EQ(Pod::instance(), nullptr);
    EXPECT_FALSE(Pod::isRewardedAdAvailable()) << "no instance";
}

TEST_F(RookGamePodTest, SettingsScreensGoToTheConsentAdapter) {
    Journal journal;
    pod._consentManagement = std::make_shared<FakeConsent>(&journal);
    pod.ShowConsentSettings();
    pod.ShowPrivacySettings();
    EXPECT_EQ(journal, (Journal{"ShowConsentSettings", "ShowPrivacySettings"}));
}

TEST_F(RookGamePodTest, SetAdFreeStoresTheStanding) {
    EXPECT_FALSE(pod._isAdFree);
    pod.SetAdFree(true);
    EXPECT_TRUE(pod._isAdFree);
    // Setting the same standing twice changes nothing, and the standing can be taken back.
    pod.SetAdFree(true);
    EXPECT_TRUE(pod._isAdFree);
    pod.SetAdFree(false);
    EXPECT_FALSE(pod._isAdFree);
}

// A game listener hears of the display after the clock has stopped, and of the hide after it runs again.
struct ScaleSeer : IAdDisplayListener {
    // One entry a callback: the time scale as the listener found it, 0 for stopped and 1 for
    // running.
    std::vector<float> seen;
    void AdDisplayed(const AdInfo&) override { seen.push_back(engine::Time::timeScale()); }
    void AdHidden(const AdInfo&) override { seen.push_back(engine::Time::timeScale()); }
};

TEST_F(RookGamePodTest, GameDisplayListenersComeAfterTheClockStop) {
    ScaleSeer seer;  // a scene component in the game: not owned by the pod
    pod.AddAdDisplayListener(&seer);
    auto owned = std::make_shared<ScaleSeer>();
    // The shared_ptr overload, in contrast to the plain pointer above: here the listener may be
    // kept alive by the list.
    pod.AddAdDisplayListener(owned);
    // Three entries: the pause listener that is there from the start and the two added here. It
    // must stay first, because listeners are called in order and the game's listeners should find
    // the clock already switched.
    ASSERT_EQ(pod._adDisplayReaction->_listeners.size(), 3u);
    EXPECT_NE(dynamic_cast<AdDisplayPause*>(pod._adDisplayReaction->_listeners[0].get()), nullptr);

    pod._adDisplayReaction->AdDisplayed(AdInfo{});
    pod._adDisplayReaction->AdHidden(AdInfo{});
    EXPECT_EQ(seer.seen, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(owned->seen, (std::vector<float>{0.0f, 1.0f}));

    // Removal works by the plain pointer and leaves the other entries alone: the next display
    // reaches owned, which goes from 2 entries to 3, but not seer.
    pod.RemoveAdDisplayListener(&seer);
    pod._adDisplayReaction->AdDisplayed(AdInfo{});
    EXPECT_EQ(seer.seen.size(), 2u);
    EXPECT_EQ(owned->seen.size(), 3u);

    LogCapture log;
    // A null listener is refused with an error line instead of being stored, so the list stays at
    // two: the pause listener and owned.
    pod.AddAdDisplayListener(static_cast<IAdDisplayListener*>(nullptr));
    EXPECT_EQ(log.Count(LogLevel::Error, "AdDisplayListenerComposite: try add null listener"), 1);
    EXPECT_EQ(pod._adDisplayReaction->_listeners.size(), 2u);
}

TEST_F(RookGamePodTest, RegKeepsWhatASetUpMadeForDisposal) {
    Journal journal;
    auto composite = std::make_shared<AnalyticsComposite>();
    auto service = std::make_shared<DisposableAnalytics>("service", &journal);
    composite->AddService(service);
    // Reg returns its argument, so a set-up can register an object in the expression that makes
    // it. Registering it twice must still dispose the service once.
    EXPECT_EQ(pod.Reg(composite), composite);
    EXPECT_EQ(pod.Reg(composite), composite);
    pod._disposeContainer.DisposeAndClear();
    EXPECT_EQ(journal, (Journal{"service.Dispose"}));
    EXPECT_TRUE(composite->_services.empty());
}

}  // namespace
