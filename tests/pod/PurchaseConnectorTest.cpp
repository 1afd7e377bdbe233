#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/appsflyer/AppsFlyer.h"
#include "platform/appsflyer/AppsFlyerPurchaseConnector.h"
#include "platform/purchasing/IStoreListener.h"
#include "platform/purchasing/ProductCatalog.h"
#include "platform/purchasing/Store.h"
#include "pod/custom/AnalyticsAppsflyer.h"
#include "pod/custom/AppsflyerAdExt.h"
#include "pod/custom/AppsflyerPurchaseExt.h"
#include "tests/pod/StandInFixture.h"

using purchasing::Store;

namespace {

// One product of each type, because the reported kind depends on it: the subscription is reported
// as auto_renewable_subscriptions, the consumable as in_app_purchases.
constexpr const char* kCatalog = R"({"products": [
    {"id": "gyrelance_remove_ads", "type": "NonConsumable", "price": "2.99", "currency": "EUR"},
    {"id": "gyrelance_vip", "type": "Subscription", "price": "4.99", "currency": "EUR"},
    {"id": "gyrelance_coins", "type": "Consumable", "price": "0.99", "currency": "EUR"}]})";

// Besides counting purchases, the listener notes how many reports the journal held at the moment
// of the callback. That snapshot is what proves the order.
struct Listener : purchasing::IStoreListener {
    void OnInitialized(purchasing::IStoreController*, purchasing::IExtensionProvider*) override {}
    void OnInitializeFailed(purchasing::InitializationFailureReason) override {}
    void OnInitializeFailed(purchasing::InitializationFailureReason, const std::string&) override {}
    purchasing::PurchaseProcessingResult ProcessPurchase(const purchasing::PurchaseEventArgs&) override {
        ++processed;
        reportedWhenProcessed = appsflyer::AppsFlyer::journal().Count("purchase_connector.purchase_revenue");
        return purchasing::PurchaseProcessingResult::Complete;
    }
    void OnPurchaseFailed(const purchasing::Product&, purchasing::PurchaseFailureReason) override {}
    int processed = 0;
    int reportedWhenProcessed = 0;
};

class PurchaseConnectorTest : public podtest::StandInFixture {
  protected:
    PurchaseConnectorTest() {
        Store::Reset();
        Store::SetDirectory(dir.path() / "store");
        Store::Initialize(&listener, purchasing::ProductCatalog::Parse(kCatalog, "test catalogue"));
        engine.RunFor(0.5);
    }
    ~PurchaseConnectorTest() override { Store::Reset(); }

    void Buy(const char* product) {
        Store::InitiatePurchase(product);
        engine.RunFor(3);
    }
    std::vector<nlohmann::json> Revenue() const {
        return appsflyer::AppsFlyer::journal().Calls("purchase_connector.purchase_revenue");
    }

    Listener listener;
};

TEST_F(PurchaseConnectorTest, TheStartedChainReportsEachStorePurchaseBeforeTheGameHearsOfIt) {
    using namespace RookGamePod::Custom;
    // The chain is built inside out: analytics, then ad revenue, then purchases. Starting the
    // outermost link is enough. The last argument comes back as the report's sandbox flag.
    auto chain = AppsflyerPurchaseExt::WithSubscription(
            AppsflyerAdExt::WithAdRevenue(std::make_shared<AnalyticsAppsflyer>(nullptr, "key", "app", false), false),
            nullptr, true);
    Buy("gyrelance_remove_ads");
    EXPECT_TRUE(Revenue().empty()) << "not observing before the start";

    chain->Start();
    Buy("gyrelance_vip");
    // Both purchases reached the game but one report exists, so a sale made before the start is
    // not reported afterwards.
    ASSERT_EQ(listener.processed, 2);
    ASSERT_EQ(Revenue().size(), 1u);
    const nlohmann::json sale = Revenue()[0];
    EXPECT_EQ(sale["product_id"], "gyrelance_vip");
    EXPECT_EQ(sale["kind"], "auto_renewable_subscriptions");
    EXPECT_EQ(sale["price"], "4.99");
    EXPECT_EQ(sale["currency"], "EUR");
    EXPECT_EQ(sale["sandbox"], true);
    // The count was taken inside ProcessPurchase for the subscription: 1 means its report was
    // already in the journal, 0 would mean the game heard first.
    EXPECT_EQ(listener.reportedWhenProcessed, 1);
    EXPECT_EQ(appsflyer::AppsFlyer::journal().Count("purchase_connector.validation"), 1);

    // A new set-up configures the connector again: it observes once, not twice.
    chain = AppsflyerPurchaseExt::WithSubscription(
            AppsflyerAdExt::WithAdRevenue(std::make_shared<AnalyticsAppsflyer>(nullptr, "key", "app", false), false),
            nullptr, false);
    chain->Start();
    engine.RunFor(1);
    Buy("gyrelance_coins");
    // The subscription plus the coins make 2; a connector observing twice would have made 3.
    ASSERT_EQ(Revenue().size(), 2u);
    EXPECT_EQ(Revenue()[1]["kind"], "in_app_purchases");
    EXPECT_EQ(Revenue()[1]["sandbox"], false);
}

}  // namespace
