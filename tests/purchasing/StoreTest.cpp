/*
 * Drives the simulated store through whole purchases: start, button press, store window, answer,
 * account file and the next run of the game. The store answers on later frames, so a test asks for
 * something, lets the engine run and then compares what was heard. The listener and the purchase
 * buttons note their calls as short strings in two separate lists, which shows who was told and in
 * what order. The store's state is shared by the whole process, so it is reset between tests and
 * between simulated runs, and given its directory again before use. The last tests read account
 * and simulation data directly, without an engine.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Text.h"
#include "engine/UiTesting.h"
#include "platform/purchasing/IAPButton.h"
#include "platform/purchasing/IExtensionProvider.h"
#include "platform/purchasing/IStoreController.h"
#include "platform/purchasing/ProductCatalog.h"
#include "platform/purchasing/ReceiptValidator.h"
#include "platform/purchasing/Store.h"
#include "platform/purchasing/StoreAccount.h"
#include "platform/purchasing/StoreDialog.h"
#include "tests/engine_io/TempDir.h"

using purchasing::InitializationFailureReason;
using purchasing::PurchaseFailureReason;
using purchasing::Store;
using Outcome = purchasing::StoreSimulation::Outcome;

namespace {

constexpr const char* kProduct = "gyrelance_remove_ads";
// The id must equal kProduct, by which the tests look the product up.
constexpr const char* kCatalog = R"({"products": [{"id": "gyrelance_remove_ads", "type": "NonConsumable",
    "price": "2.99", "currency": "USD", "localizedPrice": "$2.99", "title": "Remove Ads"}]})";

// What the store told its listener, in order.
class NotingListener : public purchasing::IStoreListener {
public:
    // Both pointers are kept for tests that go on to buy, confirm or restore through them.
    void OnInitialized(purchasing::IStoreController* c, purchasing::IExtensionProvider* e) override {
        controller = c;
        extensions = e;
        heard.push_back("initialized");
    }
    // Notes a text that no test expects, so a store that called this form instead of the one with
    // a message, or as well as it, would fail the comparison.
    void OnInitializeFailed(InitializationFailureReason) override { heard.push_back("init failed (short)"); }
    void OnInitializeFailed(InitializationFailureReason error, const std::string& message) override {
        heard.push_back("init failed: " + std::string(purchasing::InitializationFailureName(error)) + " " + message);
    }
    // The receipt is copied as it stands during the call. A test sets answer to Pending to leave
    // the purchase unfinished, so that the store has to hand it over again.
    purchasing::PurchaseProcessingResult ProcessPurchase(const purchasing::PurchaseEventArgs& e) override {
        heard.push_back("process " + e.purchasedProduct->definition.id);
        receipt = e.purchasedProduct->receipt;
        return answer;
    }
    void OnPurchaseFailed(const purchasing::Product& p, PurchaseFailureReason reason) override {
        heard.push_back("failed " + p.definition.id + " " + std::string(purchasing::FailureReasonName(reason)));
    }
    void OnPurchasePending(const purchasing::Product& p) override { heard.push_back("pending " + p.definition.id); }
    std::vector<std::string> heard;
    std::string receipt;
    purchasing::PurchaseProcessingResult answer = purchasing::PurchaseProcessingResult::Complete;
    purchasing::IStoreController* controller = nullptr;
    purchasing::IExtensionProvider* extensions = nullptr;
};

class StoreTest : public ::testing::Test {
protected:
    // The game's data and the store's files get separate directories, so a test can replace the
    // first and keep the second, as a new installation would.
    void SetUp() override {
        engine::SetDataDirectory(data.path());
        Store::Reset();
        Store::SetDirectory(storeDir.path());
        engine->CreateObject("EventSystem").AddComponent<engine::EventSystem>();
    }
    // An error left in the log fails the test, so a test that provokes errors must clear the log
    // before it ends. The engine and its buttons go before the store is reset, while the listener
    // is still alive.
    void TearDown() override {
        EXPECT_EQ(log.Errors(), 0) << log.Dump();
        engine.reset();
        Store::Reset();
        engine::SetDataDirectory({});
    }

    void Start() {
        // The half second leaves room for the simulation's default latency of 0.3 seconds.
        Store::Initialize(&listener, purchasing::ProductCatalog::Parse(kCatalog, "test catalogue"));
        engine->RunFor(0.5);
    }
    // A purchase through a purchase button, with time for the window and the store to answer.
    purchasing::IAPButton& MakeButton() {
        // Each call adds another button to the current engine, and all of them write to the
        // fixture's list, not the listener's. The reference must not be used once the engine has
        // been replaced.
        engine::GameObject& object = engine->CreateObject("BtnBuy");
        object.AddComponent<engine::Button>();
        auto& button = object.AddComponent<purchasing::IAPButton>();
        button.productId = kProduct;
        button.onPurchaseComplete = [this](const purchasing::Product& p) {
            heard.push_back("button complete " + p.definition.id);
        };
        button.onPurchaseFailed = [this](const purchasing::Product&, PurchaseFailureReason reason) {
            heard.push_back("button failed " + std::string(purchasing::FailureReasonName(reason)));
        };
        button.onPurchasePending = [this](const purchasing::Product& p) {
            heard.push_back("button pending " + p.definition.id);
        };
        return button;
    }
    void Buy(purchasing::IAPButton& button) {
        // Two seconds are enough for the window to open, answer by itself and have the store
        // reply. With SetInteractive on, the window would wait for a press instead.
        button.Press();
        engine->RunFor(2.0);
    }
    // The product is dereferenced unchecked, so the store must have started with the catalogue
    // first.
    std::string Receipt() const { return Store::WithID(kProduct)->receipt; }
    // Holds for the default account name, "player"; the account's name gives the file its name.
    std::filesystem::path AccountFile() const { return storeDir.path() / "accounts" / "player.json"; }
    // The next start of the game: a new engine, the same store directory.
    void Restart(NotingListener& with) {
        // Assigning the new engine destroys the old one with its buttons. The reset also puts the
        // simulation back to its defaults, so a test must change settings after this call. No
        // frames run here, which leaves time to do that before the store answers.
        engine = std::make_unique<engine::Engine>();
        engine->CreateObject("EventSystem").AddComponent<engine::EventSystem>();
        Store::Reset();
        Store::SetDirectory(storeDir.path());
        with.heard.clear();
        Store::Initialize(&with, purchasing::ProductCatalog::Parse(kCatalog, "test catalogue"));
    }
    // The public half of the store's key, as the game's own resources carry it.
    static std::string LicenseKey() {
        std::ifstream in(engine::AssetsDirectory() / "Resources" / "PurchaseSettings.json");
        return nlohmann::json::parse(in).value("googlePlayPublicKey", "");
    }

    // The directories are declared before the engine and so outlive it, as members are destroyed
    // in reverse order.
    TempDir data;
    TempDir storeDir;
    engine::LogCapture log;
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
    NotingListener listener;
    std::vector<std::string> heard;
};

TEST(ProductCatalogTest, ReadsProductsAndLeavesOutOnesItCannotSell) {
    engine::LogCapture log;
    // Four of the six are refused with one error each: b for its type, c for the comma in its
    // price, d for its currency and the fifth for its missing id. That leaves a and e.
    const auto catalog = purchasing::ProductCatalog::Parse(R"({"products": [
        {"id": "a", "type": "NonConsumable", "price": "2.99", "currency": "USD", "localizedPrice": "$2.99"},
        {"id": "b", "type": "Gift", "price": "1", "currency": "USD"},
        {"id": "c", "type": "Consumable", "price": "1,99", "currency": "EUR"},
        {"id": "d", "type": "Consumable", "price": "1.99", "currency": "euro"},
        {"type": "Consumable", "price": "1.99", "currency": "EUR"},
        {"id": "e", "type": "Subscription", "price": "10", "currency": "EUR"}]})", "shop.json");
    ASSERT_EQ(catalog.products.size(), 2u);
    EXPECT_EQ(catalog.products[0].definition.type, purchasing::ProductType::NonConsumable);
    // The price shown to a player is taken from "localizedPrice" if given. Product e has none, so
    // its text is put together from price and currency as "10 EUR".
    EXPECT_EQ(catalog.products[0].metadata.localizedPrice, "2.99");
    EXPECT_EQ(catalog.products[0].metadata.localizedPriceString, "$2.99");
    EXPECT_EQ(catalog.products[1].metadata.localizedPriceString, "10 EUR");
    EXPECT_EQ(log.Errors(), 4);
    // Products are numbered from 0 in the messages, so b is product 1. Its unknown type is
    // reported in the same words as a missing one.
    EXPECT_TRUE(log.Contains("shop.json: product 1 has no \"type\""));
    EXPECT_TRUE(log.Contains("shop.json: product 4 has no \"id\""));

    // Valid JSON of the wrong shape gives an empty catalogue and an error in the log, not an
    // exception.
    EXPECT_TRUE(purchasing::ProductCatalog::Parse("[]", "list.json").products.empty());
    EXPECT_TRUE(log.Contains("list.json: not an object with a \"products\" list"));
}

TEST_F(StoreTest, StartsOnALaterFrameOrFailsWithTheSimulatedReason) {
    Store::Initialize(&listener, purchasing::ProductCatalog::Parse(kCatalog, "test catalogue"));
    // Initialize must not call the listener from within itself, so nothing may be heard before the
    // first frame.
    EXPECT_TRUE(listener.heard.empty());
    engine->RunFor(0.5);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"initialized"});
    ASSERT_NE(listener.controller, nullptr);
    EXPECT_EQ(listener.controller->WithID(kProduct)->metadata.localizedPriceString, "$2.99");

    for (auto reason : {InitializationFailureReason::PurchasingUnavailable, InitializationFailureReason::AppNotKnown}) {
        listener.heard.clear();
        // The store is started again without a reset. A failed start must also undo the earlier
        // successful one, which is why initialized() is checked at the end of the loop.
        Store::simulation().initializeFailure = reason;
        Start();
        // The name appears twice because the listener notes the reason and then the message, and
        // for a simulated failure the message is that same name.
        EXPECT_EQ(listener.heard, std::vector<std::string>{"init failed: " +
                                                           std::string(purchasing::InitializationFailureName(reason)) +
                                                           " " + std::string(purchasing::InitializationFailureName(reason))});
        EXPECT_FALSE(Store::initialized());
    }
    listener.heard.clear();
    Store::simulation().initializeFailure.reset();
    // The simulated failure has been taken away, so the empty catalogue alone makes this start
    // fail.
    Store::Initialize(&listener, {});
    engine->RunFor(0.5);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"init failed: NoProductsAvailable NoProductsAvailable"});
}

TEST_F(StoreTest, APurchaseOpensTheStoreWindowAndEndsInAReceiptTheGamesKeyAccepts) {
    Start();
    auto& button = MakeButton();
    button.Press();
    EXPECT_FALSE(Store::dialogOpen()) << "the window comes on a later frame";
    engine->Step();
    ASSERT_TRUE(Store::dialogOpen());
    engine::GameObject* sheet = engine->Find("StoreDialog")->Find("Sheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Find("Price")->GetComponent<engine::Text>()->text, "$2.99");
    EXPECT_EQ(sheet->Find("Title")->GetComponent<engine::Text>()->text, "Remove Ads");
    // The press closes the window at once, while the outcome is looked for only after the second
    // of frames that follows.
    ASSERT_TRUE(engine::UiTesting::Press(*engine, "StoreBtnBuy"));
    EXPECT_FALSE(Store::dialogOpen());
    engine->RunFor(1.0);
    EXPECT_EQ(heard, std::vector<std::string>{"button complete gyrelance_remove_ads"});
    // A purchase begun at a button is answered there and not at the listener too, so the
    // listener's list keeps its single entry.
    EXPECT_TRUE(listener.heard == std::vector<std::string>{"initialized"}) << "the button took it";

    // Signed with the key whose public half the game carries.
    const purchasing::ReceiptValidator validator(LicenseKey(), engine::Application::identifier());
    const auto receipts = validator.Validate(Receipt());
    ASSERT_EQ(receipts.size(), 1u);
    // The id inside the signed data must be the one the product shows, or a game could not match a
    // receipt to its purchase.
    EXPECT_EQ(receipts[0].transactionID, Store::WithID(kProduct)->transactionID);

    // Nothing secret in the journal, on disk or in memory.
    std::ifstream journal(data.path() / "journals" / "purchasing.jsonl");
    // The extra parentheses keep the compiler from reading this line as the declaration of a
    // function.
    const std::string lines((std::istreambuf_iterator<char>(journal)), std::istreambuf_iterator<char>());
    // This must come first: on a missing or empty journal the two searches below would find
    // nothing and pass without proving anything.
    EXPECT_NE(lines.find("DialogAnswered"), std::string::npos);
    EXPECT_EQ(lines.find(LicenseKey().substr(0, 40)), std::string::npos);
    EXPECT_EQ(lines.find("PRIVATE KEY"), std::string::npos);
}

TEST_F(StoreTest, EachFailureOfThePurchaseReachesTheButtonWithItsReasonAndStoresNothing) {
    const std::vector<std::pair<Outcome, PurchaseFailureReason>> cases = {
        {Outcome::Cancelled, PurchaseFailureReason::UserCancelled},
        {Outcome::Declined, PurchaseFailureReason::PaymentDeclined},
        {Outcome::Unavailable, PurchaseFailureReason::PurchasingUnavailable},
        {Outcome::Duplicate, PurchaseFailureReason::DuplicateTransaction},
    };
    Start();
    auto& button = MakeButton();
    for (const auto& [outcome, reason] : cases) {
        heard.clear();
        // One button and one started store serve all the cases, because the simulation is
        // consulted at the purchase and a failed purchase leaves nothing behind to block the next.
        Store::simulation().purchase = outcome;
        Buy(button);
        EXPECT_EQ(heard, std::vector<std::string>{"button failed " + std::string(purchasing::FailureReasonName(reason))});
    }
    // A failure must not even create the account file.
    EXPECT_FALSE(std::filesystem::exists(storeDir.path() / "accounts" / "player.json"));
    EXPECT_TRUE(Receipt().empty());

    // The player's own Cancel in the window.
    heard.clear();
    // With Success set, a UserCancelled can come only from the press on Cancel and not from the
    // simulation.
    Store::simulation().purchase = Outcome::Success;
    Store::SetInteractive(true);
    button.Press();
    engine->RunFor(5.0);
    ASSERT_TRUE(Store::dialogOpen()) << "with a person at the window it waits";
    ASSERT_TRUE(engine::UiTesting::Press(*engine, "StoreBtnCancel"));
    engine->RunFor(1.0);
    EXPECT_EQ(heard, std::vector<std::string>{"button failed UserCancelled"});
}

TEST_F(StoreTest, BeforeTheStoreHasStartedAPurchaseIsUnavailable) {
    auto& button = MakeButton();
    // Initialize has not been called, so there is neither a catalogue nor a listener, yet the
    // button must still get an answer.
    Buy(button);
    EXPECT_EQ(heard, std::vector<std::string>{"button failed PurchasingUnavailable"});
}

TEST_F(StoreTest, AnOwnedProductIsADuplicateCarryingTheFirstReceipt) {
    Start();
    auto& button = MakeButton();
    Buy(button);
    const std::string first = Receipt();
    ASSERT_FALSE(first.empty());
    heard.clear();
    // The simulation is still set to Success, so the refusal comes from what the account already
    // owns.
    Buy(button);
    EXPECT_EQ(heard, std::vector<std::string>{"button failed DuplicateTransaction"});
    // The second try neither makes a new order nor clears the receipt, so the game can still rely
    // on it.
    EXPECT_EQ(Receipt(), first);
}

TEST_F(StoreTest, APendingPurchaseIsSaidToBePendingBlocksAnotherAndMayGoThroughLater) {
    Start();
    Store::simulation().purchase = Outcome::Pending;
    auto& button = MakeButton();
    Buy(button);
    EXPECT_EQ(heard, std::vector<std::string>{"button pending gyrelance_remove_ads"});
    heard.clear();
    // pendingSeconds has its default here, under which the first purchase stays unsettled through
    // both tries.
    Buy(button);
    EXPECT_EQ(heard, std::vector<std::string>{"button failed ExistingPurchasePending"});

    // One that goes through after a while comes to the product's button, after the word that it is pending,
    // also when it goes through sooner than the store answers.
    for (const double seconds : {3.0, 0.0}) {
        SCOPED_TRACE(seconds);
        Store::Reset();
        Store::SetDirectory(storeDir.path());
        // The reset clears only what the store holds in memory. The pending purchase is also on
        // the account and would block the new one if the files stayed.
        std::filesystem::remove_all(storeDir.path() / "accounts");
        Start();
        heard.clear();
        Store::simulation().purchase = Outcome::Pending;
        Store::simulation().pendingSeconds = seconds;
        // The buttons made earlier are still in this engine and write to the same list, so the two
        // entries expected below also show that the purchase is not announced twice.
        auto& later = MakeButton();
        later.Press();
        // The wait grows with the delay, 5 seconds for 3.0 and 2 seconds for 0.0, so the window
        // and the store's latency fit in as well.
        engine->RunFor(seconds + 2.0);
        EXPECT_EQ(heard, (std::vector<std::string>{"button pending gyrelance_remove_ads",
                                                   "button complete gyrelance_remove_ads"}));
    }

    // Without a button that takes it, the listener hears it.
    Store::Reset();
    Store::SetDirectory(storeDir.path());
    std::filesystem::remove_all(storeDir.path() / "accounts");
    Start();
    listener.heard.clear();
    Store::simulation().purchase = Outcome::Pending;
    // Asked for through the controller and not by a press, so no button is waiting for the answer.
    listener.controller->InitiatePurchase(kProduct);
    engine->RunFor(2.0);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"pending gyrelance_remove_ads"});
}

TEST_F(StoreTest, ARestoreInAFreshGameFindsWhatTheStoreAccountOwns) {
    Start();
    Buy(MakeButton());
    const std::string licence = LicenseKey();

    // A new game: nothing of the old one but the store's own directory.
    engine = std::make_unique<engine::Engine>();
    TempDir freshData;
    // Unlike Restart, this replaces the game's data directory too, so the receipt found below can
    // come only from the store's directory.
    engine::SetDataDirectory(freshData.path());
    Store::Reset();
    Store::SetDirectory(storeDir.path());
    NotingListener fresh;
    Store::Initialize(&fresh, purchasing::ProductCatalog::Parse(kCatalog, "test catalogue"));
    engine->RunFor(0.5);
    EXPECT_FALSE(Store::WithID(kProduct)->receipt.empty()) << "an owned product comes with its receipt";

    bool finished = false;
    // finished stays false both when the restore fails and when the callback never comes, so one
    // check covers both.
    fresh.extensions->RestoreTransactions([&](bool success, const std::string&) { finished = success; });
    engine->RunFor(1.0);
    EXPECT_TRUE(finished);
    // A restored purchase comes through ProcessPurchase like a new one, so a game can handle both
    // in one place.
    EXPECT_EQ(fresh.heard, (std::vector<std::string>{"initialized", "process gyrelance_remove_ads"}));
    const purchasing::ReceiptValidator validator(licence, engine::Application::identifier());
    EXPECT_NO_THROW(validator.Validate(fresh.receipt));

    // Another account owns nothing.
    Store::simulation().account = "someone-else";
    // The account was changed while the store was running; the restore must go by the new name
    // without another Initialize.
    fresh.heard.clear();
    // The empty callback shows that a caller may restore without asking to be told the result.
    fresh.extensions->RestoreTransactions({});
    engine->RunFor(1.0);
    EXPECT_TRUE(fresh.heard.empty());
}

TEST_F(StoreTest, APurchaseTheStoreCannotRecordFailsAndCountsForNothing) {
    Start();
    // No account file can be made: as with a full disk, the store cannot keep what it sold.
    TempDir::Write(storeDir.path() / "accounts", "a file where the accounts' directory goes");
    // The simulation would let this purchase succeed; it fails only because the account cannot be
    // written.
    Buy(MakeButton());
    EXPECT_EQ(heard, std::vector<std::string>{"button failed PurchasingUnavailable"});
    EXPECT_TRUE(Receipt().empty());
    // A purchase counts as completed only once it is on the account, so a failed write leaves the
    // journal with PurchaseNotRecorded alone.
    EXPECT_EQ(Store::journal().Count("PurchaseCompleted"), 0);
    EXPECT_EQ(Store::journal().Count("PurchaseNotRecorded"), 1);
    EXPECT_GE(log.Errors(), 1);
    // The failed write logs errors as it should, and TearDown would otherwise count them against
    // the test.
    log.Clear();
}

TEST_F(StoreTest, ADamagedAccountIsKeptAsideAndNothingAnAccountHoldsIsDropped) {
    // The text breaks off inside the first entry, as after an interrupted write, and cannot be
    // parsed.
    TempDir::Write(AccountFile(), "{\"owned\": [{\"productId\": \"gyrelance_remove_ads\"");
    Start();
    EXPECT_TRUE(log.Contains("player.json was damaged"));
    // With the damaged file moved aside, the account counts as empty, so the product named in it
    // can be bought.
    Buy(MakeButton());
    EXPECT_EQ(heard, std::vector<std::string>{"button complete gyrelance_remove_ads"});
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(AccountFile().parent_path()))
        if (entry.path().filename().string().starts_with("player.json.damaged-")) aside.push_back(entry.path());
    // Exactly one copy is kept, with its bytes unchanged, so that its contents can still be
    // recovered by hand.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(TempDir::Read(aside[0]), "{\"owned\": [{\"productId\": \"gyrelance_remove_ads\"");

    // What this store does not read is written back as it was, beside the new purchase.
    const std::string odd = R"({"owned": [{"productId": "gyrelance_coins", "orderId": 7, "note": "gift"}, 5],
        "pending": [3], "region": "EU"})";
    TempDir::Write(AccountFile(), odd);
    // The file was replaced while the store was running. The product bought above is no longer in
    // it and is added again, so the purchase goes by the file and not by what was read earlier.
    Buy(MakeButton());
    const nlohmann::json saved = nlohmann::json::parse(TempDir::Read(AccountFile()));
    // Entries that can be read come first, then the new purchase, then the rest: coins and 5
    // become coins, gyrelance_remove_ads and 5. The order may change, but nothing is lost.
    ASSERT_EQ(saved["owned"].size(), 3u);
    // An order id of the wrong kind reads as empty, yet it must be written back as the number it
    // was.
    EXPECT_EQ(saved["owned"][0]["orderId"], 7);
    EXPECT_EQ(saved["owned"][0]["note"], "gift");
    EXPECT_EQ(saved["owned"][1]["productId"], kProduct);
    EXPECT_EQ(saved["owned"][2], 5);
    EXPECT_EQ(saved["pending"], nlohmann::json::array({3}));
    EXPECT_EQ(saved["region"], "EU");
    struct stat info {};
    ASSERT_EQ(::stat(AccountFile().c_str(), &info), 0);
    // The mask drops the file type and keeps the permission bits; 0600 lets only the owner read
    // and write.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the account holds purchase tokens";
    log.Clear();
}

TEST_F(StoreTest, AnAccountTooLargeOrNotAFileIsLeftAsItIsAndNeverWrittenOver) {
    std::filesystem::create_directories(AccountFile().parent_path());
    // Reading /dev/zero never reaches an end, so a store that did not look at the kind of file
    // first would hang here or fill the memory.
    std::filesystem::create_symlink("/dev/zero", AccountFile());
    Start();
    Buy(MakeButton());
    EXPECT_EQ(heard, std::vector<std::string>{"button failed PurchasingUnavailable"});
    // Writing a new file over this path would have replaced the link, so the link still being
    // there shows that nothing was written.
    EXPECT_TRUE(std::filesystem::is_symlink(AccountFile()));
    EXPECT_TRUE(log.Contains("player.json: is a character device"));
    log.Clear();
}

TEST_F(StoreTest, APurchaseTheGameHasNotFinishedComesBackAtTheNextStartUntilItIsConfirmed) {
    listener.answer = purchasing::PurchaseProcessingResult::Pending;
    Start();
    // Bought without a button, so the purchase goes to the listener, whose Pending answer leaves
    // it unfinished.
    Store::InitiatePurchase(kProduct);
    engine->RunFor(2.0);
    ASSERT_EQ(listener.heard, (std::vector<std::string>{"initialized", "process gyrelance_remove_ads"}));
    // Kept to show that the next run hands back this same order and not a new one.
    const std::string order = Store::WithID(kProduct)->transactionID;

    // Stopped before it finished: handed back once at the start, with its receipt.
    NotingListener next;
    next.answer = purchasing::PurchaseProcessingResult::Pending;
    Restart(next);
    engine->RunFor(0.5);
    EXPECT_EQ(next.heard, (std::vector<std::string>{"initialized", "process gyrelance_remove_ads"}));
    EXPECT_EQ(Store::WithID(kProduct)->transactionID, order);
    engine->RunFor(2.0);
    EXPECT_EQ(next.heard.size(), 2u) << "once a start";
    // The confirmation must reach the account file and not just memory, since the run after this
    // one learns of it only from there.
    next.controller->ConfirmPendingPurchase(*Store::WithID(kProduct));

    NotingListener after;
    Restart(after);
    engine->RunFor(0.5);
    EXPECT_EQ(after.heard, std::vector<std::string>{"initialized"});

    // A button that consumes its purchase finishes it as its handler returns.
    std::filesystem::remove_all(AccountFile().parent_path());
    // With the account files gone the product is no longer owned, so this is a new purchase and
    // not a duplicate.
    Buy(MakeButton());
    NotingListener last;
    Restart(last);
    engine->RunFor(0.5);
    EXPECT_EQ(last.heard, std::vector<std::string>{"initialized"});
}

TEST_F(StoreTest, APendingPurchaseOutlivesItsRunAndIsAnsweredInALaterOne) {
    Start();
    Store::simulation().purchase = Outcome::Pending;
    // pendingSeconds is left at its default, so the purchase is still unsettled when this run
    // ends.
    Buy(MakeButton());
    EXPECT_EQ(heard, std::vector<std::string>{"button pending gyrelance_remove_ads"});

    // Declined in the next run: the player may buy again.
    NotingListener next;
    Restart(next);
    // Set after Restart, whose reset would undo it. The delay is counted in the new run: nothing
    // is heard after 1 second, and the refusal has come after 2.5.
    Store::simulation().pendingSeconds = 2;
    Store::simulation().pendingOutcome = purchasing::StoreSimulation::PendingOutcome::Declined;
    engine->RunFor(1.0);
    EXPECT_EQ(next.heard, std::vector<std::string>{"initialized"});
    engine->RunFor(1.5);
    EXPECT_EQ(next.heard, (std::vector<std::string>{"initialized", "failed gyrelance_remove_ads PaymentDeclined"}));
    Store::simulation().purchase = Outcome::Pending;
    Store::InitiatePurchase(kProduct);
    // These two seconds end before the new purchase is settled in its turn, as the count of three
    // entries confirms.
    engine->RunFor(2.0);
    ASSERT_EQ(next.heard.size(), 3u);
    EXPECT_EQ(next.heard.back(), "pending gyrelance_remove_ads") << "not ExistingPurchasePending";

    // Through in the run after.
    NotingListener later;
    Restart(later);
    // Restart has cleared the Declined outcome, so by default the purchase now goes through.
    Store::simulation().pendingSeconds = 1;
    engine->RunFor(1.5);
    EXPECT_EQ(later.heard, (std::vector<std::string>{"initialized", "process gyrelance_remove_ads"}));
    const purchasing::ReceiptValidator validator(LicenseKey(), engine::Application::identifier());
    EXPECT_NO_THROW(validator.Validate(later.receipt));
    // The error pointer may be null when the reason is of no interest. A settled purchase must
    // leave the pending list, or it would go on blocking new ones.
    EXPECT_FALSE(purchasing::StoreAccount::Load(AccountFile(), nullptr).IsPending(kProduct));
}

// Two games started at once on one store directory, each buying: one order on the account, and both games
// hold its receipt (the second as a duplicate).
TEST_F(StoreTest, TwoGamesBuyingAtOnceOnOneStoreDirectoryKeepOneOrder) {
    // Two processes may happen to run one after the other, so three rounds give them more chances
    // to collide.
    for (int pair = 0; pair < 3; ++pair) {
        std::filesystem::remove_all(storeDir.path() / "accounts");
        int pipes[2];
        ASSERT_EQ(::pipe(pipes), 0);
        std::vector<pid_t> games;
        for (int game = 0; game < 2; ++game) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(pipes[0]);
                // The child builds its own engine and listener and leaves the fixture's copies
                // alone.
                auto own = std::make_unique<engine::Engine>();
                NotingListener heardHere;
                Store::Reset();
                Store::SetDirectory(storeDir.path());
                // Without latency or time at the window, the two purchases come as close together
                // as possible.
                Store::simulation().latency = 0;
                Store::simulation().dialogSeconds = 0;
                Store::Initialize(&heardHere, purchasing::ProductCatalog::Parse(kCatalog, "test catalogue"));
                own->RunFor(0.1);
                Store::InitiatePurchase(kProduct);
                own->RunFor(0.5);
                const std::string line = Store::WithID(kProduct)->transactionID + "\n";
                // A write this short to a pipe is not split, so the lines of the two games cannot
                // mix. The child then leaves through _exit, because returning would carry on with
                // the parent's test and its teardown in a second process.
                const bool written = ::write(pipes[1], line.data(), line.size()) == static_cast<ssize_t>(line.size());
                ::_exit(written ? 0 : 1);
            }
            games.push_back(pid);
        }
        ::close(pipes[1]);
        // The parent has closed its own writing end by now. While that was open, read would wait
        // for more instead of returning 0, and the loop below would never end.
        std::string said;
        char buffer[256];
        for (ssize_t got; (got = ::read(pipes[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(got));
        ::close(pipes[0]);
        for (pid_t pid : games) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const auto account = purchasing::StoreAccount::Load(AccountFile(), nullptr);
        ASSERT_EQ(account.owned.size(), 1u) << said;
        const std::string order = account.owned[0].orderId;
        // Both lines must carry the order on the account, so it does not matter which game bought
        // first.
        EXPECT_EQ(said, order + "\n" + order + "\n");
    }
}

TEST(StoreAccountTest, FieldsOfTheWrongKindAreNamedAndReadAsEmptyAndTheRestIsKept) {
    // The account file lives apart from the game's data and may be edited or shared by hand.
    TempDir dir;
    const auto file = dir.path() / "player.json";
    TempDir::Write(file, R"({"owned": [
        {"productId": "gyrelance_remove_ads", "orderId": 7, "purchaseTime": "yesterday",
         "purchaseJson": "{}", "signature": "c2ln"},
        {"productId": ["not", "a", "name"]},
        {"productId": "other", "orderId": "GPA.2", "purchaseTime": 1700000000000}],
        "pending": ["later", 3]})");
    std::string error;
    const auto account = purchasing::StoreAccount::Load(file, &error);
    // The entry whose productId is a list is left out, since nothing could be looked up by it. The
    // third entry of the file is therefore owned[1] here.
    ASSERT_EQ(account.owned.size(), 2u);
    EXPECT_EQ(account.owned[0].productId, "gyrelance_remove_ads");
    EXPECT_EQ(account.owned[0].orderId, "");
    // A time that is not a number reads as 0, and the rest of the entry is still used.
    EXPECT_EQ(account.owned[0].purchaseTime, 0);
    EXPECT_EQ(account.owned[0].signature, "c2ln");
    EXPECT_EQ(account.owned[1].orderId, "GPA.2");
    EXPECT_EQ(account.owned[1].purchaseTime, 1700000000000);
    EXPECT_EQ(account.pending, std::vector<std::string>{"later"});
    EXPECT_NE(error.find("player.json"), std::string::npos) << error;
    // The message counts entries as they stand in the file, so owned[1] here is the entry left out
    // and not the one at index 1 of the result.
    EXPECT_NE(error.find("owned[0].orderId, owned[0].purchaseTime, owned[1].productId"), std::string::npos) << error;
}

TEST(StoreSimulationTest, NamesWrongValuesAndKeepsTheDefaults) {
    engine::LogCapture log;
    // The purchase, latency and account values are wrong, and each costs one error and keeps its
    // default. The other two are still taken. The account name becomes part of a file path, so one
    // with "../" in it could lead out of the accounts directory.
    const auto sim = purchasing::StoreSimulation::FromJson(
        nlohmann::json::parse(R"({"purchase": "refunded", "latency": -1, "account": "../../etc",
                                  "initialize": "AppNotKnown", "dialogSeconds": 2})"),
        "purchasing.json");
    EXPECT_EQ(sim.purchase, Outcome::Success);
    EXPECT_EQ(sim.latency, 0.3);
    EXPECT_EQ(sim.account, "player");
    EXPECT_EQ(sim.initializeFailure, InitializationFailureReason::AppNotKnown);
    EXPECT_EQ(sim.dialogSeconds, 2);
    EXPECT_EQ(log.Errors(), 3);
    EXPECT_TRUE(log.Contains("purchasing.json: \"account\" must be"));
}

}  // namespace
