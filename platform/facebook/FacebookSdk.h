#pragma once

// Stand-in for the social SDK's start: initialise (answering on a later frame), the initialised flag, the
// app-activation event. Journal: <data dir>/journals/facebook.jsonl.
//
// Simulation (<data dir>/simulation/facebook.json, or Simulate()): "init_delay", real seconds the
// initialisation takes (default 0.3); "initializes": false keeps it from ever finishing.

#include <functional>

#include <nlohmann/json.hpp>

#include "platform/sdkcore/Journal.h"

namespace facebook {

class FacebookSdk {
  public:
    using InitCallback = std::function<void()>;
    using HideCallback = std::function<void(bool isGameShown)>;

    static bool IsInitialized();
    // A second Init while one runs is journaled and otherwise ignored.
    static void Init(InitCallback onInitComplete, HideCallback onHideUnity);
    static void ActivateApp();

    static sdk::Journal& journal();
    static void Simulate(const nlohmann::json& settings);
    static void Reset();
};

}  // namespace facebook
