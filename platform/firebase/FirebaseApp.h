#pragma once

// Stand-in for the Firebase core: the dependency check, and what its analytics and remote configuration share:
// the journal (<data dir>/journals/firebase.jsonl) and the simulation settings (<data dir>/simulation/
// firebase.json, or Simulate() in tests):
//
//   "dependency_status"  name of the check's answer (DependencyStatusName), default "Available"
//   "init_delay"         real seconds the check takes, default 0.1
//   "remote_source"      where fetched values come from: a JSON file (relative paths are resources) or an
//                        http(s) address; default: the "remoteConfigSource" of the FirebaseSettings resource
//   "remote_values"      an object of values that a fetch answers with, instead of reading the source
//   "fetch"              "success", "failure" or "pending": forces a fetch's outcome
//   "fetch_delay"        real seconds a fetch takes at least, default 0.2
//   "fetch_timeout"      seconds an http(s) fetch may take, from 0.1 to 120, default 10
//
// Without internet (the engine's reachability) every fetch that needs the network fails.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Routine.h"
#include "platform/sdkcore/Journal.h"

namespace firebase {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};

std::string_view DependencyStatusName(DependencyStatus status);

class FirebaseApp {
  public:
    // Answers on a later frame, after "init_delay" real seconds.
    static engine::Task<DependencyStatus> CheckAndFixDependenciesAsync();
    // The answer of the last finished check; Available before any.
    static DependencyStatus lastStatus();

    static sdk::Journal& journal();
    // The simulation file's settings, read at first use, with what Simulate() merged over them.
    static const nlohmann::json& settings();
    static void Simulate(const nlohmann::json& settings);
    // Back to the start: no state, the simulation file is read again at next use, the journal emptied.
    static void Reset();
};

}  // namespace firebase
