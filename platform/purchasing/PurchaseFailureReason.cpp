/*
 * Turns a purchase failure reason into the spelling of its enumerator by searching a fixed table,
 * for places that show a name instead of a number.
 */
#include "platform/purchasing/PurchaseFailureReason.h"

#include <array>
#include <utility>

namespace purchasing {
namespace {

// The names are string literals, so the views handed out stay valid for the whole run.
constexpr std::array<std::pair<PurchaseFailureReason, std::string_view>, 8> kNames{{
    {PurchaseFailureReason::PurchasingUnavailable, "PurchasingUnavailable"},
    {PurchaseFailureReason::ExistingPurchasePending, "ExistingPurchasePending"},
    {PurchaseFailureReason::ProductUnavailable, "ProductUnavailable"},
    {PurchaseFailureReason::SignatureInvalid, "SignatureInvalid"},
    {PurchaseFailureReason::UserCancelled, "UserCancelled"},
    {PurchaseFailureReason::PaymentDeclined, "PaymentDeclined"},
    {PurchaseFailureReason::DuplicateTransaction, "DuplicateTransaction"},
    {PurchaseFailureReason::Unknown, "Unknown"},
}};

}  // namespace

std::string_view FailureReasonName(PurchaseFailureReason reason) {
    for (const auto& [value, name] : kNames)
        if (value == reason) return name;
    // Reached only by a value outside the table, such as 42 cast to the enum.
    return "Unknown";
}

}  // namespace purchasing
