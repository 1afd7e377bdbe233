/*
 * Plays purchases and restores through the real game scene against the simulated store, and checks
 * what the player reads, what is stored and which sales are reported. A test usually goes from a
 * button press to the store's window, then to the listener's message, and one frame later to the
 * ad-free state. The store's behaviour comes from Store::simulation(): a test either changes it
 * live or assigns configureStore and calls Restart(). The game's data and the store's account live
 * in separate temporary directories, so wiping one while keeping the other stands for a reinstall
 * or a second device. Because Restart() builds the scene anew, the recording route has to be put
 * in again afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/Text.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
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
constexpr const char* kPending = "Your purchase is pending. Ads will be removed as soon as the payment goes through.";
constexpr const char* kRestored = "Restore Purchase Successful";
constexpr const char* kNothing = "There is no items to restore.";
constexpr const char* kUnreachable = "The store cannot be reached. Please try again later.";

// The real scene with its own data and store directories, and a recording route for sales in place of the
// pod's own.
class PurchaseFlow : public SceneFixture {
protected:
    // Both directories have to be in place before the scene reads anything from them.
    // configureStore is applied here too, so a test that assigns it in its body must call
    // Restart() before it has any effect.
    void BeforeLaunch() override {
        engine::SetDataDirectory(data->path());
        Store::SetDirectory(storeDir.path());
        if (configureStore) configureStore(Store::simulation());
    }
    // The scene is taken down first, so that whatever it writes while closing still goes to the
    // temporary directory. The data directory is a global setting and is cleared afterwards so
    // that it does not leak into the next test.
    void TearDown() override {
        SceneFixture::TearDown();
        engine::SetDataDirectory({});
    }
    // Once the pod's set-up (when it runs at all) has made its own routes, which it would put over this one.
    void RouteSales() {
        // The result is ignored on purpose: where the set-up does not run, the wait ends after its
        // limit of 5 seconds and the recorder is put in all the same.
        RunUntil([&] { return scene.pod->adNetwork() != nullptr; }, 5);
        scene.pod->_revenueAnalytics = sales;
    }

    // Home's remove-ads button, then the store's window answering by itself, then the store's answer.
    void BuyFromHome(bool recordSales = true) {
        // The assertions here return from this helper only, as fatal gtest assertions do, so the
        // calling test goes on after a failure. Callers therefore check the outcome themselves.
        ASSERT_TRUE(RunUntil([] { return Store::initialized(); }, 1)) << "the store did not start";
        if (recordSales) RouteSales();
        // The streamed message is evaluated only when the assertion fails, so the second Press()
        // does not happen on success; on failure it presses again to obtain the reason.
        ASSERT_TRUE(Press("BtnRemoveAds")) << Press("BtnRemoveAds").reason;
        ASSERT_TRUE(RunUntil([] { return Store::dialogOpen(); }, 1)) << "no store window";
        // Returns when the window has closed, which can be before the answer reaches the listener.
        // With a latency of 30 seconds the two are far apart, so callers still have to wait for
        // the message or for AdFree().
        ASSERT_TRUE(RunUntil([] { return !Store::dialogOpen(); }, 3));
    }
    // Asks for an open dialog as well as the text, so that words left in the label by an earlier
    // message do not count.
    bool MessageShows(const std::string& text) const {
        return IsOpen("CommonMessageScreen") && scene.dialog.txtDescription->text == text;
    }
    bool AdFree() const { return ProfileManager::Instance()->isUserAdFree; }

    // Runs for `seconds`, noting every message the dialog is given: its text is blanked once read, so that
    // the same message given again counts again.
    void RunNotingMessages(double seconds) {
        // The small margin absorbs rounding in the summed frame times. When the clock should land
        // exactly on the end but falls a hair short of it, the loop stops there instead of running
        // one more frame.
        const double end = engine().clock().unscaledTime + seconds - 1e-9;
        while (engine().clock().unscaledTime < end) {
            Step();
            engine::Text* text = scene.dialog.txtDescription;
            if (IsOpen("CommonMessageScreen") && !text->text.empty()) {
                messages.push_back(text->text);
                messageTimes.push_back(engine().clock().unscaledTime);
                // Once a message has been noted, MessageShows() no longer finds it, so a test uses
                // one way or the other for a given message. The text is read once per frame: two
                // messages given within the same frame are noted as one, the later.
                text->text.clear();
            }
        }
    }
    // Closes the dialog with its button, as a player does.
    void Dismiss() {
        Settle();
        ASSERT_TRUE(Press("BtnConfirm")) << Press("BtnConfirm").reason;
        Settle();
    }
    void OpenInfo() {
        ASSERT_TRUE(Press("BtnInfo")) << Press("BtnInfo").reason;
        Settle();
    }
    std::vector<std::string> messages;
    std::vector<double> messageTimes;
    // The pointers do not own the events, which belong to the recorder. Do not keep them across
    // sales->sent.clear().
    std::vector<const BusinessEvent*> Sales() const { return sales->OfKind<BusinessEvent>(); }

    std::function<void(purchasing::StoreSimulation&)> configureStore;
    // Held by pointer so that a test can swap in an empty directory halfway through, while
    // storeDir stays the same for the whole test.
    std::unique_ptr<TempDir> data = std::make_unique<TempDir>();
    TempDir storeDir;
    // Shared with the pod once RouteSales() has run, and it outlives a Restart(). Sales of an
    // earlier run stay in it until a test clears them.
    std::shared_ptr<podtest::RecordingAnalytics> sales = std::make_shared<podtest::RecordingAnalytics>("sales");
};

TEST_F(PurchaseFlow, BuyingShowsTheMessageThenMakesThePlayerAdFreeAFrameLaterAndReportsTheSale) {
    BuyFromHome();
    ASSERT_TRUE(RunUntil([&] { return MessageShows(kSuccess); }, 2));
    EXPECT_FALSE(AdFree()) << "the ad-free step waits one frame after the message";
    // Stored together with the message, a frame ahead of isUserAdFree, so the two keys are not
    // interchangeable: between them the product is bought but the player is not yet ad-free.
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
    // Compared as decimals parsed from text, so 2.99 has to match exactly, without a
    // floating-point tolerance.
    EXPECT_EQ(sale.revenue, *RookGamePod::Decimal::Parse("2.99"));
    EXPECT_EQ(sale.itemType, BusinessEvent::ProductType::NonConsumable);
    EXPECT_EQ(sale.cartType, "RemoveAds");
    // The search text has no space after the colon, so it matches compact JSON only. A receipt
    // written with indentation or spacing would fail here although its content was the same.
    EXPECT_NE(sale.receipt.find("\"productId\":\"gyrelance_remove_ads\""), std::string::npos) << sale.receipt;
    EXPECT_FALSE(sale.signature.empty());
    EXPECT_TRUE(log.Contains("Receipt is valid. Contents:"));
    EXPECT_TRUE(log.Contains("IAP Initialized"));

    // The info screen's restore status tells the truth about it.
    Settle();
    ASSERT_TRUE(Press("BtnConfirm"));
    Settle();
    // Called directly because the restore button has been hidden since the purchase, as checked
    // above, and can no longer be pressed.
    ui().infoScreen->GetComponent<InfoScreen>()->ShowRestoreStatus();
    EXPECT_TRUE(MessageShows("Restore Purchase Successful"));

    // No key lands in the player's data nor in the store's directory, and none in the log.
    for (const auto& dir : {data->path(), storeDir.path()}) {
        // The header line of a private key in PEM form contains the word PRIVATE, so looking for
        // that word in every regular file of both directories is enough to notice one.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            if (entry.is_regular_file()) {
                EXPECT_EQ(TempDir::Read(entry.path()).find("PRIVATE"), std::string::npos) << entry.path();
            }
        }
    }
    EXPECT_FALSE(std::filesystem::exists(data->path() / "settings" / "purchasing.json"));
    const std::string carried = TempDir::Read(engine::Resources::Root() / "PurchaseSettings.json");
    // The first 40 characters are enough to notice the key in the log, whether it was written
    // whole or cut short after them.
    EXPECT_FALSE(log.Contains(nlohmann::json::parse(carried)["googlePlayPublicKey"].get<std::string>().substr(0, 40)));
}

TEST_F(PurchaseFlow, AfterThePodsSetUpABuyRebuildsItsAdsWithoutBannerAndTheSaleReachesBothServices) {
    RookGamePod::RookGamePod& pod = *scene.pod;
    // RouteSales() is left out in this test, since the pod's own routes are what it examines. The
    // purchase waits until they exist and until a banner is there, or its later absence would
    // prove nothing.
    ASSERT_TRUE(RunUntil([&] { return pod._revenueAnalytics && pod.adNetwork() && pod.adNetwork()->banner(); }, 15))
        << "the pod's set-up did not build its routes and its ad network";
    // Kept only as an address to compare with. It is not dereferenced after the purchase, when the
    // network it pointed to may be gone.
    const RookGamePod::IAdNetwork* before = pod.adNetwork();
    BuyFromHome(false);
    ASSERT_TRUE(RunUntil([&] { return AdFree(); }, 3));
    ASSERT_TRUE(RunUntil([&] {
        // The network is looked up afresh in each round and may be null while it is being rebuilt,
        // hence the null check before anything is asked of it.
        const RookGamePod::IAdNetwork* now = pod.adNetwork();
        return now && now != before && !now->banner() && !now->interstitial() && now->rewarded();
    }, 5)) << "the ad network was not rebuilt with rewarded ads alone";
    EXPECT_FALSE(scene.ads->ShowInterstitial("on_win"));

    // The sale, through the purchase route: GameAnalytics in minor units, AppsFlyer in the price's own digits.
    const auto sales = gameanalytics::GameAnalytics::journal().Calls("business_event");
    ASSERT_EQ(sales.size(), 1u);
    // Minor units: 2.99 dollars times 100 gives 299 cents.
    EXPECT_EQ(sales[0]["amount"], 299);
    EXPECT_EQ(sales[0]["currency"], "USD");
    EXPECT_EQ(sales[0]["item_type"], "NonConsumable");
    EXPECT_EQ(sales[0]["cart_type"], "RemoveAds");
    EXPECT_EQ(sales[0]["item_id"], GameScene::kRemoveAdsProductId);
    // Stays empty when no af_purchase event was sent, and then all three searches below fail. If
    // there were several, the last one would be examined.
    std::string purchase;
    for (const auto& e : appsflyer::AppsFlyer::journal().Calls("send_event"))
        if (e["name"] == "af_purchase") purchase = e.dump();
    EXPECT_NE(purchase.find("af_revenue"), std::string::npos) << purchase;
    // The quotes are part of the search: the price has to arrive as the string "2.99", not as a
    // JSON number.
    EXPECT_NE(purchase.find("\"2.99\""), std::string::npos) << purchase;
    EXPECT_NE(purchase.find("RemoveAds"), std::string::npos) << purchase;
}

TEST_F(PurchaseFlow, BuyingAgainAfterTheGamesDataWasWipedIsADuplicateAndASuccess) {
    BuyFromHome();
    ASSERT_TRUE(RunUntil([&] { return AdFree(); }, 2));
    // A reinstall: the game's stored values are gone, the store account still owns the product.
    prefs.DeleteAll();
    // The store's directory is untouched, so the account still owns the product when the new scene
    // starts. The consent window comes up again because the stored answers went with the rest.
    Restart();
    AcceptConsentWindow();
    ASSERT_FALSE(AdFree());
    ASSERT_TRUE(scene.home.btnRemoveAds->gameObject().activeInHierarchy());
    RunFor(0.5);
    BuyFromHome();
    ASSERT_TRUE(RunUntil([&] { return MessageShows(kSuccess); }, 2));
    Step();
    EXPECT_TRUE(AdFree());
    // The store reports the repeated purchase as a failure, and it is the listener that turns this
    // one reason into the success message and the ad-free state seen above.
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
        // Changed on the running store without a restart; it applies from the next purchase on.
        Store::simulation().purchase = outcome;
        BuyFromHome();
        ASSERT_TRUE(RunUntil([&] { return MessageShows(kFailure); }, 2)) << reason;
        EXPECT_EQ(Store::journal().Calls("PurchaseFailed").back()["reason"], reason);
        // Success takes effect a frame after its message, so an immediate check could miss a late
        // change. Half a second leaves ample time for one to show.
        RunFor(0.5);
        EXPECT_FALSE(AdFree()) << reason;
        Settle();
        // The dialog has to be closed before the next case, or its MessageShows(kFailure) would be
        // met by this case's message before the store had answered.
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
    // Goes through the reasons by number, 0 to 7, so that none is left out by name. With the
    // duplicate skipped, seven are handled in the loop.
    for (int value = 0; value <= 7; ++value) {
        const auto reason = static_cast<PurchaseFailureReason>(value);
        if (reason == PurchaseFailureReason::DuplicateTransaction) continue;
        // A purchase still waiting for its payment has not failed.
        const char* expected = reason == PurchaseFailureReason::ExistingPurchasePending ? kPending : kFailure;
        // Both handlers of the purchase button, the plain one and the one with a description.
        scene.iapListener->OnPurchaseFailed(product, reason);
        EXPECT_TRUE(MessageShows(expected)) << purchasing::FailureReasonName(reason);
        scene.iapListener->OnPurchaseFailedDescription(product, {product.definition.id, reason, "store says no"});
        EXPECT_TRUE(MessageShows(expected)) << purchasing::FailureReasonName(reason);
        Step();
        EXPECT_FALSE(AdFree()) << purchasing::FailureReasonName(reason);
    }
    // Pins the number of the reason skipped above, so that a reordering of the enumeration is
    // noticed here.
    EXPECT_EQ(static_cast<int>(PurchaseFailureReason::DuplicateTransaction), 6);
    EXPECT_FALSE(prefs.HasKey("NoAdsPurchased"));
    // The duplicate comes last because it makes the player ad-free, which would break the checks
    // in the loop had it been handled in its turn.
    scene.iapListener->OnPurchaseFailedDescription(
        product, {product.definition.id, PurchaseFailureReason::DuplicateTransaction, "already owned"});
    EXPECT_TRUE(MessageShows(kSuccess));
    Step();
    EXPECT_TRUE(AdFree());
}

TEST_F(PurchaseFlow, ACancelInTheStoresWindowIsAFailureLikeAnyOther) {
    // Keeps the store's window open until one of its buttons is pressed. BuyFromHome() is
    // unsuitable here, as it waits for the window to answer by itself.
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
    // Pressed directly, because BuyFromHome() insists on a store that has started. The listener
    // has to answer on its own, without a store window opening.
    ASSERT_TRUE(Press("BtnRemoveAds"));
    ASSERT_TRUE(RunUntil([&] { return MessageShows(kFailure); }, 2));
    EXPECT_FALSE(Store::dialogOpen());
}

TEST_F(PurchaseFlow, ProcessPurchaseMakesThePlayerAdFreeWithTheMessageButReportsNothing) {
    RouteSales();
    RunFor(0.5);
    const purchasing::Product* product = Store::WithID(GameScene::kRemoveAdsProductId);
    ASSERT_NE(product, nullptr);
    // Calls the handler by hand, with no button and no store window involved, so whatever follows
    // comes from ProcessPurchase alone.
    const auto result = scene.iapListener->ProcessPurchase(purchasing::PurchaseEventArgs{product});
    // Finished with the store once the ad-free standing is stored, not at once.
    EXPECT_EQ(result, purchasing::PurchaseProcessingResult::Pending);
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
    // The assignment above has already destroyed the old TempDir. The engine is pointed at the new
    // one straight away, since the old scene is still running until Restart() replaces it.
    engine::SetDataDirectory(data->path());
    Restart();
    AcceptConsentWindow();
    RunFor(0.5);
    ASSERT_FALSE(AdFree());
    // Drops the sale of the original purchase, so that the single sale counted at the end can only
    // come from the restore.
    sales->sent.clear();
    RouteSales();
    OpenInfo();
    ASSERT_TRUE(Press("BtnRestore")) << Press("BtnRestore").reason;
    RunNotingMessages(3);
    // Comparing the whole list also rules out a second message, such as the purchase's own success
    // text next to the one for the restore.
    EXPECT_EQ(messages, std::vector<std::string>{kRestored});
    EXPECT_TRUE(AdFree());
    // The game's own key accepts the restored receipt; this game's data had not reported the order yet.
    EXPECT_EQ(Sales().size(), 1u);
}

// However quickly the store answers, the player reads one message about a restore, and only once the store
// has answered.
TEST_F(PurchaseFlow, RestoreShowsOneMessageOnceTheStoreHasAnswered) {
    struct Case {
        double latency;
        bool owned;
        const char* message;
    };
    // The latencies cover a store that answers at once, one that answers shortly and one that
    // keeps the player waiting, each with and without something to restore.
    const std::vector<Case> cases = {
        {0.0, false, kNothing}, {0.3, false, kNothing}, {2.0, false, kNothing},
        {0.0, true, kRestored}, {0.3, true, kRestored}, {2.0, true, kRestored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.latency << " s, " << (c.owned ? "owned" : "nothing owned"));
        // Each case on a fresh game whose store account owns the product, or nothing.
        prefs.DeleteAll();
        // Ownership is kept in the store's directory, not in the game's values, so a product
        // bought in an earlier case would otherwise still be owned in this one.
        std::filesystem::remove_all(storeDir.path() / "accounts");
        // The latency is copied into the function. configureStore is a member and is used again by
        // later restarts, so it must not refer to the loop's case.
        configureStore = [latency = c.latency](purchasing::StoreSimulation& sim) { sim.latency = latency; };
        Restart();
        AcceptConsentWindow();
        if (c.owned) {
            // BuyFromHome() allows the store one second to start, too little to count on with a
            // latency of 2 seconds. Waiting here first, with a limit of 5, gives the slow cases
            // room.
            ASSERT_TRUE(RunUntil([] { return Store::initialized(); }, 5));
            BuyFromHome(false);
            ASSERT_TRUE(RunUntil([&] { return AdFree(); }, 5));
            Dismiss();
            // Another device of the same account.
            prefs.DeleteAll();
            Restart();
            AcceptConsentWindow();
        }
        ASSERT_TRUE(RunUntil([] { return Store::initialized(); }, 5));
        ASSERT_FALSE(AdFree());
        OpenInfo();
        messages.clear();
        messageTimes.clear();
        // The journal may already hold restores, so the check below looks for exactly one more
        // than this count.
        const int asked = Store::journal().Count("RestoreTransactions");
        ASSERT_TRUE(Press("BtnRestore"));
        double answeredAt = -1;
        // Goes on for 3 seconds beyond the latency, so 5 in the slowest case, to catch a second
        // message that comes well after the first.
        const double end = engine().clock().unscaledTime + c.latency + 3;
        while (engine().clock().unscaledTime < end) {
            RunNotingMessages(1.0 / 60);
            // Looked at after each slice of a sixtieth of a second, so the moment of the answer is
            // known to about a frame. The -1 means no answer yet and is overwritten once only.
            if (answeredAt < 0 && Store::journal().Count("RestoreFinished") > 0) answeredAt = engine().clock().unscaledTime;
        }
        EXPECT_EQ(Store::journal().Count("RestoreTransactions"), asked + 1);
        ASSERT_EQ(messages, std::vector<std::string>{c.message});
        ASSERT_GE(answeredAt, 0);
        // Equality is allowed: when the answer and the message fall in the same frame, both times
        // are read from the same clock value.
        EXPECT_GE(messageTimes[0], answeredAt) << "the message came before the store's answer";
        EXPECT_EQ(AdFree(), c.owned);
    }
}

TEST_F(PurchaseFlow, ARestorePressedAgainWhileTheStoreThinksAsksOnceAndSaysItOnce) {
    configureStore = [](purchasing::StoreSimulation& sim) { sim.latency = 2.0; };
    Restart();
    ASSERT_TRUE(RunUntil([] { return Store::initialized(); }, 5));
    OpenInfo();
    ASSERT_TRUE(Press("BtnRestore"));
    // Shorter than the latency of 2 seconds, so the second press falls while the first request is
    // still open. The two runs together last 3.6 seconds, long enough for the answer and for any
    // repeated message.
    RunNotingMessages(0.6);
    ASSERT_TRUE(Press("BtnRestore")) << "the input gate is open again";
    RunNotingMessages(3);
    EXPECT_EQ(Store::journal().Count("RestoreTransactions"), 1);
    EXPECT_EQ(messages, std::vector<std::string>{kNothing});
}

TEST_F(PurchaseFlow, ARestoreFromAStoreThatDidNotStartSaysTheStoreCannotBeReached) {
    configureStore = [](purchasing::StoreSimulation& sim) {
        sim.initializeFailure = purchasing::InitializationFailureReason::PurchasingUnavailable;
    };
    Restart();
    OpenInfo();
    ASSERT_TRUE(Press("BtnRestore"));
    RunNotingMessages(2);
    EXPECT_EQ(messages, std::vector<std::string>{kUnreachable});
}

// A purchase that waits for its payment says so; the player who presses No Ads again meanwhile, or asks for a
// restore, reads that it is pending; its completion is said once and makes the player ad-free.
TEST_F(PurchaseFlow, APendingPurchaseSaysItIsPendingUntilItGoesThroughAndThenSaysSoOnce) {
    configureStore = [](purchasing::StoreSimulation& sim) {
        sim.purchase = Outcome::Pending;
        // Has to outlast the three dialogs below, which take at least 3 seconds, and still end
        // within the final run: 3 plus 10 seconds is already past 12. Keep this balance when
        // changing any of the times.
        sim.pendingSeconds = 12;
    };
    Restart();
    BuyFromHome();
    RunNotingMessages(1);
    EXPECT_EQ(messages, std::vector<std::string>{kPending});
    EXPECT_FALSE(AdFree());
    EXPECT_TRUE(scene.iapListener->purchasePending());
    Dismiss();

    ASSERT_TRUE(Press("BtnRemoveAds"));
    RunNotingMessages(1);
    EXPECT_EQ(messages, (std::vector<std::string>{kPending, kPending})) << "pressed again: pending, not failed";
    EXPECT_FALSE(Store::dialogOpen()) << "no second purchase is started";
    Dismiss();

    OpenInfo();
    ASSERT_TRUE(Press("BtnRestore"));
    RunNotingMessages(1);
    // The store has nothing to restore at this point, yet the player must not read kNothing,
    // because the payment may still go through.
    EXPECT_EQ(messages, (std::vector<std::string>{kPending, kPending, kPending})) << "nothing owned yet, but pending";
    Dismiss();

    RunNotingMessages(10);
    EXPECT_EQ(messages, (std::vector<std::string>{kPending, kPending, kPending, kSuccess}));
    EXPECT_TRUE(AdFree());
    EXPECT_FALSE(scene.iapListener->purchasePending());
    // The sale is reported for the payment that went through; the two later presses while it was
    // pending add none.
    EXPECT_EQ(Sales().size(), 1u);
}

TEST_F(PurchaseFlow, APendingPurchaseWhosePaymentIsDeclinedSaysSoAndIsNoLongerPending) {
    configureStore = [](purchasing::StoreSimulation& sim) {
        sim.purchase = Outcome::Pending;
        // The payment is refused after 3 seconds, within the 4 that are watched. The dialog is not
        // dismissed in between, so the second message is noted in the label that was blanked after
        // the first.
        sim.pendingSeconds = 3;
        sim.pendingOutcome = purchasing::StoreSimulation::PendingOutcome::Declined;
    };
    Restart();
    BuyFromHome();
    RunNotingMessages(4);
    EXPECT_EQ(messages, (std::vector<std::string>{kPending, kFailure}));
    EXPECT_FALSE(scene.iapListener->purchasePending());
    EXPECT_FALSE(AdFree());
}

TEST_F(PurchaseFlow, RestoringWithNothingBoughtSaysSo) {
    RunFor(0.5);
    ASSERT_TRUE(Press("BtnInfo"));
    Settle();
    ASSERT_TRUE(Press("BtnRestore"));
    ASSERT_TRUE(RunUntil([&] { return MessageShows("There is no items to restore."); }, 2));
    EXPECT_FALSE(AdFree());
    // A restore that finds nothing still finishes normally, with a count of 0. The message rests
    // on that count, not on an error.
    EXPECT_EQ(Store::journal().Calls("RestoreFinished").back()["restored"], 0);
}

TEST_F(PurchaseFlow, AReceiptTheGamesKeyRefusesSendsNoSaleButThePurchaseCounts) {
    RouteSales();
    RunFor(0.5);
    // A receipt signed by some other key reaches the purchase button's handler.
    purchasing::Product forged = *Store::WithID(GameScene::kRemoveAdsProductId);
    const std::string data = nlohmann::json{{"orderId", "GPA.9"}, {"packageName", engine::Application::identifier()},
                                            {"productId", GameScene::kRemoveAdsProductId}, {"purchaseTime", 1}}
                                 .dump();
    // The signature covers the exact text of data, which is why that text travels as a string
    // inside the payload. The payload is turned into a string once more for the outer receipt.
    const nlohmann::json payload = {{"json", data}, {"signature", purchasing::ReceiptSigner::Generate().Sign(data)}};
    forged.receipt = nlohmann::json{{"Store", "GooglePlay"}, {"TransactionID", "GPA.9"}, {"Payload", payload.dump()}}.dump();
    scene.iapListener->OnPurchaseComplete(forged);
    EXPECT_TRUE(MessageShows(kSuccess));
    Step();
    EXPECT_TRUE(AdFree());
    EXPECT_TRUE(log.Contains("Invalid receipt"));
    // The receipt decides only whether a sale is reported. The message and the ad-free state
    // follow from the store's completed purchase, whatever the check says.
    EXPECT_TRUE(Sales().empty());
}

TEST_F(PurchaseFlow, APurchaseTheStoreCannotRecordIsAFailureWithNothingReported) {
    // As with a full disk: the store's account cannot be written.
    TempDir::Write(storeDir.path() / "accounts", "not a directory");
    BuyFromHome();
    ASSERT_TRUE(RunUntil([&] { return MessageShows(kFailure); }, 2));
    RunFor(0.5);
    EXPECT_FALSE(AdFree());
    EXPECT_FALSE(prefs.HasKey("NoAdsPurchased"));
    EXPECT_TRUE(Sales().empty());
    EXPECT_EQ(gameanalytics::GameAnalytics::journal().Count("business_event"), 0);
    EXPECT_TRUE(log.Contains("accounts"));
    log.Clear();
}

// The game stopped after the store charged and before the ad-free step: the next start finishes it.
TEST_F(PurchaseFlow, APurchaseChargedButNotYetAdFreeIsFinishedAtTheNextStartWithOneMessage) {
    ASSERT_TRUE(RunUntil([] { return Store::initialized(); }, 1));
    // Set after the store has started, so that only the answer to the purchase is delayed. The
    // window closes and the charge is recorded, but the listener hears nothing before the restart.
    Store::simulation().latency = 30;
    BuyFromHome();
    ASSERT_EQ(Store::journal().Count("PurchaseCompleted"), 1) << "charged, its answer still on the way";
    EXPECT_FALSE(AdFree());
    Restart();
    // No button is pressed after the restart: the store hands the unfinished purchase back by
    // itself, and the listener treats it as a success.
    ASSERT_TRUE(RunUntil([&] { return MessageShows(kSuccess); }, 2));
    RunFor(0.5);
    EXPECT_TRUE(AdFree());
    EXPECT_EQ(prefs.GetInt("isUserAdFree", 0), 1);
    // The purchase is acknowledged once the ad-free state is stored. Until then the store keeps
    // handing it back, which is what lets a stopped game catch up.
    EXPECT_EQ(Store::journal().Count("PurchaseAcknowledged"), 1);

    // Finished: the start after hands nothing back and says nothing.
    Settle();
    ASSERT_TRUE(Press("BtnConfirm"));
    Restart();
    RunFor(2);
    EXPECT_EQ(Store::journal().Count("UnfinishedPurchase"), 0);
    EXPECT_FALSE(IsOpen("CommonMessageScreen"));
    EXPECT_TRUE(AdFree());
}

}  // namespace
