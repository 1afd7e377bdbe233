#include "platform/purchasing/StoreSimulation.h"

#include <cmath>

#include "engine/Log.h"
#include "platform/purchasing/StoreAccount.h"

namespace purchasing {
namespace {

using nlohmann::json;

// `into` comes in holding the default and is written only at the end, so the error line can print
// the value that stays. A "latency" of -2 is refused and leaves 0.3, while a "pendingSeconds" of
// -2 is accepted.
void ReadSeconds(const json& settings, const char* key, double& into, bool negativeAllowed, const std::string& source) {
    auto it = settings.find(key);
    if (it == settings.end()) return;
    // The type is tested first because get<double> throws on a value such as a string.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || (!negativeAllowed && it->get<double>() < 0)) {
        engine::Log::Error(source + ": \"" + key + "\" must be a number of seconds" +
                           (negativeAllowed ? "" : " of 0 or more") + "; it stays " + std::to_string(into));
        return;
    }
    into = it->get<double>();
}

}  // namespace

// Names match exactly, case included: "Success" gives nothing.
std::optional<StoreSimulation::Outcome> StoreSimulation::OutcomeNamed(const std::string& name) {
    if (name == "success") return Outcome::Success;
    if (name == "cancelled") return Outcome::Cancelled;
    if (name == "declined") return Outcome::Declined;
    if (name == "duplicate") return Outcome::Duplicate;
    if (name == "pending") return Outcome::Pending;
    if (name == "unavailable") return Outcome::Unavailable;
    return std::nullopt;
}

StoreSimulation StoreSimulation::FromJson(const json& settings, const std::string& source) {
    StoreSimulation sim;
    if (!settings.is_object()) return sim;
    if (auto it = settings.find("initialize"); it != settings.end()) {
        const std::string name = it->is_string() ? it->get<std::string>() : std::string();
        if (name == "ok") sim.initializeFailure.reset();
        else if (name == "PurchasingUnavailable") sim.initializeFailure = InitializationFailureReason::PurchasingUnavailable;
        else if (name == "NoProductsAvailable") sim.initializeFailure = InitializationFailureReason::NoProductsAvailable;
        else if (name == "AppNotKnown") sim.initializeFailure = InitializationFailureReason::AppNotKnown;
        else
            engine::Log::Error(source + ": \"initialize\" must be ok, PurchasingUnavailable, NoProductsAvailable or "
                               "AppNotKnown; the store starts");
    }
    if (auto it = settings.find("purchase"); it != settings.end()) {
        const std::optional<Outcome> outcome = OutcomeNamed(it->is_string() ? it->get<std::string>() : "");
        if (outcome) sim.purchase = *outcome;
        else
            engine::Log::Error(source + ": \"purchase\" must be success, cancelled, declined, duplicate, pending or "
                               "unavailable; purchases succeed");
    }
    ReadSeconds(settings, "latency", sim.latency, false, source);
    ReadSeconds(settings, "dialogSeconds", sim.dialogSeconds, false, source);
    ReadSeconds(settings, "pendingSeconds", sim.pendingSeconds, true, source);
    if (auto it = settings.find("pendingOutcome"); it != settings.end()) {
        const std::string name = it->is_string() ? it->get<std::string>() : std::string();
        if (name == "success") sim.pendingOutcome = PendingOutcome::Success;
        else if (name == "declined") sim.pendingOutcome = PendingOutcome::Declined;
        else engine::Log::Error(source + ": \"pendingOutcome\" must be success or declined; pending purchases go through");
    }
    if (auto it = settings.find("account"); it != settings.end()) {
        const std::string name = it->is_string() ? it->get<std::string>() : std::string();
        if (StoreAccount::IsValidName(name)) sim.account = name;
        else
            engine::Log::Error(source + ": \"account\" must be 1 to 64 letters, digits or . _ - @; it stays " +
                               sim.account);
    }
    return sim;
}

}  // namespace purchasing
