/*
 * Plays the part of an app store inside the game: it opens a purchase window, decides the outcome
 * from the simulation settings, signs the purchase, records it in an account file and delivers it
 * to a button or the listener. Live state sits in one State object reached through S(), while
 * purchases that must outlast the run sit in the account on disk, changed under a file lock.
 * Results travel through posted callbacks that carry product ids instead of pointers, since a new
 * start replaces the product list. Purchases are refused until the posted part of Initialize has
 * succeeded.
 */
#include "platform/purchasing/Store.h"

#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/DataFile.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Time.h"
#include "platform/purchasing/IAPButton.h"
#include "platform/purchasing/IExtensionProvider.h"
#include "platform/purchasing/IStoreController.h"
#include "platform/purchasing/ReceiptSigner.h"
#include "platform/purchasing/StoreAccount.h"
#include "platform/purchasing/StoreDialog.h"
#include "platform/sdkcore/Callbacks.h"
#include "platform/sdkcore/Simulation.h"

namespace purchasing {
namespace {

using nlohmann::json;
using Outcome = StoreSimulation::Outcome;

// Holds no data and forwards to the static Store functions. The listener gets a pointer to the
// instance inside State, which stays valid across Initialize and Reset because neither replaces
// it.
class Controller : public IStoreController {
public:
    const std::vector<Product>& products() const override { return Store::products(); }
    const Product* WithID(std::string_view productId) const override { return Store::WithID(productId); }
    void InitiatePurchase(std::string_view productId) override { Store::InitiatePurchase(productId); }
    void ConfirmPendingPurchase(const Product& product) override { Store::ConfirmPendingPurchase(product); }
};

class Extensions : public IExtensionProvider {
public:
    void RestoreTransactions(std::function<void(bool, const std::string&)> done) override {
        Store::RestoreTransactions(std::move(done));
    }
};

// The listener is a plain pointer that State does not own: it must stay alive until Initialize or
// Reset puts another value in its place.
struct State {
    IStoreListener* listener = nullptr;
    std::vector<Product> products;
    bool initialized = false;
    Controller controller;
    Extensions extensions;
    // Not owned. Posted steps look a button up here before using it, so a button has to unregister
    // before it is destroyed.
    std::vector<IAPButton*> buttons;
    // The owner's address is just a key for removal and is never followed.
    std::vector<std::pair<const void*, Store::TransactionObserver>> observers;
    std::filesystem::path directory;
    bool interactive = false;
    // Empty until Store::simulation() first loads it; Reset empties it again, so the next use
    // reads the settings anew.
    std::optional<StoreSimulation> simulation;
    sdk::Journal journal{"purchasing"};
    // The purchase whose window is open.
    StoreDialog::Parts dialog;
    // Set when InitiatePurchase accepts a request. The posted failure or completion clears it, as
    // do Buy for a pending payment, Initialize and Reset.
    bool purchaseInFlight = false;
    // The posted step that answers the window by itself; 0 when there is none.
    sdk::Callbacks::Id autoAnswer = 0;
    // Source of order numbers and purchase tokens. It starts from a random seed unless SetSeed
    // gives it a fixed one.
    std::mt19937_64 random{std::random_device{}()};
};

// Built on the first call, so use of the store does not depend on the order in which static
// objects of different source files are set up.
State& S() {
    static State state;
    return state;
}

// The pointer leads into the products vector and dies when Initialize or Reset replaces its
// contents. Code that runs later therefore keeps the id and calls this again. With duplicate ids
// the first product wins.
Product* Find(std::string_view productId) {
    for (Product& p : S().products)
        if (p.definition.id == productId) return &p;
    return nullptr;
}

// The address is compared without being followed, so it may belong to a button that no longer
// exists. Null gives false.
bool IsRegistered(const IAPButton* button) {
    const auto& list = S().buttons;
    return button && std::find(list.begin(), list.end(), button) != list.end();
}

// One file per simulated account: with the account name p1 this is accounts/p1.json under the
// store's directory.
std::filesystem::path AccountFile() {
    return Store::Directory() / "accounts" / (Store::simulation().account + ".json");
}

// A load error is logged here and not returned. Callers that mean to write must look at the
// account's usable flag, as ChangeAccount does.
StoreAccount LoadAccount() {
    std::string error;
    StoreAccount account = StoreAccount::Load(AccountFile(), &error);
    if (!error.empty()) engine::Log::Error("purchasing: " + error);
    return account;
}

// Games started on one store directory share it (two devices of one account): each change to an account is
// made under the directory's lock, to the account as it is on disk then, so that none is lost.
class StoreLock {
public:
    // Another game holds it only while it writes, so a short wait is enough; past it the change fails.
    static constexpr double kWaitSeconds = 2.0;

    // Tries the lock without blocking, sleeping 2 ms between tries until 2 seconds have passed. A
    // lock held elsewhere and an interrupted call are tried again; another error ends the wait at
    // once. The constructor does not throw on failure, so the caller has to ask held().
    explicit StoreLock(std::string* error) {
        const std::filesystem::path file = Store::Directory() / "store.lock";
        fd_ = engine::DataFile::OpenInPlace(file, engine::DataFile::Open::Keep, {.ownerOnly = true}, error);
        if (fd_ < 0) return;
        // The steady clock keeps the wait the same length even if the system time is changed
        // meanwhile.
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWaitSeconds);
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= until) {
                // The message is put together before close, which may overwrite errno.
                if (error) *error = file.string() + ": " + (errno == EWOULDBLOCK ? "held by another game" : std::strerror(errno));
                ::close(fd_);
                // Marks the lock as not held and keeps the destructor from closing the descriptor
                // a second time.
                fd_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ~StoreLock() {
        if (fd_ < 0) return;
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
    // A copy would unlock and close the same descriptor twice.
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Changes the account under the store's lock: `change` answers whether there is anything to write. False,
// with an error line, when the account cannot be read or written: then nothing changed on disk.
bool ChangeAccount(const std::function<bool(StoreAccount&)>& change) {
    std::string error;
    // Lives until the function returns, so loading, changing and saving happen under one hold of
    // the lock. Loading before it could write back an account that another game had changed in
    // between.
    const StoreLock lock(&error);
    if (!lock.held()) {
        engine::Log::Error("purchasing: the store's directory cannot be locked: " + error);
        return false;
    }
    StoreAccount account = LoadAccount();
    // Stops before Save, so a file that could not be used is not overwritten with an account that
    // lacks its contents. LoadAccount has logged any error it was given.
    if (!account.usable) return false;
    // Having nothing to write counts as success. Callers that need to tell the cases apart set a
    // captured variable inside `change`, such as `changed`, `wasPending` or `earlier`.
    if (!change(account)) return true;
    if (!account.Save(&error)) {
        engine::Log::Error("purchasing: " + error);
        return false;
    }
    return true;
}

// The game has finished the purchase: it is not handed back at the next start.
void Acknowledge(const std::string& orderId) {
    // A product without a purchase carries no order id, so there is nothing to look up.
    if (orderId.empty()) return;
    bool changed = false;
    const bool ok = ChangeAccount([&](StoreAccount& account) {
        StoreAccount::Purchase* purchase = account.FindOrder(orderId);
        // An unknown order or one already acknowledged leaves the file alone and adds no journal
        // entry, so repeating the call does no harm.
        changed = purchase && !purchase->acknowledged;
        if (changed) purchase->acknowledged = true;
        return changed;
    });
    if (ok && changed) S().journal.Record("PurchaseAcknowledged", {{"transactionID", orderId}});
}

const ReceiptSigner* Signer() {
    std::string error;
    const ReceiptSigner* signer = ReceiptSigner::Development(&error);
    if (!signer) engine::Log::Error("purchasing: the store cannot sign: " + error);
    return signer;
}

// Leading zeros are kept, because the result is text and not a number: Digits(4) can give 0042.
std::string Digits(int count) {
    std::uniform_int_distribution<int> digit(0, 9);
    std::string out;
    for (int i = 0; i < count; ++i) out += static_cast<char>('0' + digit(S().random));
    return out;
}

std::string Hex(int count) {
    std::uniform_int_distribution<int> nibble(0, 15);
    std::string out;
    for (int i = 0; i < count; ++i) out += "0123456789abcdef"[nibble(S().random)];
    return out;
}

// The unified receipt text of an owned purchase.
std::string ReceiptOf(const StoreAccount::Purchase& purchase) {
    // The receipt is JSON text inside JSON text: purchaseJson is a string in the payload, and the
    // payload is a string in the receipt. ReceiptValidator takes the same layers apart.
    // purchaseJson goes in as stored, because the signature was made over exactly that text.
    const json payload = {{"json", purchase.purchaseJson}, {"signature", purchase.signature}};
    const json receipt = {{"Store", "GooglePlay"}, {"TransactionID", purchase.orderId}, {"Payload", payload.dump()}};
    return receipt.dump();
}

// Order id and receipt are set together. This must come before delivery, because DeliverComplete
// takes the order to acknowledge from the product.
void Attach(Product& product, const StoreAccount::Purchase& purchase) {
    product.transactionID = purchase.orderId;
    product.receipt = ReceiptOf(purchase);
}

// A new, signed purchase of the product, or nothing when the store cannot sign.
std::optional<StoreAccount::Purchase> MakePurchase(const Product& product) {
    const ReceiptSigner* signer = Signer();
    if (!signer) return std::nullopt;
    StoreAccount::Purchase purchase;
    purchase.productId = product.definition.id;
    purchase.orderId = "GPA." + Digits(4) + "-" + Digits(4) + "-" + Digits(4) + "-" + Digits(5);
    // Milliseconds since 1970, the unit in which ReceiptValidator reads purchaseTime.
    purchase.purchaseTime = std::chrono::duration_cast<std::chrono::milliseconds>(
                                engine::WallClock::Now().time_since_epoch()).count();
    // The signed data names the product by its store-specific id, while the account record above
    // keeps the game's own id, which Find and the account lookups use. ReceiptValidator compares
    // packageName with its application identifier. Later acknowledgement changes the record's flag
    // and leaves this signed text as it is.
    const json data = {{"orderId", purchase.orderId},
                       {"packageName", engine::Application::identifier()},
                       {"productId", product.definition.storeSpecificId},
                       {"purchaseTime", purchase.purchaseTime},
                       {"purchaseState", 0},
                       {"purchaseToken", Hex(32)},
                       {"acknowledged", false}};
    purchase.purchaseJson = data.dump();
    // Signs the very string that is stored; a second dump made elsewhere would have to match it
    // byte for byte.
    purchase.signature = signer->Sign(purchase.purchaseJson);
    purchase.acknowledged = false;
    return purchase;
}

// The first matching button that is active in the scene wins. If none is active, the first
// inactive match is used; buttons without a completion handler do not count.
IAPButton* ButtonFor(const Product& product) {
    IAPButton* fallback = nullptr;
    for (IAPButton* button : S().buttons) {
        if (button->buttonType != IAPButton::ButtonType::Purchase || button->productId != product.definition.id ||
            !button->onPurchaseComplete)
            continue;
        if (button->gameObject().activeInHierarchy()) return button;
        if (!fallback) fallback = button;
    }
    return fallback;
}

// A new transaction: the observers hear of it first.
void NotifyObservers(const Product& product) {
    const auto observers = S().observers;  // one may stop observing while it hears
    for (const auto& entry : observers) entry.second(product);
}

// Exactly one party receives the purchase: the button that asked, if it is still registered and
// has a handler, else another button for the product, else the listener. A button's
// consumePurchase flag or the listener's result decides whether the order is acknowledged. A
// recorded order left unacknowledged can be handed back at the next start.
void DeliverComplete(Product& product, IAPButton* requester) {
    State& s = S();
    IAPButton* button = IsRegistered(requester) && requester->onPurchaseComplete ? requester : ButtonFor(product);
    s.journal.Record("PurchaseDelivered", {{"productId", product.definition.id},
                                           {"transactionID", product.transactionID},
                                           {"to", button ? "button" : "listener"}});
    // The handler may replace the product (a new start), so the order is taken first.
    const std::string orderId = product.transactionID;
    if (button) {
        // Read before the handler runs, since the handler may destroy the button.
        const bool consume = button->consumePurchase;
        button->onPurchaseComplete(product);
        if (consume) Acknowledge(orderId);
        return;
    }
    if (!s.listener) return;
    const PurchaseProcessingResult result = s.listener->ProcessPurchase(PurchaseEventArgs{&product});
    s.journal.Record("ProcessPurchase", {{"productId", product.definition.id},
                                         {"result", result == PurchaseProcessingResult::Complete ? "Complete" : "Pending"}});
    if (result == PurchaseProcessingResult::Complete) Acknowledge(orderId);
}

// Unlike a completion, a failure is not offered to other buttons for the product: without the
// asking button's handler it goes to the listener.
void DeliverFailure(Product& product, PurchaseFailureReason reason, IAPButton* requester) {
    State& s = S();
    s.journal.Record("PurchaseFailed", {{"productId", product.definition.id},
                                        {"reason", std::string(FailureReasonName(reason))},
                                        {"value", static_cast<int>(reason)}});
    if (IsRegistered(requester) && requester->onPurchaseFailed) requester->onPurchaseFailed(product, reason);
    else if (s.listener) s.listener->OnPurchaseFailed(product, reason);
}

// Later, as the store answers: the product is found again, since a new start may have replaced it.
void PostFailure(const std::string& productId, PurchaseFailureReason reason, IAPButton* requester) {
    sdk::Callbacks::Post(Store::simulation().latency, [productId, reason, requester] {
        // Cleared before the handlers run, so that a handler may start another purchase straight
        // away.
        S().purchaseInFlight = false;
        // An id that is not in the catalogue still has to be reported, so a temporary product
        // carries it. It lives until this callback ends, and a handler must not keep its address.
        Product unknown;
        Product* product = Find(productId);
        if (!product) {
            unknown.definition.id = productId;
            unknown.availableToPurchase = false;
            product = &unknown;
        }
        DeliverFailure(*product, reason, requester);
    }, "purchasing: purchase failed");
}

// The store tells whoever asked that the purchase waits for its payment.
void PostPending(const std::string& productId, IAPButton* requester) {
    sdk::Callbacks::Post(Store::simulation().latency, [productId, requester] {
        Product* product = Find(productId);
        if (!product) return;
        if (IsRegistered(requester) && requester->onPurchasePending) requester->onPurchasePending(*product);
        else if (S().listener) S().listener->OnPurchasePending(*product);
    }, "purchasing: purchase pending");
}

// If the product has gone from the list by then, nobody is told here. A purchase already on the
// account stays there unacknowledged.
void PostComplete(const std::string& productId, IAPButton* requester, double delay) {
    sdk::Callbacks::Post(delay, [productId, requester] {
        S().purchaseInFlight = false;
        if (Product* product = Find(productId)) {
            NotifyObservers(*product);
            DeliverComplete(*product, requester);
        }
    }, "purchasing: purchase complete");
}

// A pending purchase goes through, or is declined, as the simulation says; one that is no longer pending (it
// went through in another game on the account) is left alone.
void ResolvePending(const std::string& productId) {
    State& s = S();
    Product* product = Find(productId);
    if (!product) return;
    bool wasPending = false;
    if (Store::simulation().pendingOutcome == StoreSimulation::PendingOutcome::Declined) {
        const bool ok = ChangeAccount([&](StoreAccount& a) {
            // The old mark is read before it is cleared: it tells whether this game is the one
            // settling the purchase, and so the one to report it.
            wasPending = a.IsPending(productId);
            a.SetPending(productId, false);
            return wasPending;
        });
        if (!ok || !wasPending) return;
        s.journal.Record("PendingDeclined", {{"productId", productId}});
        // No button is passed, because the purchase may have been started in an earlier run.
        DeliverFailure(*product, PurchaseFailureReason::PaymentDeclined, nullptr);
        return;
    }
    // Made before the lock is taken, so signing does not keep other games waiting. If the purchase
    // turns out to be settled already, it is simply dropped.
    std::optional<StoreAccount::Purchase> made = MakePurchase(*product);
    if (!made) return;
    const bool ok = ChangeAccount([&](StoreAccount& a) {
        wasPending = a.IsPending(productId);
        if (wasPending) a.AddOwned(*made);
        return wasPending;
    });
    if (!ok || !wasPending) return;
    Attach(*product, *made);
    s.journal.Record("PendingCompleted", {{"productId", productId}, {"transactionID", made->orderId}});
    NotifyObservers(*product);
    DeliverComplete(*product, nullptr);
}

// A negative pendingSeconds leaves the purchase waiting on the account with nothing posted.
// Otherwise the longer delay counts: with pendingSeconds 0.5 and notBefore 2, the answer comes
// after 2 seconds.
void SchedulePending(const std::string& productId, double notBefore = 0) {
    const double after = Store::simulation().pendingSeconds;
    if (after < 0) return;
    sdk::Callbacks::Post(std::max(after, notBefore), [productId] { ResolvePending(productId); },
                         "purchasing: pending purchase");
}

// The player said Buy: what the store makes of it.
void Buy(const std::string& productId, IAPButton* requester) {
    State& s = S();
    Product* product = Find(productId);
    if (!product) return;
    // Read without the lock as a first look. For a lasting product the check is made again under
    // the lock before the purchase is recorded.
    StoreAccount account = LoadAccount();
    const StoreAccount::Purchase* owned = account.Owned(productId);
    const Outcome outcome = Store::simulation().purchase;
    // Ownership comes before the simulated outcome, so buying a non-consumable again reports a
    // duplicate even when the simulation says Declined. Consumables may be bought repeatedly.
    if (owned && product->definition.type != ProductType::Consumable) {
        // Already bought: the receipt is the first purchase's.
        Attach(*product, *owned);
        PostFailure(productId, PurchaseFailureReason::DuplicateTransaction, requester);
        return;
    }
    switch (outcome) {
        case Outcome::Declined: PostFailure(productId, PurchaseFailureReason::PaymentDeclined, requester); return;
        case Outcome::Duplicate: PostFailure(productId, PurchaseFailureReason::DuplicateTransaction, requester); return;
        case Outcome::Unavailable: PostFailure(productId, PurchaseFailureReason::PurchasingUnavailable, requester); return;
        case Outcome::Cancelled: PostFailure(productId, PurchaseFailureReason::UserCancelled, requester); return;
        case Outcome::Pending: {
            // Recorded with the account, so that it outlives this run and goes through (or fails) later.
            if (!ChangeAccount([&](StoreAccount& a) {
                    a.SetPending(productId, true);
                    return true;
                })) {
                PostFailure(productId, PurchaseFailureReason::PurchasingUnavailable, requester);
                return;
            }
            // Other products can be bought while this one waits. The mark on the account makes
            // InitiatePurchase refuse the same product.
            s.purchaseInFlight = false;
            s.journal.Record("PurchasePending", {{"productId", productId}});
            PostPending(productId, requester);
            // Never before the store has said it is pending.
            SchedulePending(productId, Store::simulation().latency);
            return;
        }
        case Outcome::Success: break;
    }
    std::optional<StoreAccount::Purchase> made = MakePurchase(*product);
    if (!made) {
        PostFailure(productId, PurchaseFailureReason::Unknown, requester);
        return;
    }
    if (product->definition.type != ProductType::Consumable) {
        // The charge counts only once it is on the account: a purchase the store cannot record is no purchase.
        std::optional<StoreAccount::Purchase> earlier;
        // False here means that locking, loading or saving failed. Finding an earlier purchase
        // writes nothing and still returns true, so `earlier` has to be tested separately below.
        const bool recorded = ChangeAccount([&](StoreAccount& a) {
            if (const StoreAccount::Purchase* owned = a.Owned(productId)) {
                earlier = *owned;  // bought meanwhile by another game on this account
                return false;
            }
            a.AddOwned(*made);
            return true;
        });
        if (!recorded) {
            s.journal.Record("PurchaseNotRecorded", {{"productId", productId}});
            PostFailure(productId, PurchaseFailureReason::PurchasingUnavailable, requester);
            return;
        }
        if (earlier) {
            Attach(*product, *earlier);
            PostFailure(productId, PurchaseFailureReason::DuplicateTransaction, requester);
            return;
        }
    }
    // A consumable arrives here without an account entry, so acknowledging its order later finds
    // nothing to change.
    Attach(*product, *made);
    s.journal.Record("PurchaseCompleted", {{"productId", productId}, {"transactionID", made->orderId}});
    PostComplete(productId, requester, Store::simulation().latency);
}

// Cancelling the posted answer keeps it from arriving after the player has already answered.
void CloseDialog() {
    State& s = S();
    if (s.autoAnswer) sdk::Callbacks::Cancel(s.autoAnswer);
    s.autoAnswer = 0;
    StoreDialog::Close(s.dialog);
}

void Answer(const std::string& productId, IAPButton* requester, bool buy, const char* by) {
    CloseDialog();
    S().journal.Record("DialogAnswered", {{"productId", productId}, {"answer", buy ? "buy" : "cancel"}, {"by", by}});
    if (buy) Buy(productId, requester);
    else PostFailure(productId, PurchaseFailureReason::UserCancelled, requester);
}

void OpenDialog(const std::string& productId, IAPButton* requester) {
    State& s = S();
    Product* product = Find(productId);
    if (!product) return;
    s.dialog = StoreDialog::Open(
        *product, Store::simulation().account, [productId, requester] { Answer(productId, requester, true, "player"); },
        [productId, requester] { Answer(productId, requester, false, "player"); });
    s.journal.Record("DialogShown", {{"productId", productId}, {"price", product->metadata.localizedPriceString}});
    // With a player present the window stays open until one of its buttons calls Answer.
    if (s.interactive) return;
    // Nobody at the window: it answers by itself, cancelling when the simulation says the player would.
    const bool buy = Store::simulation().purchase != Outcome::Cancelled;
    // Only the Cancelled outcome presses cancel. Declined, Pending and the rest first say buy, and
    // Buy then works out what happens.
    s.autoAnswer = sdk::Callbacks::Post(Store::simulation().dialogSeconds, [productId, requester, buy] {
        // This step is already running, so its id is cleared first and CloseDialog does not try to
        // cancel it.
        S().autoAnswer = 0;
        Answer(productId, requester, buy, "simulation");
    }, "purchasing: store window");
}

}  // namespace

void Store::Initialize(IStoreListener* listener, ProductCatalog catalog) {
    State& s = S();
    // A window of an earlier start belonged to its engine; it is gone with it.
    s.dialog = StoreDialog::Parts{};
    s.autoAnswer = 0;
    s.listener = listener;
    s.products = std::move(catalog.products);
    // Stays false until the step posted below succeeds; purchases asked for in between fail with
    // PurchasingUnavailable.
    s.initialized = false;
    s.purchaseInFlight = false;
    json ids = json::array();
    for (const Product& p : s.products) ids.push_back(p.definition.id);
    s.journal.Record("Initialize", {{"products", ids}});
    sdk::Callbacks::Post(simulation().latency, [] {
        State& st = S();
        // A failure set in the simulation takes precedence over the one for an empty catalogue.
        std::optional<InitializationFailureReason> failure = simulation().initializeFailure;
        if (!failure && st.products.empty()) failure = InitializationFailureReason::NoProductsAvailable;
        if (failure) {
            const std::string name(InitializationFailureName(*failure));
            st.journal.Record("InitializeFailed", {{"reason", name}});
            if (st.listener) st.listener->OnInitializeFailed(*failure, name);
            return;
        }
        st.initialized = true;
        // What the account owns carries its receipt from the start, as a real store's product list does.
        const StoreAccount account = LoadAccount();
        for (Product& p : st.products)
            if (const StoreAccount::Purchase* owned = account.Owned(p.definition.id)) Attach(p, *owned);
        st.journal.Record("Initialized", {{"products", static_cast<int>(st.products.size())}});
        // The listener gets its controller before unfinished purchases are delivered, so it can
        // already use it in ProcessPurchase.
        if (st.listener) st.listener->OnInitialized(&st.controller, &st.extensions);
        // Purchases charged but never finished by the game (it was stopped in between) are handed back to it,
        // once each; pending ones of an earlier run go on waiting for their answer.
        for (const StoreAccount::Purchase& purchase : account.owned) {
            if (purchase.acknowledged) continue;
            Product* product = Find(purchase.productId);
            // Skips products no longer in the catalogue. It also skips an order other than the one
            // attached above: if an account lists two orders for a product, only the one that
            // Owned returned is handed back.
            if (!product || product->transactionID != purchase.orderId) continue;
            st.journal.Record("UnfinishedPurchase", {{"productId", purchase.productId}, {"transactionID", purchase.orderId}});
            DeliverComplete(*product, nullptr);
        }
        for (const std::string& productId : account.pending)
            if (Find(productId)) SchedulePending(productId);
    }, "purchasing: initialise");
}

bool Store::initialized() { return S().initialized; }
const std::vector<Product>& Store::products() { return S().products; }
const Product* Store::WithID(std::string_view productId) { return Find(productId); }
bool Store::dialogOpen() { return S().dialog.root != nullptr; }
// Looked at when a window opens, so a change does not affect one that is already open.
void Store::SetInteractive(bool interactive) { S().interactive = interactive; }

void Store::SetSeed(std::uint64_t seed) {
    // Apart from the game's own source, whose draws a purchase must not shift.
    S().random.seed(seed ^ 0x5eed0f0de7ULL);
}

// Refusals are reported through PostFailure, not by a return value. The checks run in order: store
// not started, product unknown or not for sale, then another purchase in progress or this one
// awaiting payment.
void Store::InitiatePurchase(std::string_view id, IAPButton* requester) {
    State& s = S();
    // The posted steps need their own copy, because the text behind the view may be gone when they
    // run.
    const std::string productId(id);
    s.journal.Record("InitiatePurchase", {{"productId", productId}});
    Product* product = Find(productId);
    if (!s.initialized) {
        PostFailure(productId, PurchaseFailureReason::PurchasingUnavailable, requester);
        return;
    }
    if (!product || !product->availableToPurchase) {
        PostFailure(productId, PurchaseFailureReason::ProductUnavailable, requester);
        return;
    }
    // The account is read from disk, so a payment left pending by an earlier run or by another
    // game on the account counts too.
    if (s.purchaseInFlight || LoadAccount().IsPending(productId)) {
        PostFailure(productId, PurchaseFailureReason::ExistingPurchasePending, requester);
        return;
    }
    s.purchaseInFlight = true;
    sdk::Callbacks::Post(0, [productId, requester] { OpenDialog(productId, requester); }, "purchasing: store window");
}

// Completes a purchase for which the listener answered Pending. It acknowledges the order the
// product carries at the time of the call.
void Store::ConfirmPendingPurchase(const Product& product) {
    S().journal.Record("ConfirmPendingPurchase", {{"productId", product.definition.id}});
    Acknowledge(product.transactionID);
}

void Store::RestoreTransactions(std::function<void(bool, const std::string&)> done) {
    State& s = S();
    s.journal.Record("RestoreTransactions");
    sdk::Callbacks::Post(simulation().latency, [done = std::move(done)] {
        State& st = S();
        if (!st.initialized) {
            st.journal.Record("RestoreFinished", {{"success", false}, {"restored", 0}});
            if (done) done(false, "PurchasingUnavailable");
            return;
        }
        const StoreAccount account = LoadAccount();
        int restored = 0;
        // Each product once, with its first purchase, however many entries an account file holds.
        for (Product& product : st.products) {
            const StoreAccount::Purchase* purchase = account.Owned(product.definition.id);
            if (!purchase) continue;
            // Attached afresh, because another game may have bought the product since this one
            // started. Purchases already acknowledged are delivered as well, which is how a
            // restore differs from the hand-back at start.
            Attach(product, *purchase);
            ++restored;
            DeliverComplete(product, nullptr);
        }
        st.journal.Record("RestoreFinished", {{"success", true}, {"restored", restored}});
        // Called after the deliveries, so the game has been offered its purchases by the time it
        // hears of success. An account with none also ends in success.
        if (done) done(true, "");
    }, "purchasing: restore");
}

void Store::SetDirectory(const std::filesystem::path& directory) { S().directory = directory; }

std::filesystem::path Store::Directory() {
    return S().directory.empty() ? engine::DataDirectory() / "store" : S().directory;
}

// The returned reference points into State and is valid until Reset drops the settings.
StoreSimulation& Store::simulation() {
    State& s = S();
    if (!s.simulation)
        s.simulation = StoreSimulation::FromJson(sdk::Simulation::Load("purchasing"),
                                                 sdk::Simulation::File("purchasing").string());
    return *s.simulation;
}

sdk::Journal& Store::journal() { return S().journal; }

void Store::RegisterButton(IAPButton* button) {
    if (!IsRegistered(button)) S().buttons.push_back(button);
}

void Store::UnregisterButton(IAPButton* button) {
    auto& list = S().buttons;
    list.erase(std::remove(list.begin(), list.end(), button), list.end());
}

// Returns the store to its state before Initialize, settings and directory included. The random
// generator is left as it is, so a test that needs repeatable order numbers must call SetSeed
// itself.
void Store::Reset() {
    State& s = S();
    s.listener = nullptr;
    s.products.clear();
    s.initialized = false;
    s.buttons.clear();
    s.directory.clear();
    s.interactive = false;
    s.simulation.reset();
    s.journal.Reset();
    s.dialog = StoreDialog::Parts{};
    s.purchaseInFlight = false;
    s.autoAnswer = 0;
    s.observers.clear();
}

// An owner has at most one observer: a new one replaces the old, and passing an empty function
// just removes it.
void Store::ObserveTransactions(const void* owner, TransactionObserver observer) {
    StopObservingTransactions(owner);
    if (observer) S().observers.emplace_back(owner, std::move(observer));
}

void Store::StopObservingTransactions(const void* owner) {
    auto& list = S().observers;
    list.erase(std::remove_if(list.begin(), list.end(), [owner](const auto& entry) { return entry.first == owner; }),
               list.end());
}

}  // namespace purchasing
