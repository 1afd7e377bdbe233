#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "monetization/PurchaseSettings.h"
#include "monetization/SDKManager.h"
#include "monetization/TarnIAPListener.h"
#include "platform/purchasing/ReceiptSigner.h"
#include "platform/purchasing/Store.h"
#include "monetization/AppLovinAdManager.h"
#include "platform/appsflyer/AppsFlyer.h"
#include "platform/gameanalytics/GameAnalytics.h"
#include "pod/IAdNetwork.h"
#include "pod/RookGamePod.h"
#include "tests/engine_io/TempDir.h"
#include "tests/pod/PodFakes.h"
#include "screens/InfoScreen.h"
#include "tests/scene/SceneFixture.h"

using purchasing::Store;
using Outcome = purchasing::StoreSimulation::Outcome;
using RookGamePod::BusinessEvent;

namespace {

constexpr const char* kSuccess = "Ads Removed Successfully.";
constexpr const char* kFailure = "Something went wrong with your purchase. Please try again later.";

// The real scene with its own data and store directories, and a recording route for sales in place of the
// pod's own.
class PurchaseFlow : public SceneFixture {
protected:
    void BeforeLaunch() override {
        engine::SetDataDirectory(data->path());
        Store::SetDirectory(storeDir.path());
        if (configureStore) configureStore(Store::simulation());
    }
    void TearDown() override {
        SceneFixture::TearDown();
        engine::SetDataDirectory({});
    }
    // Once the pod's set-up (when it runs at all) has made its own routes, which it would put over this one.
    void RouteSales() {
        RunUntil([&] { return scene.pod->adNetwork() != nullptr; }, 5);
        scene.pod->_revenueAnalytics = sales;
    }

    // Home's remove-ads button, then the store's window answering by itself, then the store's answer.
    void BuyFromHome(bool recordSales = true) {
        ASSERT_TRUE(RunUntil([] { return Store::initialized(); }, 1)) << "the store did not start";
        if (recordSales) RouteSales();
        ASSERT_TRUE(Press("BtnRemoveAds")) << Press("BtnRemoveAds").reason;
        ASSERT_TRUE(RunUntil([] { return Store::dialogOpen(); }, 1)) << "no store window";
        ASSERT_TRUE(RunUntil([] { return !Store::dialogOpen(); }, 3));
    }
    bool MessageShows(const std::string& text) const {
        return IsOpen("CommonMessageScreen") && scene.dialog.txtDescription->text == text;
    }
    bool AdFree() const { return ProfileManager::Instance()->isUserAdFree; }
    std::vector<const BusinessEvent*> Sales() const { return sales->OfKind<BusinessEvent>(); }

    std::function<void(purchasing::StoreSimulation&)> configureStore;
    std::unique_ptr<TempDir> data = std::make_unique<TempDir>();
    TempDir storeDir;
    std::shared_ptr<podtest::RecordingAnalytics> sales = std::make_shared<podtest::RecordingAnalytics>("sales");
};

TEST_F(PurchaseFlow, BuyingShowsTheMessageThenMakesThePlayerAdFreeAFrameLaterAndReportsTheSale) {
    BuyFromHome();
    ASSERT_TRUE(RunUntil([&] { return MessageShows(kSuccess); }, 2));
    EXPECT_FALSE(AdFree()) << "the ad-free step waits one frame after the message";
    EXPECT_EQ(prefs.GetInt("NoAdsPurchased", 0), 1);
    Step();
    EXPECT_TRUE(AdFree());
    EXPECT_EQ(prefs.GetInt("isUserAdFree", 0), 1);
    EXPECT_TRUE(scene.pod->_isAdFree);
    EXPECT_FALSE(scene.home.btnRemoveAds->gameObject().activeSelf());
    EXPECT_FALSE(scene.info.btnRestore->gameObject().activeSelf());

    ASSERT_EQ(Sales().size(), 1u);
    const BusinessEvent& sale = *Sales()[0];
    EXPECT_EQ(sale.itemId, GameScene::kRemoveAdsProductId);
    EXPECT_EQ(sale.currency, "USD");
    EXPECT_EQ(sale.revenue, *RookGamePod::Decimal::Parse("2.99"));
    EXPECT_EQ(sale.itemType, BusinessEvent::ProductType::NonConsumable);
    EXPECT_EQ(sale.cartType, "RemoveAds");
    EXPECT_NE(sale.receipt.find("\"productId\":\"gyrelance_remove_ads\""), std::string::npos) << sale.receipt;
    EXPECT_FALSE(sale.signature.empty());
    EXPECT_TRUE(log.Contains("Receipt is valid. Contents:"));
    EXPECT_TRUE(log.Contains("IAP Initialized"));

    // The info screen's restore status tells the truth about it.
    Settle();
    ASSERT_TRUE(Press("BtnConfirm"));
    Settle();
    ui().infoScreen->GetComponent<InfoScreen>()->ShowRestoreStatus();
    EXPECT_TRUE(MessageShows("Restore Purchase Successful"));

    // The key pair's private half stays in the store's directory.
    std::ifstream settings(PurchaseSettings::File());
    const std::string text((std::istreambuf_iterator<char>(settings)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("googlePlayPublicKey"), std::string::npos);
    EXPECT_EQ(text.find("PRIVATE"), std::string::npos);
    EXPECT_FALSE(log.Contains(nlohmann::json::parse(text)["googlePlayPublicKey"].get<std::string>().substr(0, 40)));
}

TEST_F(PurchaseFlow, AfterThePodsSetUpABuyRebuildsItsAdsWithoutBannerAndTheSaleReachesBothServices) {
    RookGamePod::RookGamePod& pod = *scene.pod;
    ASSERT_TRUE(RunUntil([&] { return pod._revenueAnalytics && pod.adNetwork() && pod.adNetwork()->banner(); }, 15))
        << "the pod's set-up did not build its routes and its ad network";
    const RookGamePod::IAdNetwork* before = pod.adNetwork();
    BuyFromHome(false);
    ASSERT_TRUE(RunUntil([&] { return AdFree(); }, 3));
    ASSERT_TRUE(RunUntil([&] {
        const RookGamePod::IAdNetwork* now = pod.adNetwork();
        return now && now != before && !now->banner() && !now->interstitial() && now->rewarded();
    }, 5)) << "the ad network was not rebuilt with rewarded ads alone";
    EXPECT_FALSE(scene.ads->ShowInterstitial("on_win"));

    // The sale, through the purchase route: GameAnalytics in minor units, AppsFlyer in the price's own digits.
    const auto sales = gameanalytics::GameAnalytics::journal().Calls("business_event");
    ASSERT_EQ(sales.size(), 1u);
    EXPECT_EQ(sales[0]["amount"], 299);
    EXPECT_EQ(sales[0]["currency"], "USD");
    EXPECT_EQ(sales[0]["item_type"], "NonConsumable");
    EXPECT_EQ(sales[0]["cart_type"], "RemoveAds");
    EXPECT_EQ(sales[0]["item_id"], GameScene::kRemoveAdsProductId);
    std::string purchase;
    for (const auto& e : appsflyer::AppsFlyer::journal().Calls("send_event"))
        if (e["name"] == "af_purchase") purchase = e.dump();
    EXPECT_NE(purchase.find("af_revenue"), std::string::npos) << purchase;
    EXPECT_NE(purchase.find("\"2.99\""), std::string::npos) << purchase;
    EXPECT_NE(purchase.find("RemoveAds"), std::string::npos) << purchase;
}

TEST_F(PurchaseFlow, BuyingAgainAfterTheGamesDataWasWipedIsADuplicateAndASuccess) {
    BuyFromHome();
    ASSERT_TRUE(RunUntil([&] { return AdFree(); }, 2));
    // A reinstall: the game's stored values are gone, the store account still owns the product.
    prefs.DeleteAll();
    Restart();
    AcceptConsentWindow();
    ASSERT_FALSE(AdFree());
    ASSERT_TRUE(scene.home.btnRemoveAds->gameObject().activeInHierarchy());
    RunFor(0.5);
    BuyFromHome();
    ASSERT_TRUE(RunUntil([&] { return MessageShows(kSuccess); }, 2));
    Step();
    EXPECT_TRUE(AdFree());
    EXPECT_TRUE(Store::journal().Count("PurchaseFailed") == 1);
    EXPECT_EQ(Store::journal().Calls("PurchaseFailed")[0]["reason"], "DuplicateTransaction");
}

TEST_F(PurchaseFlow, EveryOtherFailureShowsTheFailureDialogueAndStoresNothing) {
    const std::vector<std::pair<Outcome, const char*>> cases = {
        {Outcome::Cancelled, "UserCancelled"},
        {Outcome::Declined, "PaymentDeclined"},
        {Outcome::Unavailable, "PurchasingUnavailable"},
    };
    for (const auto& [outcome, reason] : cases) {
        Store::simulation().purchase = outcome;
        BuyFromHome();
        ASSERT_TRUE(RunUntil([&] { return MessageShows(kFailure); }, 2)) << reason;
        EXPECT_EQ(Store::journal().Calls("PurchaseFailed").back()["reason"], reason);
        RunFor(0.5);
        EXPECT_FALSE(AdFree()) << reason;
        Settle();
        ASSERT_TRUE(Press("BtnConfirm")) << reason;
        Settle();
        EXPECT_FALSE(IsOpen("CommonMessageScreen")) << reason;
    }
    EXPECT_FALSE(prefs.HasKey("isUserAdFree"));
    EXPECT_FALSE(prefs.HasKey("NoAdsPurchased"));
    EXPECT_TRUE(Sales().empty());
    EXPECT_FALSE(scene.pod->_isAdFree);
    EXPECT_TRUE(scene.home.btnRemoveAds->gameObject().activeInHierarchy());
}

TEST_F(PurchaseFlow, TheListenerTakesEveryFailureReasonByValueAndOnlyADuplicateAsASuccess) {
    using purchasing::PurchaseFailureReason;
    RouteSales();
    RunFor(0.5);
    const purchasing::Product& product = *Store::WithID(GameScene::kRemoveAdsProductId);
    for (int value = 0; value <= 7; ++value) {
        const auto reason = static_cast<PurchaseFailureReason>(value);
        if (reason == PurchaseFailureReason::DuplicateTransaction) continue;
        // Both handlers of the purchase button, the plain one and the one with a description.
        scene.iapListener->OnPurchaseFailed(product, reason);
        EXPECT_TRUE(MessageShows(kFailure)) << purchasing::FailureReasonName(reason);
        scene.iapListener->OnPurchaseFailedDescription(product, {product.definition.id, reason, "store says no"});
        EXPECT_TRUE(MessageShows(kFailure)) << purchasing::FailureReasonName(reason);
        Step();
        EXPECT_FALSE(AdFree()) << purchasing::FailureReasonName(reason);
    }
    EXPECT_EQ(static_cast<int>(PurchaseFailureReason::DuplicateTransaction), 6);
    EXPECT_FALSE(prefs.HasKey("NoAdsPurchased"));
    scene.iapListener->OnPurchaseFailedDescription(
        product, {product.definition.id, PurchaseFailureReason::DuplicateTransaction, "already owned"});
    EXPECT_TRUE(MessageShows(kSuccess));
    Step();
    EXPECT_TRUE(AdFree());
}

TEST_F(PurchaseFlow, ACancelInTheStoresWindowIsAFailureLikeAnyOther) {
    Store::SetInteractive(true);
    ASSERT_TRUE(RunUntil([] { return Store::initialized(); }, 1));
    RouteSales();
    ASSERT_TRUE(Press("BtnRemoveAds"));
    Step();
    ASSERT_TRUE(Store::dialogOpen());
    ASSERT_TRUE(Press("StoreBtnCancel")) << Press("StoreBtnCancel").reason;
    ASSERT_TRUE(RunUntil([&] { return MessageShows(kFailure); }, 2));
    EXPECT_FALSE(AdFree());
}

TEST_F(PurchaseFlow, AStoreThatDidNotStartAnswersEveryPurchaseWithTheFailureDialogue) {
    configureStore = [](purchasing::StoreSimulation& sim) {
        sim.initializeFailure = purchasing::InitializationFailureReason::AppNotKnown;
    };
    Restart();
    RunFor(0.5);
    // Said in development builds only.
    if (engine::Application::isDevelopmentBuild()) {
        EXPECT_TRUE(log.Contains("IAP : OnInitializeFailed : AppNotKnown"));
    }
    RouteSales();
    ASSERT_TRUE(Press("BtnRemoveAds"));
    ASSERT_TRUE(RunUntil([&] { return MessageShows(kFailure); }, 2));
    EXPECT_FALSE(Store::dialogOpen());
}

TEST_F(PurchaseFlow, ProcessPurchaseMakesThePlayerAdFreeWithTheMessageButReportsNothing) {
    RouteSales();
    RunFor(0.5);
    const purchasing::Product* product = Store::WithID(GameScene::kRemoveAdsProductId);
    ASSERT_NE(product, nullptr);
    const auto result = scene.iapListener->ProcessPurchase(purchasing::PurchaseEventArgs{product});
    EXPECT_EQ(result, purchasing::PurchaseProcessingResult::Complete);
    EXPECT_TRUE(MessageShows(kSuccess));
    EXPECT_FALSE(AdFree());
    Step();
    EXPECT_TRUE(AdFree());
    EXPECT_TRUE(Sales().empty());
}

TEST_F(PurchaseFlow, RestoringWithAnotherGameDataDirectoryFindsThePurchaseOfTheSameStoreAccount) {
    BuyFromHome();
    ASSERT_TRUE(RunUntil([&] { return AdFree(); }, 2));

    // Another device of the same account: fresh game data, the same store.
    prefs.DeleteAll();
    data = std::make_unique<TempDir>();
    engine::SetDataDirectory(data->path());
    Restart();
    AcceptConsentWindow();
    RunFor(0.5);
    ASSERT_FALSE(AdFree());
    sales->sent.clear();
    RouteSales();
    ASSERT_TRUE(Press("BtnInfo")) << Press("BtnInfo").reason;
    Settle();
    ASSERT_TRUE(Press("BtnRestore")) << Press("BtnRestore").reason;
    ASSERT_TRUE(RunUntil([&] { return MessageShows(kSuccess); }, 2));
    Step();
    EXPECT_TRUE(AdFree());
    // The info screen's own status follows a second later.
    ASSERT_TRUE(RunUntil([&] { return MessageShows("Restore Purchase Successful"); }, 2));
    // The licence key was entered in this game's settings too, so the restored receipt counts.
    EXPECT_EQ(Sales().size(), 1u);
}

TEST_F(PurchaseFlow, RestoringWithNothingBoughtSaysSo) {
    RunFor(0.5);
    ASSERT_TRUE(Press("BtnInfo"));
    Settle();
    ASSERT_TRUE(Press("BtnRestore"));
    ASSERT_TRUE(RunUntil([&] { return MessageShows("There is no items to restore."); }, 2));
    EXPECT_FALSE(AdFree());
    EXPECT_EQ(Store::journal().Calls("RestoreFinished").back()["restored"], 0);
}

TEST_F(PurchaseFlow, AReceiptTheGamesKeyRefusesSendsNoSaleButThePurchaseCounts) {
    // The game's settings hold the licence key of another store.
    TempDir::Write(PurchaseSettings::File(),
                   nlohmann::json{{"googlePlayPublicKey", purchasing::ReceiptSigner::Generate().LicenseKey()},
                                  {"applicationIdentifier", engine::Application::identifier()}}
                       .dump());
    BuyFromHome();
    ASSERT_TRUE(RunUntil([&] { return MessageShows(kSuccess); }, 2));
    Step();
    EXPECT_TRUE(AdFree());
    EXPECT_TRUE(log.Contains("Invalid receipt"));
    EXPECT_TRUE(Sales().empty());
}

}  // namespace
