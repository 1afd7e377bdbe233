#pragma once

#include <string_view>

namespace purchasing {

// Why a purchase did not complete, by the values the store reports.
enum class PurchaseFailureReason {
    PurchasingUnavailable = 0,
    ExistingPurchasePending = 1,
    ProductUnavailable = 2,
    SignatureInvalid = 3,
    UserCancelled = 4,
    PaymentDeclined = 5,
    DuplicateTransaction = 6,
    Unknown = 7,
};

std::string_view FailureReasonName(PurchaseFailureReason reason);

}  // namespace purchasing
