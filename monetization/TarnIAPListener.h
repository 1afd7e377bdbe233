#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "platform/purchasing/IStoreListener.h"
#include "platform/purchasing/PurchaseFailureDescription.h"

// The game's ear on the store: a completed, restored or already owned purchase makes the player ad-free,
// says so and reports the sale; a purchase that waits for its payment says that it is pending; any other
// failure is explained. It handles every product the same way. It also runs the restore that the info
// screen asks for, so that the player reads one message about it, once the store has answered.
// A purchase is finished with the store (ConfirmPendingPurchase) only once the ad-free standing is stored, so
// that one the game is stopped in the middle of comes back at the next start and is finished then.
class TarnIAPListener : public engine::Component, public purchasing::IStoreListener {
public:
    static constexpr const char* kSuccessMessage = "Ads Removed Successfully.";
    static constexpr const char* kFailureMessage = "Something went wrong with your purchase. Please try again later.";
    static constexpr const char* kPendingMessage =
        "Your purchase is pending. Ads will be removed as soon as the payment goes through.";

    // How a restore ended.
    enum class RestoreResult {
        Restored,          // the store handed back a purchase: the player is ad-free
        NothingToRestore,  // the store answered and the account owns nothing
        Pending,           // nothing owned yet, but a purchase of this run waits for its payment
        Failed,            // the store could not restore (it has not started)
    };
    // Asks the store to hand back what the account owns; `answered` hears how it went once the store has
    // answered, on a later frame. Purchases handed back meanwhile make the player ad-free without a message
    // of their own. While a restore waits for its answer another is not asked for: false, and `answered`
    // is dropped.
    bool RestorePurchases(std::function<void(RestoreResult)> answered);
    bool restoring() const { return restoring_; }
    // A purchase of this run waits for its payment.
    bool purchasePending() const { return pending_; }

    // --- handlers of the purchase buttons ---
    void OnPurchaseComplete(const purchasing::Product& product);
    // Also the store's own failure answer. A duplicate transaction means the player owns it: a success.
    void OnPurchaseFailed(const purchasing::Product& product, purchasing::PurchaseFailureReason reason) override;
    void OnPurchaseFailedDescription(const purchasing::Product& product,
                                     const purchasing::PurchaseFailureDescription& description);
    void OnIAPButtonPressed() {}
    // Also the store's own answer when no purchase button takes it.
    void OnPurchasePending(const purchasing::Product& product) override;

    // --- the store's listener ---
    // Ad-free and the message, but no sale report; Pending until the ad-free standing is stored.
    purchasing::PurchaseProcessingResult ProcessPurchase(const purchasing::PurchaseEventArgs& purchaseEvent) override;
    void OnInitialized(purchasing::IStoreController* controller, purchasing::IExtensionProvider* extensions) override;
    void OnInitializeFailed(purchasing::InitializationFailureReason error, const std::string& message) override;
    void OnInitializeFailed(purchasing::InitializationFailureReason /*error*/) override {}

private:
    void OnPurchaseFailed(const std::string& /*reason*/) {}
    void OnRestoreCompleted(bool /*result*/) {}
    // The message now (none while a restore waits for its answer), the ad-free standing one frame later,
    // then the purchase finished with the store.
    void GrantAdFree(const purchasing::Product& product);
    engine::Routine DelayedSetAppAsAdFree(purchasing::Product product);
    void ShowFailure();
    void OnRestoreAnswered(bool success);

    bool restoring_ = false;
    int restored_ = 0;  // purchases handed back by the restore that waits for its answer
    bool pending_ = false;
    std::function<void(RestoreResult)> restoreAnswered_;
    // Expires with the listener, so that a store answer arriving later does not reach a destroyed one.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
