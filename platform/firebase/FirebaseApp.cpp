/*
 * Simulates the dependency check and holds the journal and simulation settings that analytics and
 * remote configuration share. A check reads its answer and delay from the settings when called; a
 * posted callback later stores the status, journals it and completes the task. Reset clears this
 * state and the remote configuration's together.
 */
#include "platform/firebase/FirebaseApp.h"

#include <array>

#include "engine/Json.h"
#include "engine/Log.h"
#include "platform/firebase/FirebaseRemoteConfig.h"
#include "platform/sdkcore/Callbacks.h"
#include "platform/sdkcore/SimulationSettings.h"

namespace firebase {
namespace {

// Indexed by the enum's value, so the order must match DependencyStatus: index 3 is
// UnavailableMissing.
constexpr std::array<std::string_view, 8> kStatusNames = {
        "Available",           "UnavailableDisabled",   "UnavailableInvalid",
        "UnavailableMissing",  "UnavailablePermission", "UnavailableUpdateRequired",
        "UnavailableUpdating", "UnavailableOther",
};

struct State {
    sdk::Journal journal{"firebase"};
    sdk::SimulationSettings settings{"firebase"};
    DependencyStatus lastStatus = DependencyStatus::Available;
};

State& state() {
    static State s;
    return s;
}

// The match is exact and case-sensitive: "UnavailableMissing" gives index 3, while "available" is
// logged and becomes UnavailableOther.
DependencyStatus ParseStatus(const std::string& name) {
    for (std::size_t i = 0; i < kStatusNames.size(); ++i)
        if (kStatusNames[i] == name)
            return static_cast<DependencyStatus>(i);
    engine::Log::Error("firebase simulation: unknown dependency_status \"" + name + "\"; using UnavailableOther");
    return DependencyStatus::UnavailableOther;
}

}  // namespace

std::string_view DependencyStatusName(DependencyStatus status) {
    const auto index = static_cast<std::size_t>(status);
    // A number outside the enum reads as UnavailableOther instead of indexing past the table.
    return index < kStatusNames.size() ? kStatusNames[index] : "UnavailableOther";
}

engine::Task<DependencyStatus> FirebaseApp::CheckAndFixDependenciesAsync() {
    const nlohmann::json& s = settings();
    // Fixed at the call: a Simulate() made before the callback runs no longer changes this check's
    // answer.
    const DependencyStatus status = ParseStatus(engine::Json::Get(s, "dependency_status", "Available"));
    const double delay = engine::Json::Get(s, "init_delay", 0.1);
    journal().Record("check_dependencies");
    engine::TaskCompletionSource<DependencyStatus> answer;
    sdk::Callbacks::Post(
            delay,
            [answer, status]() mutable {
                // Stored before SetResult, so whoever waits on the task finds it in lastStatus().
                state().lastStatus = status;
                journal().Record("dependencies_checked", {{"status", std::string(DependencyStatusName(status))}});
                answer.SetResult(status);
            },
            "firebase dependency check");
    return answer.task();
}

DependencyStatus FirebaseApp::lastStatus() {
    return state().lastStatus;
}

sdk::Journal& FirebaseApp::journal() {
    return state().journal;
}

const nlohmann::json& FirebaseApp::settings() {
    return state().settings.get();
}

void FirebaseApp::Simulate(const nlohmann::json& overrides) {
    state().settings.Simulate(overrides);
}

void FirebaseApp::Reset() {
    State& s = state();
    s.settings.Reset();
    s.lastStatus = DependencyStatus::Available;
    s.journal.Reset();
    FirebaseRemoteConfig::Reset();
}

}  // namespace firebase
