#pragma once

namespace purchasing {

// The kinds of product a store sells; the values are the ones the store reports.
enum class ProductType { Consumable = 0, NonConsumable = 1, Subscription = 2 };

}  // namespace purchasing
