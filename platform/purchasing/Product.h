#pragma once

#include <string>

#include "platform/purchasing/ProductType.h"

namespace purchasing {

// What the catalogue says of a product.
struct ProductDefinition {
    std::string id;
    std::string storeSpecificId;
    ProductType type = ProductType::Consumable;
};

// What the store says of it to this player: the price as a decimal text ("2.99"), in the ISO currency, and
// as the player reads it ("$2.99").
struct ProductMetadata {
    std::string localizedPriceString;
    std::string localizedTitle;
    std::string localizedDescription;
    std::string isoCurrencyCode;
    std::string localizedPrice;
};

// A product as the store hands it to the game. `receipt` is the unified receipt text of its last purchase
// (empty when it has none): {"Store", "TransactionID", "Payload"}.
struct Product {
    ProductDefinition definition;
    ProductMetadata metadata;
    bool availableToPurchase = true;
    std::string transactionID;
    std::string receipt;

    bool hasReceipt() const { return !receipt.empty(); }
};

}  // namespace purchasing
