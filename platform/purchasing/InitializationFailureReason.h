/*
 * Gives the reasons for a failed store start and their names, which can also be looked up at
 * compile time.
 */
#pragma once

#include <string_view>

namespace purchasing {

// Why the store could not start.
enum class InitializationFailureReason { PurchasingUnavailable = 0, NoProductsAvailable = 1, AppNotKnown = 2 };

constexpr std::string_view InitializationFailureName(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
    }
    // Reached by a number cast to the enum that matches no enumerator.
    return "PurchasingUnavailable";
}

}  // namespace purchasing
