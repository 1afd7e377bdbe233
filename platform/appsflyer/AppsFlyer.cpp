/*
 * Keeps one process-wide state for the attribution SDK and journals the calls that change or use
 * it. InitSDK has to come before StartSDK, because a start without it is journaled and then
 * ignored. A successful start posts one delayed conversion answer, which looks at the shared state
 * again when it runs and passes success or failure to the callback object. Stopping or resetting
 * cancels an answer that is still waiting.
 */
#include "platform/appsflyer/AppsFlyer.h"

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/Json.h"
#include "platform/appsflyer/AppsFlyerAdRevenue.h"
#include "platform/appsflyer/AppsFlyerPurchaseConnector.h"
#include "platform/sdkcore/Callbacks.h"
#include "platform/sdkcore/SimulationSettings.h"

namespace appsflyer {
namespace {

struct State {
    sdk::Journal journal{"appsflyer"};
    sdk::SimulationSettings settings{"appsflyer"};
    bool initialized = false;
    bool started = false;
    bool stopped = false;
    bool debug = false;
    engine::Component* callbackObject = nullptr;
    // Handle of the conversion answer still waiting to run; 0 when none is.
    sdk::Callbacks::Id conversion = 0;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

// An array of pairs keeps order and repeated keys, which a JSON object would not: b=1 then a=2
// becomes [["b","1"],["a","2"]].
nlohmann::json Pairs(const EventValues& values) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [key, value] : values)
        list.push_back(nlohmann::json::array({key, value}));
    return list;
}

// Leaves the started flag alone, so initialising again after a start changes who hears a waiting
// answer but posts no second one. The component is not owned and must still be alive when that
// answer runs.
void AppsFlyer::InitSDK(const std::string& devKey, const std::string& appId, engine::Component* callbackObject) {
    State& s = state();
    s.initialized = true;
    s.stopped = false;
    s.callbackObject = callbackObject;
    s.journal.Record("init_sdk", {{"dev_key", sdk::Secret(devKey)},
                                  {"app_id", sdk::Secret(appId)},
                                  {"callback_object", callbackObject != nullptr}});
}

void AppsFlyer::SetIsDebug(bool debug) {
    state().debug = debug;
    state().journal.Record("set_is_debug", {{"debug", debug}});
}

void AppsFlyer::StartSDK() {
    State& s = state();
    // Recorded ahead of the check, so a refused or repeated start shows in the journal too.
    s.journal.Record("start_sdk", {{"initialized", s.initialized}});
    if (!s.initialized || s.started)
        return;
    s.started = true;
    s.stopped = false;
    sdk::Callbacks::Cancel(s.conversion);
    s.conversion = sdk::Callbacks::Post(
            engine::Json::Get(settings(), "conversion_delay", 0.5),
            [] {
                State& st = state();
                st.conversion = 0;
                if (st.stopped)
                    return;
                // Gives null for a null object or one that is no ConversionListener; the outcome
                // is then still journaled, with "heard" false.
                auto* listener = dynamic_cast<ConversionListener*>(st.callbackObject);
                if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
                    st.journal.Record("conversion_failed",
                                      {{"error", "no internet connection"}, {"heard", listener != nullptr}});
                    if (listener)
                        listener->OnConversionDataFail("no internet connection");
                    return;
                }
                // Read on delivery, whereas the delay was read at the start, so a Simulate call in
                // between can still change the attribution.
                const std::string attribution = engine::Json::Get(settings(), "attribution", "Organic");
                const std::string data = nlohmann::json{{"af_status", attribution}}.dump();
                st.journal.Record("conversion_data", {{"af_status", attribution}, {"heard", listener != nullptr}});
                if (listener)
                    listener->OnConversionDataSuccess(data);
            },
            "appsflyer conversion data");
}

void AppsFlyer::SetConsentData(bool hasConsent) {
    state().journal.Record("set_consent_data", {{"hasConsentForDataUsage", hasConsent}, {"hasConsentForAdsPersonalization", hasConsent}});
}

void AppsFlyer::StopSDK(bool isSdkStopped) {
    State& s = state();
    s.journal.Record("stop_sdk", {{"stopped", isSdkStopped}});
    s.stopped = isSdkStopped;
    // Clearing the started flag lets a later StartSDK pass its check and post a new answer.
    // StopSDK(false) just lifts the stop and starts nothing.
    if (isSdkStopped) {
        s.started = false;
        sdk::Callbacks::Cancel(s.conversion);
        s.conversion = 0;
    }
}

void AppsFlyer::SendEvent(const std::string& eventName, const EventValues& eventValues) {
    const State& s = state();
    state().journal.Record(
            "send_event",
            {{"name", eventName}, {"values", Pairs(eventValues)}, {"delivered", s.initialized && !s.stopped}});
}

bool AppsFlyer::isInitialized() {
    return state().initialized;
}
bool AppsFlyer::isStarted() {
    return state().started;
}
bool AppsFlyer::isStopped() {
    return state().stopped;
}

sdk::Journal& AppsFlyer::journal() {
    return state().journal;
}

const nlohmann::json& AppsFlyer::settings() {
    return state().settings.get();
}

void AppsFlyer::Simulate(const nlohmann::json& overrides) {
    state().settings.Simulate(overrides);
}

void AppsFlyer::Reset() {
    State& s = state();
    // Must happen before the handle is zeroed below, or the waiting answer could no longer be
    // cancelled.
    sdk::Callbacks::Cancel(s.conversion);
    s.journal.Reset();
    s.settings.Reset();
    s.initialized = s.started = s.stopped = s.debug = false;
    s.callbackObject = nullptr;
    s.conversion = 0;
    AppsFlyerAdRevenue::Reset();
    AppsFlyerPurchaseConnector::Reset();
}

}  // namespace appsflyer
