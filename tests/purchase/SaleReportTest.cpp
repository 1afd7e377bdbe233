/*
 * Checks how SDKManager turns a bought product into a sale event, and when it refuses to. The
 * fixture needs no game scene: it puts a pod and an SDKManager into a bare engine and gives the
 * pod a recorder as its analytics route. Receipts are built from the inside out, with Data()
 * making the order's text, SignedReceipt() signing and wrapping it, and Product() attaching the
 * result to a product. A sale is sent when the signature, the application and the product all
 * match and the order has not been reported before. The preferences, directories and loaded
 * resources are global, so the fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "monetization/PurchaseSettings.h"
#include "monetization/SDKManager.h"
#include "platform/purchasing/ReceiptSigner.h"
#include "pod/RookGamePod.h"
#include "tests/engine_io/TempDir.h"
#include "tests/pod/PodFakes.h"

using RookGamePod::BusinessEvent;

namespace {

class SaleReportTest : public ::testing::Test {
protected:
    // The preferences and the data directory are set before the components are created, so that
    // these meet the test's own storage from the start. No test here steps the engine, so the
    // recorder stays in place as the route.
    SaleReportTest() {
        engine::Prefs::SetStore(&prefs);
        engine::Application::Reset();
        engine::SetDataDirectory(data.path());
        pod = &engine.CreateObject("RookGamePod").AddComponent<RookGamePod::RookGamePod>();
        pod->_revenueAnalytics = sales;
        sdk = &engine.CreateObject("SDKManager").AddComponent<SDKManager>();
        sdk->rookGamePod = pod;
    }
    // The objects go first, while the storage they use is still there. The settings resource is
    // unloaded because one test loads a version without a key, and the preferences are detached
    // because the store behind them is a member about to be destroyed.
    ~SaleReportTest() override {
        engine.Clear();
        engine::SetDataDirectory({});
        engine::SetAssetsDirectory({});
        engine::Resources::Unload(PurchaseSettings::kResource);
        engine::Prefs::SetStore(nullptr);
    }

    // The store's own key, whose public half the game carries.
    static const purchasing::ReceiptSigner& Key() { return *purchasing::ReceiptSigner::Development(nullptr); }
    // By default the receipt is signed with the key the game accepts; passing another signer gives
    // one that is well formed but must be refused.
    static std::string SignedReceipt(const std::string& data, const purchasing::ReceiptSigner& key = Key()) {
        const nlohmann::json payload = {{"json", data}, {"signature", key.Sign(data)}};
        return nlohmann::json{{"Store", "GooglePlay"}, {"TransactionID", "GPA.1"}, {"Payload", payload.dump()}}.dump();
    }
    // The defaults make an order that passes the check, so a test changes just the part it is
    // about. nlohmann::json sorts the keys of an object, so equal arguments give the same text,
    // which the receipt comparison below relies on.
    static std::string Data(const std::string& app = kApp, const std::string& order = "GPA.1",
                            const std::string& productId = "gyrelance_remove_ads") {
        return nlohmann::json{{"orderId", order}, {"packageName", app}, {"productId", productId},
                              {"purchaseTime", 1700000000000}}
            .dump();
    }
    static purchasing::Product Product(purchasing::ProductType type, std::string receipt) {
        purchasing::Product product;
        product.definition.id = "gyrelance_remove_ads";
        product.definition.storeSpecificId = "gyrelance_remove_ads";
        product.definition.type = type;
        product.metadata.localizedPrice = "2.99";
        product.metadata.isoCurrencyCode = "USD";
        product.receipt = std::move(receipt);
        return product;
    }

    // Has to equal the application identifier that the check compares with, or each default
    // receipt would be refused.
    static constexpr const char* kApp = "com.brenvik.gyrelance";
    TempDir data;
    engine::MemoryPrefs prefs;
    engine::LogCapture log;
    engine::Engine engine;
    RookGamePod::RookGamePod* pod = nullptr;
    SDKManager* sdk = nullptr;
    std::shared_ptr<podtest::RecordingAnalytics> sales = std::make_shared<podtest::RecordingAnalytics>();
};

TEST_F(SaleReportTest, EachProductTypeIsReportedWithItsCartTypeAndTheGooglePlayReceipt) {
    struct Case {
        purchasing::ProductType type;
        BusinessEvent::ProductType itemType;
        const char* cartType;
    };
    for (const Case& c : {Case{purchasing::ProductType::Consumable, BusinessEvent::ProductType::Consumable, "Coinss"},
                          Case{purchasing::ProductType::NonConsumable, BusinessEvent::ProductType::NonConsumable,
                               "RemoveAds"},
                          Case{purchasing::ProductType::Subscription, BusinessEvent::ProductType::Subscription, "VIP"}}) {
        sales->sent.clear();
        // An order of its own each: an order is reported once.
        const std::string order = std::string("GPA.") + c.cartType;
        sdk->ReportIAPToGameAnalyticsWithValidation(Product(c.type, SignedReceipt(Data(kApp, order))));
        ASSERT_EQ(sales->OfKind<BusinessEvent>().size(), 1u) << c.cartType;
        const BusinessEvent& sale = *sales->OfKind<BusinessEvent>()[0];
        EXPECT_EQ(sale.itemType, c.itemType);
        // The two enumerations must agree by number too, not just by name.
        EXPECT_EQ(static_cast<int>(sale.itemType), static_cast<int>(c.type));
        EXPECT_EQ(sale.cartType, c.cartType);
        EXPECT_EQ(sale.currency, "USD");
        // Decimal arithmetic makes this exact: 2.99 times 100 is 299.
        EXPECT_EQ(sale.revenue.Multiply(100), RookGamePod::Decimal::FromInteger(299));
        // The event carries the inner signed text, not the outer receipt with its store name and
        // payload.
        EXPECT_EQ(sale.receipt, Data(kApp, order));
        EXPECT_FALSE(sale.signature.empty());
    }
    EXPECT_TRUE(log.Contains("Receipt is valid. Contents:"));
    // The purchase time is in milliseconds: 1700000000000 divided by 1000 is 1700000000 seconds
    // since 1970, which is this moment in UTC.
    EXPECT_TRUE(log.Contains("2023-11-14T22:13:20Z"));
}

TEST_F(SaleReportTest, AReceiptThatIsNotAGooglePlayOneLeavesReceiptAndSignatureEmpty) {
    // Text that does not parse, a receipt of another store whose payload is no JSON, and no
    // receipt at all. Building the event must get through each of them, as the validity check is a
    // separate step.
    for (const char* text : {"not json", R"({"Store": "Other", "Payload": "plain text"})", ""}) {
        const BusinessEvent sale =
            SDKManager::MakeBusinessEvent(Product(purchasing::ProductType::NonConsumable, text));
        EXPECT_EQ(sale.receipt, "") << text;
        EXPECT_EQ(sale.signature, "") << text;
        EXPECT_EQ(sale.cartType, "RemoveAds");
    }
}

TEST_F(SaleReportTest, InvalidReceiptsAndUnreadableSettingsSendNothing) {
    std::string altered = Data();
    altered.replace(altered.find("GPA.1"), 5, "GPA.2");
    // The signature belongs to the order GPA.1 while the text now says GPA.2, so each half is well
    // formed but they do not match.
    const nlohmann::json payload = {{"json", altered}, {"signature", Key().Sign(Data())}};
    const std::string tampered =
        nlohmann::json{{"Store", "GooglePlay"}, {"Payload", payload.dump()}}.dump();
    // In turn: an altered text, another application, another key, and a payload with neither text
    // nor signature.
    for (const std::string& receipt : {tampered, SignedReceipt(Data("com.other.game")),
                                       SignedReceipt(Data(), purchasing::ReceiptSigner::Generate()),
                                       std::string("{\"Store\": \"GooglePlay\", \"Payload\": \"{}\"}")}) {
        // Without this, the line logged for an earlier receipt would satisfy the check for this
        // one.
        log.Clear();
        EXPECT_FALSE(sdk->ValidateIAP(Product(purchasing::ProductType::NonConsumable, receipt)));
        EXPECT_TRUE(log.Contains("Invalid receipt")) << receipt;
        sdk->ReportIAPToGameAnalyticsWithValidation(Product(purchasing::ProductType::NonConsumable, receipt));
    }
    EXPECT_TRUE(sales->sent.empty());

    // The game's own resources without their key.
    TempDir assets;
    TempDir::Write(assets.path() / "Resources" / "PurchaseSettings.json", "{}");
    engine::SetAssetsDirectory(assets.path());
    // The settings may already be loaded from the real assets; dropping them makes the next check
    // read the file written above.
    engine::Resources::Unload(PurchaseSettings::kResource);
    log.Clear();
    // The receipt itself is a good one, so the missing key alone is the reason for the refusal.
    sdk->ReportIAPToGameAnalyticsWithValidation(Product(purchasing::ProductType::NonConsumable, SignedReceipt(Data())));
    EXPECT_TRUE(sales->sent.empty());
    EXPECT_TRUE(log.Contains("resource PurchaseSettings: has no \"googlePlayPublicKey\"; receipts cannot be checked"));
    EXPECT_TRUE(log.Contains("Invalid receipt"));
}

// What the player's data directory may hold decides nothing: the key and the application identifier are the
// program's own, and a receipt counts only for the product bought.
TEST_F(SaleReportTest, NeitherTheDataDirectoryNorAReceiptOfAnotherProductMakesASale) {
    const purchasing::ReceiptSigner own = purchasing::ReceiptSigner::Generate();
    TempDir::Write(data.path() / "settings" / "purchasing.json",
                   nlohmann::json{{"googlePlayPublicKey", own.LicenseKey()}, {"applicationIdentifier", "com.forged.app"}}
                       .dump());
    struct Case {
        const char* name;
        std::string receipt;
    };
    // Each case departs from a good receipt in a single point, so each refusal can be traced to
    // that point.
    const Case cases[] = {
        {"signed by a key of one's own", SignedReceipt(Data(), own)},
        {"for the identifier written in the data directory", SignedReceipt(Data("com.forged.app"))},
        {"for another product", SignedReceipt(Data(kApp, "GPA.1", "gyrelance_coins"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        sdk->ReportIAPToGameAnalyticsWithValidation(Product(purchasing::ProductType::NonConsumable, c.receipt));
        EXPECT_TRUE(sales->sent.empty());
        EXPECT_TRUE(log.Contains("Invalid receipt"));
    }
    // The program's own key and identifier, for the product bought: a sale.
    sdk->ReportIAPToGameAnalyticsWithValidation(Product(purchasing::ProductType::NonConsumable, SignedReceipt(Data())));
    // The refused receipts all named order GPA.1, as this one does. The sale still goes out, so a
    // refusal does not use up its order.
    EXPECT_EQ(sales->OfKind<BusinessEvent>().size(), 1u);
}

TEST_F(SaleReportTest, AnOrdersSaleIsReportedOnceHoweverOftenItComesBack) {
    const auto order = [](const char* id) {
        return Product(purchasing::ProductType::NonConsumable, SignedReceipt(Data(kApp, id)));
    };
    // Stands for a player who restores again and again: five reports of the same order, one sale.
    for (int restore = 0; restore < 5; ++restore) sdk->ReportIAPToGameAnalyticsWithValidation(order("GPA.1"));
    EXPECT_EQ(sales->OfKind<BusinessEvent>().size(), 1u);
    sdk->ReportIAPToGameAnalyticsWithValidation(order("GPA.2"));
    EXPECT_EQ(sales->OfKind<BusinessEvent>().size(), 2u);
    // Remembered with the player's data, for the next start.
    EXPECT_EQ(engine::Prefs::GetString(SDKManager::kReportedSalesKey, ""), R"(["GPA.1","GPA.2"])");
    // An invalid receipt is not remembered: nothing was reported.
    sdk->ReportIAPToGameAnalyticsWithValidation(
        Product(purchasing::ProductType::NonConsumable, SignedReceipt(Data(kApp, "GPA.3"), purchasing::ReceiptSigner::Generate())));
    // GPA.3 is absent, so a valid receipt for that order could still be reported later.
    EXPECT_EQ(engine::Prefs::GetString(SDKManager::kReportedSalesKey, ""), R"(["GPA.1","GPA.2"])");
}

}  // namespace
