#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "platform/purchasing/IStoreListener.h"
#include "platform/purchasing/PurchaseFailureDescription.h"

// The game's ear on the store: a completed, restored or already owned purchase makes the player ad-free,
// says so and reports the sale; any other failure is explained. It handles every product the same way.
// A purchase is finished with the store (ConfirmPendingPurchase) only once the ad-free standing is stored, so
// that one the game is stopped in the middle of comes back at the next start and is finished then.
class TarnIAPListener : public engine::Component, public purchasing::IStoreListener {
public:
    static constexpr const char* kSuccessMessage = "Ads Removed Successfully.";
    static constexpr const char* kFailureMessage = "Something went wrong with your purchase. Please try again later.";

    // --- handlers of the purchase buttons ---
    void OnPurchaseComplete(const purchasing::Product& product);
    // Also the store's own failure answer. A duplicate transaction means the player owns it: a success.
    void OnPurchaseFailed(const purchasing::Product& product, purchasing::PurchaseFailureReason reason) override;
    void OnPurchaseFailedDescription(const purchasing::Product& product,
                                     const purchasing::PurchaseFailureDescription& description);
    void OnIAPButtonPressed() {}

    // --- the store's listener ---
    // Ad-free and the message, but no sale report; Pending until the ad-free standing is stored.
    purchasing::PurchaseProcessingResult ProcessPurchase(const purchasing::PurchaseEventArgs& purchaseEvent) override;
    void OnInitialized(purchasing::IStoreController* controller, purchasing::IExtensionProvider* extensions) override;
    void OnInitializeFailed(purchasing::InitializationFailureReason error, const std::string& message) override;
    void OnInitializeFailed(purchasing::InitializationFailureReason /*error*/) override {}

private:
    void OnPurchaseFailed(const std::string& /*reason*/) {}
    void OnRestoreCompleted(bool /*result*/) {}
    // The message now, the ad-free standing one frame later, then the purchase finished with the store.
    void GrantAdFree(const purchasing::Product& product);
    engine::Routine DelayedSetAppAsAdFree(purchasing::Product product);
    void ShowFailure();
};
