/*
 * Checks that ad callbacks become analytics records: each callback sends one record that carries
 * the listener's ad type and the ad's details. A recording service keeps what was sent, and the
 * tests ask it for the record as a given class, where null means that it is of another kind.
 * Actions, failures and revenue have separate record classes, and listeners without a service must
 * do nothing.
 */
#include <gtest/gtest.h>

#include <functional>

#include "pod/adlisteners/AnalyticsAdListener.h"
#include "pod/adlisteners/AnalyticsAdRevenueListener.h"
#include "tests/pod/PodFakes.h"

using namespace podtest;
using RookGamePod::AdListeners::AnalyticsAdListener;
using RookGamePod::AdListeners::AnalyticsAdRevenueListener;

namespace {

// All four values differ, so a listener that swapped two fields would be caught by ExpectInfo.
AdInfo SampleInfo() {
    AdInfo info;
    info.id = "rewarded-unit";
    info.networkName = "SomeNetwork";
    info.adSdkName = "applovinmax";
    info.location = "DE";
    return info;
}

// Must list the same values as SampleInfo; change both together.
void ExpectInfo(const AdInfo& got) {
    EXPECT_EQ(got.id, "rewarded-unit");
    EXPECT_EQ(got.networkName, "SomeNetwork");
    EXPECT_EQ(got.adSdkName, "applovinmax");
    EXPECT_EQ(got.location, "DE");
}

TEST(AnalyticsAdListenerTest, EachActionBecomesOneActionRecordOfTheListenersFormat) {
    struct Case {
        const char* what;
        // The callback under test is kept as a function, so one loop can serve five different
        // methods.
        std::function<void(AnalyticsAdListener&, const AdInfo&)> call;
        AnalyticAdAction action;
        // The plain number pins the enum's values, from Request as 0 to RewardReceived as 4.
        // Reordering the enum would pass the check by name but fail this one.
        int value;
    };
    const std::vector<Case> cases = {
        {"AdRequested", [](auto& l, auto& i) { l.AdRequested(i); }, AnalyticAdAction::Request, 0},
        {"AdLoaded", [](auto& l, auto& i) { l.AdLoaded(i); }, AnalyticAdAction::Loaded, 1},
        {"AdShow", [](auto& l, auto& i) { l.AdShow(i); }, AnalyticAdAction::Show, 2},
        {"AdClicked", [](auto& l, auto& i) { l.AdClicked(i); }, AnalyticAdAction::Clicked, 3},
        {"AdRewardReceived", [](auto& l, auto& i) { l.AdRewardReceived(i); }, AnalyticAdAction::RewardReceived, 4},
    };
    for (const Case& c : cases) {
        auto analytics = std::make_shared<RecordingAnalytics>();
        AnalyticsAdListener listener(analytics, AnalyticAdType::RewardedVideo);
        c.call(listener, SampleInfo());
        // The count is asserted before the first entry is read; it also rules out a callback that
        // reports twice.
        ASSERT_EQ(analytics->sent.size(), 1u) << c.what;
        const auto* record = analytics->sent[0].As<AnalyticAdActionEvent>();
        ASSERT_NE(record, nullptr) << c.what;
        EXPECT_EQ(record->adAction, c.action) << c.what;
        EXPECT_EQ(static_cast<int>(record->adAction), c.value) << c.what;
        EXPECT_EQ(record->adType, AnalyticAdType::RewardedVideo) << c.what;
        ExpectInfo(record->adInfo);
    }
}

TEST(AnalyticsAdListenerTest, AFailureCarriesItsReasonUnchanged) {
    // Offline, a lack of ads, a failed load and an unspecified cause must stay distinct, so none
    // may be folded into another on the way.
    for (AdFailedReason reason : {AdFailedReason::Offline, AdFailedReason::NoFill, AdFailedReason::LoadFailed,
                                  AdFailedReason::Unspecified}) {
        auto analytics = std::make_shared<RecordingAnalytics>();
        AnalyticsAdListener listener(analytics, AnalyticAdType::Interstitial);
        listener.AdFailedShow(SampleInfo(), reason);
        ASSERT_EQ(analytics->sent.size(), 1u);
        const auto* record = analytics->sent[0].As<AnalyticAdFailedEvent>();
        ASSERT_NE(record, nullptr);
        // A failure must not also count as an action, or a service that handles actions would
        // report it as one.
        EXPECT_EQ(analytics->sent[0].As<AnalyticAdActionEvent>(), nullptr);
        EXPECT_EQ(record->adFailedReason, reason);
        EXPECT_EQ(record->adType, AnalyticAdType::Interstitial);
        ExpectInfo(record->adInfo);
    }
}

TEST(AnalyticsAdListenerTest, RevenueBecomesARevenueRecord) {
    auto analytics = std::make_shared<RecordingAnalytics>();
    AnalyticsAdRevenueListener listener(analytics, AnalyticAdType::Unknown);
    // The revenue comes as a separate argument, not as part of the ad's details.
    listener.AdRevenuePaid(SampleInfo(), 0.0123);
    ASSERT_EQ(analytics->sent.size(), 1u);
    const auto* record = analytics->sent[0].As<AnalyticAdRevenueEvent>();
    ASSERT_NE(record, nullptr);
    EXPECT_DOUBLE_EQ(record->revenue, 0.0123);
    EXPECT_EQ(record->adType, AnalyticAdType::Unknown);
    ExpectInfo(record->adInfo);
    EXPECT_NE(analytics->sent[0].As<AnalyticAdEvent>(), nullptr) << "an ad record is an ad-moment record too";
}

// Both listeners get a null service and every callback is made once. An exception would fail the
// check, while use of the null pointer would end the whole run.
TEST(AnalyticsAdListenerTest, WithoutAServiceEveryMomentIsDropped) {
    AnalyticsAdListener listener(nullptr, AnalyticAdType::Banner);
    AnalyticsAdRevenueListener revenue(nullptr, AnalyticAdType::Unknown);
    EXPECT_NO_THROW({
        listener.AdRequested(SampleInfo());
        listener.AdLoaded(SampleInfo());
        listener.AdFailedShow(SampleInfo(), AdFailedReason::NoFill);
        listener.AdShow(SampleInfo());
        listener.AdClicked(SampleInfo());
        listener.AdRewardReceived(SampleInfo());
        revenue.AdRevenuePaid(SampleInfo(), 1.0);
    });
}

}  // namespace
