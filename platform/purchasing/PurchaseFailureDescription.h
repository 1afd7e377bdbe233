#pragma once

#include <string>

#include "platform/purchasing/PurchaseFailureReason.h"

namespace purchasing {

// A failed purchase told in full: the product, the reason, and the store's own words.
struct PurchaseFailureDescription {
    std::string productId;
    PurchaseFailureReason reason = PurchaseFailureReason::Unknown;
    std::string message;
};

}  // namespace purchasing
