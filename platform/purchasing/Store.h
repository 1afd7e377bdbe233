#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/purchasing/IStoreListener.h"
#include "platform/purchasing/Product.h"
#include "platform/purchasing/ProductCatalog.h"
#include "platform/purchasing/StoreSimulation.h"
#include "platform/sdkcore/Journal.h"

namespace purchasing {

class IAPButton;
class ReceiptSigner;

// Stand-in for the in-app purchasing package and the store behind it. The game starts it with its catalogue
// and a listener; purchases open the store's window (StoreDialog) and end in a signed receipt, a failure
// reason or a pending purchase, as the simulation says; a restore hands back what the store account owns.
// Every answer comes on a later frame, on the unscaled clock (sdk::Callbacks). Every call goes in the journal
// "purchasing" (no key ever does).
//
// The store keeps its own files in its directory (default <data dir>/store): one file per account with what it
// owns, so that a restore after the game's data was wiped (or with another data directory and the same store
// directory) finds an earlier purchase. Games on one directory take its lock for each change, so that none is
// lost. It signs receipts with its development key (DevelopmentSigningKey), whose public half the game
// carries in its own resources. A purchase counts once it is on the account; one the game has not finished
// (acknowledged, by its button's consumePurchase, ProcessPurchase's Complete or ConfirmPendingPurchase) is
// handed back at the next start, and a pending one keeps waiting for its answer across starts.
class Store {
public:
    static void Initialize(IStoreListener* listener, ProductCatalog catalog);
    static bool initialized();
    static const std::vector<Product>& products();
    static const Product* WithID(std::string_view productId);

    // A purchase of the product. Its outcome goes to `requester` when it is a registered button, else to the
    // listener (a completed purchase through ProcessPurchase).
    static void InitiatePurchase(std::string_view productId, IAPButton* requester = nullptr);
    static void ConfirmPendingPurchase(const Product& product);
    // Every product the account owns comes back as a purchase (to its purchase button, else to the
    // listener's ProcessPurchase), then `done(success, message)`.
    static void RestoreTransactions(std::function<void(bool, const std::string&)> done);

    // A store window is open now.
    static bool dialogOpen();
    // A person answers the store's window (a window run without a script); otherwise it answers by itself
    // after the simulation's dialogSeconds, as the simulation's outcome says.
    static void SetInteractive(bool interactive);
    // Order identifiers and purchase tokens are drawn from a source seeded by the run's seed, so that a replay
    // of a run makes the same ones (otherwise from the system's randomness).
    static void SetSeed(std::uint64_t seed);

    static void SetDirectory(const std::filesystem::path& directory);
    static std::filesystem::path Directory();

    // Read from <data dir>/simulation/purchasing.json on first use after Reset; tests change it in place.
    static StoreSimulation& simulation();
    static sdk::Journal& journal();

    // What else on the device watches the store's transactions (an attribution SDK's purchase connector): it
    // hears each purchase the store completes, before the game does; a restore is no new transaction. One
    // observer per owner; Reset forgets them all.
    using TransactionObserver = std::function<void(const Product&)>;
    static void ObserveTransactions(const void* owner, TransactionObserver observer);
    static void StopObservingTransactions(const void* owner);

    static void RegisterButton(IAPButton* button);
    static void UnregisterButton(IAPButton* button);

    // Back to the start: no listener, no products, no buttons, empty journal, simulation read again, default
    // directory, not interactive.
    static void Reset();
};

}  // namespace purchasing
