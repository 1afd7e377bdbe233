#pragma once

#include <chrono>
#include <string>

namespace purchasing {

// One purchase inside a receipt that the validator accepted.
struct PurchaseReceipt {
    std::string productID;
    std::chrono::system_clock::time_point purchaseDate;
    std::string transactionID;
};

// "2026-12-25T13:30:54Z" (UTC, whole seconds).
std::string FormatPurchaseDate(std::chrono::system_clock::time_point when);

}  // namespace purchasing
