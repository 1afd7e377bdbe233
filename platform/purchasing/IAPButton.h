#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "platform/purchasing/Product.h"
#include "platform/purchasing/PurchaseFailureReason.h"

namespace purchasing {

// The package's purchase button: on the object of a UI button, a press buys `productId` (Purchase) or
// restores the account's purchases (Restore). The store hands the outcome of a purchase it started, and a
// restored product of its own, to its handlers.
class IAPButton : public engine::Component {
public:
    enum class ButtonType { Purchase, Restore };

    ButtonType buttonType = ButtonType::Purchase;
    std::string productId;
    std::function<void(const Product&)> onPurchaseComplete;
    std::function<void(const Product&, PurchaseFailureReason)> onPurchaseFailed;
    // The purchase waits for its payment; its completion comes later, to onPurchaseComplete.
    std::function<void(const Product&)> onPurchasePending;
    std::function<void(bool)> onRestoreCompleted;
    // The purchase is finished once onPurchaseComplete returns. A game that finishes it later (once what was
    // bought is stored) clears this and calls the store's ConfirmPendingPurchase itself.
    bool consumePurchase = true;

    void Awake() override;
    void OnDestroy() override;
    // What a press does.
    void Press();

private:
    // Expires with the button, so that a restore finishing later does not reach a destroyed one.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace purchasing
