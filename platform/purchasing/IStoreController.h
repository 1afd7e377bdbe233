#pragma once

#include <string_view>
#include <vector>

#include "platform/purchasing/Product.h"

namespace purchasing {

// The started store, as its listener is handed it.
class IStoreController {
public:
    virtual ~IStoreController() = default;
    virtual const std::vector<Product>& products() const = 0;
    // Null for an identifier the catalogue does not hold.
    virtual const Product* WithID(std::string_view productId) const = 0;
    virtual void InitiatePurchase(std::string_view productId) = 0;
    // Finishes a purchase its listener answered Pending.
    virtual void ConfirmPendingPurchase(const Product& product) = 0;
};

}  // namespace purchasing
