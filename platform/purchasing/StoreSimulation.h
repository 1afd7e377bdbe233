#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/purchasing/InitializationFailureReason.h"

namespace purchasing {

// How the store stand-in behaves, from <data dir>/simulation/purchasing.json or set by a test:
//   {"initialize": "ok" | "PurchasingUnavailable" | "NoProductsAvailable" | "AppNotKnown",
//    "purchase": "success" | "cancelled" | "declined" | "duplicate" | "pending" | "unavailable",
//    "latency": seconds the store takes to answer, "dialogSeconds": how long its window waits before it
//    answers by itself (without a person at the window), "pendingSeconds": when a pending purchase is
//    answered, counted from the purchase or from the start of a later run (negative: never),
//    "pendingOutcome": "success" | "declined", what that answer is, "account": the store account's name}
// A value that is not one of these is named in an error line and the default holds.
struct StoreSimulation {
    enum class Outcome { Success, Cancelled, Declined, Duplicate, Pending, Unavailable };
    enum class PendingOutcome { Success, Declined };

    std::optional<InitializationFailureReason> initializeFailure;
    Outcome purchase = Outcome::Success;
    double latency = 0.3;
    double dialogSeconds = 1.0;
    double pendingSeconds = -1;
    PendingOutcome pendingOutcome = PendingOutcome::Success;
    std::string account = "player";

    static StoreSimulation FromJson(const nlohmann::json& settings, const std::string& source);
    static std::optional<Outcome> OutcomeNamed(const std::string& name);
};

}  // namespace purchasing
