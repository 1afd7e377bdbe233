#pragma once

#include <optional>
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
// The reason named at the start of a failure description ("UserCancelled: ..."), if any.
std::optional<PurchaseFailureReason> FailureReasonFromName(std::string_view text);

}  // namespace purchasing
