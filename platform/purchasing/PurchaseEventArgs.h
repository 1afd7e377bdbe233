#pragma once

#include "platform/purchasing/Product.h"

namespace purchasing {

// A purchase the store has completed (or restored) and hands to its listener.
struct PurchaseEventArgs {
    const Product* purchasedProduct = nullptr;
};

}  // namespace purchasing
