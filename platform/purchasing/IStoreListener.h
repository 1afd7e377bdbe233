#pragma once

#include <string>

#include "platform/purchasing/InitializationFailureReason.h"
#include "platform/purchasing/Product.h"
#include "platform/purchasing/PurchaseEventArgs.h"
#include "platform/purchasing/PurchaseFailureReason.h"
#include "platform/purchasing/PurchaseProcessingResult.h"

namespace purchasing {

class IExtensionProvider;
class IStoreController;

// What the game implements to hear from the store. Every call comes on a later frame than the one that
// caused it.
class IStoreListener {
public:
    virtual ~IStoreListener() = default;
    virtual void OnInitialized(IStoreController* controller, IExtensionProvider* extensions) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason error) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason error, const std::string& message) = 0;
    // A completed purchase that no purchase button takes (one restored, or finished while the game was away).
    virtual PurchaseProcessingResult ProcessPurchase(const PurchaseEventArgs& purchaseEvent) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
    // The store has taken the purchase but waits for the payment (a purchase no purchase button takes); its
    // completion comes later as a completed purchase, or not at all.
    virtual void OnPurchasePending(const Product& /*product*/) {}
};

}  // namespace purchasing
