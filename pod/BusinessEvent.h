#pragma once

#include <string>

#include "pod/AnalyticsEvent.h"
#include "pod/Decimal.h"

namespace RookGamePod {

// One completed in-app purchase.
class BusinessEvent : public AnalyticsEvent {
public:
    // Same values as the purchasing package's product types.
    enum class ProductType { Consumable = 0, NonConsumable = 1, Subscription = 2 };

    std::string currency;  // ISO 4217
    Decimal revenue;       // major units, exact base-10 digits
    ProductType itemType = ProductType::Consumable;
    std::string itemId;
    std::string cartType;
    std::string receipt;
    std::string signature;
};

}  // namespace RookGamePod
