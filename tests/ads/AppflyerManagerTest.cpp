/*
 * Checks that consent starts the attribution SDK and that an initialised flag gates both the start
 * and the revenue records. The tests raise the consent event or call the manager directly, then
 * read the SDK's journal to see which calls were made and in which order. They need no more than
 * the manager, so Build is not called.
 */
#include "engine/Log.h"
#include "engine/Paths.h"
#include "monetization/AppflyerManager.h"
#include "monetization/GDPRConsentManager.h"
#include "platform/appsflyer/AppsFlyer.h"
#include "tests/ads/AdsFixture.h"
#include "tests/engine_io/TempDir.h"

using namespace adtest;
using Brenvik::Frameworks::AppflyerManager;

namespace {

class AppflyerManagerTest : public AdsFixture {
  protected:
    AppflyerManagerTest() {
        engine::SetDataDirectory(dir.path());
        appsflyer::AppsFlyer::Reset();
        manager = &engine.CreateObject("AppflyerManager").AddComponent<AppflyerManager>();
        manager->devKey = "attribution-dev-key";
        manager->appID = "com.example.game";
        manager->isDebug = true;
    }
    ~AppflyerManagerTest() override {
        // The flag is static; left true, it would make InitAppsflyer do nothing in the next test.
        AppflyerManager::sdkInitialized = false;
        // The base fixture does not clear this event. This body runs before the base destructor,
        // so the manager still exists here.
        GDPRConsentManager::OnGDPRVerified.Clear();
        appsflyer::AppsFlyer::Reset();
        // The data directory is reset before the dir member is destroyed.
        engine::SetDataDirectory({});
    }
    // Reduces the journal to call names in order, so a whole start sequence can be compared at
    // once.
    std::vector<std::string> Calls() const {
        std::vector<std::string> calls;
        for (const auto& e : appsflyer::AppsFlyer::journal().entries())
            calls.push_back(e["call"]);
        return calls;
    }
    TempDir dir;
    AppflyerManager* manager = nullptr;
};

TEST_F(AppflyerManagerTest, AConsentGivenStartsTheSdkInOrderWithoutShowingTheKey) {
    engine::LogCapture log;
    // A refusal raises the same event with false and must leave the journal empty.
    GDPRConsentManager::OnGDPRVerified.Raise(false);
    EXPECT_TRUE(Calls().empty());
    GDPRConsentManager::OnGDPRVerified.Raise(true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"init_sdk", "set_is_debug", "ad_revenue.start",
                                                 "ad_revenue.set_is_debug", "start_sdk"}));
    EXPECT_TRUE(log.Contains("[Appsflyer] Init start"));
    EXPECT_TRUE(log.Contains("[Appsflyer] Init complete"));
    EXPECT_FALSE(log.Contains("attribution-dev-key"));
    EXPECT_EQ(TempDir::Read(appsflyer::AppsFlyer::journal().file()).find("attribution-dev-key"), std::string::npos);

    manager->gameObject().SetActive(false);  // no longer listening
    GDPRConsentManager::OnGDPRVerified.Raise(true);
    EXPECT_EQ(appsflyer::AppsFlyer::journal().Count("init_sdk"), 1);
}

TEST_F(AppflyerManagerTest, RevenueAndTheStartAreGatedByTheInitialisedFlag) {
    AppflyerManager::SendAdRevenue("Crestline", 0.01, {{"placement", "on_win"}});
    EXPECT_EQ(appsflyer::AppsFlyer::journal().Count("ad_revenue.log"), 0);
    // Set by hand to stand for a finished start: InitAppsflyer then makes no calls, while revenue
    // is let through.
    AppflyerManager::sdkInitialized = true;
    manager->InitAppsflyer();
    EXPECT_TRUE(Calls().empty());
    AppflyerManager::SendAdRevenue("Crestline", 0.01, {{"placement", "on_win"}});
    const auto logged = appsflyer::AppsFlyer::journal().Calls("ad_revenue.log");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0]["monetization_network"], "Crestline");
    // The caller passes only network, amount and extra values; the mediation name and the currency
    // are added by SendAdRevenue.
    EXPECT_EQ(logged[0]["mediation_network"], "applovinmax");
    EXPECT_EQ(logged[0]["currency"], "USD");
}

}  // namespace
