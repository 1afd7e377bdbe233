#pragma once

// Stand-in for the AppsFlyer attribution SDK's core: initialise with the developer key and application
// identifier, debug logging, start, stop, in-app events with string values in order. Its ad-revenue module and
// purchase connector (AppsFlyerAdRevenue.h, AppsFlyerPurchaseConnector.h) share its journal,
// <data dir>/journals/appsflyer.jsonl. The key and identifier are journaled only as sdk::Secret.
//
// Once started, the SDK answers with its conversion data on a later frame: a callback object given at
// initialisation that is a ConversionListener hears it; any other object is only named in the journal.
//
// Simulation (<data dir>/simulation/appsflyer.json, or Simulate()): "conversion_delay", real seconds from
// start to the conversion data (default 0.5); "attribution", "Organic" or "Non-organic" (default "Organic").
// Without internet the conversion data fails ("conversion_failed").

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/sdkcore/Journal.h"

namespace engine {
class Component;
}

namespace appsflyer {

// String values in the order they were inserted.
using EventValues = std::vector<std::pair<std::string, std::string>>;

class ConversionListener {
  public:
    virtual ~ConversionListener() = default;
    virtual void OnConversionDataSuccess(const std::string& conversionData) = 0;
    virtual void OnConversionDataFail(const std::string& error) = 0;
};

class AppsFlyer {
  public:
    static constexpr const char* kPluginVersion = "4.1.0";

    static std::string GetPluginVersion() { return kPluginVersion; }
    static void InitSDK(const std::string& devKey, const std::string& appId, engine::Component* callbackObject);
    static void SetIsDebug(bool debug);
    static void StartSDK();
    static void StopSDK(bool isSdkStopped);
    // Whether the player agreed to the use of their data for ads and measurement ("set_consent_data").
    static void SetConsentData(bool hasConsent);
    static void SendEvent(const std::string& eventName, const EventValues& eventValues);

    static bool isInitialized();
    static bool isStarted();
    static bool isStopped();

    static sdk::Journal& journal();
    static const nlohmann::json& settings();
    static void Simulate(const nlohmann::json& settings);
    // Nothing initialised, the simulation file read again at next use, the journal emptied; the ad-revenue
    // module and the purchase connector too.
    static void Reset();
};

// An ordered map as a JSON array of [key, value] pairs, for the journal.
nlohmann::json Pairs(const EventValues& values);

}  // namespace appsflyer
