/*
 * Writes analytics calls as entries of one journal, with enumerated values turned into names. Most
 * calls build a JSON object and pass it to Record, which marks it as queued until initialisation
 * has finished. Initialize posts a callback that moves the shared State to ready after a delay;
 * events do not wait for it and are journaled at once. Reset cancels that callback and takes the
 * State back to its start.
 */
#include "platform/gameanalytics/GameAnalytics.h"

#include <array>

#include "engine/Json.h"
#include "platform/sdkcore/Callbacks.h"
#include "platform/sdkcore/SimulationSettings.h"

namespace gameanalytics {
namespace {

// The two flags give three phases: both false before Initialize, initializing while the callback
// is pending, initialized after it ran. They are never true together. The callback's id is kept so
// that Reset can cancel it.
struct State {
    sdk::Journal journal{"gameanalytics"};
    sdk::SimulationSettings settings{"gameanalytics"};
    bool initializing = false;
    bool initialized = false;
    sdk::Callbacks::Id readyCallback = 0;
};

// Built at the first call, so code that runs during another file's static initialisation still
// finds it constructed.
State& state() {
    static State s;
    return s;
}

const nlohmann::json& Settings() {
    return state().settings.get();
}

// The enumerator's number is the index, so a names array must follow its enum's order: FailedShow
// is 3 and finds names[3]. A number past the end, such as 9 with seven names, answers "Undefined",
// and so does a negative one, which the cast turns into a huge index.
template <std::size_t N, class E>
std::string_view NameIn(const std::array<std::string_view, N>& names, E value) {
    const auto index = static_cast<std::size_t>(value);
    return index < N ? names[index] : "Undefined";
}

// The fields must be a JSON object, as the mark is added by key. There is no "queued": false: a
// missing key means the event came after initialisation.
void Record(std::string_view call, nlohmann::json fields) {
    if (!state().initialized)
        fields["queued"] = true;
    state().journal.Record(call, std::move(fields));
}

}  // namespace

// A new enumerator needs its name at the same position in the array, here and in the overloads
// below; one added at the end without a name would be journaled as "Undefined".
std::string_view Name(GAAdAction value) {
    static constexpr std::array<std::string_view, 7> names = {"Undefined",      "Clicked", "Show",  "FailedShow",
                                                              "RewardReceived", "Request", "Loaded"};
    return NameIn(names, value);
}
std::string_view Name(GAAdType value) {
    static constexpr std::array<std::string_view, 7> names = {"Undefined",    "Video",     "RewardedVideo", "Playable",
                                                              "Interstitial", "OfferWall", "Banner"};
    return NameIn(names, value);
}
std::string_view Name(GAAdError value) {
    static constexpr std::array<std::string_view, 7> names = {
            "Undefined", "Unknown", "Offline", "NoFill", "InternalError", "InvalidRequest", "UnableToPrecache"};
    return NameIn(names, value);
}
std::string_view Name(GAProgressionStatus value) {
    static constexpr std::array<std::string_view, 4> names = {"Undefined", "Start", "Complete", "Fail"};
    return NameIn(names, value);
}
std::string_view Name(GAResourceFlowType value) {
    static constexpr std::array<std::string_view, 3> names = {"Undefined", "Source", "Sink"};
    return NameIn(names, value);
}

void GameAnalytics::Initialize() {
    State& s = state();
    // Written before the early return, so a repeated call leaves an entry too, with "again" true.
    // It bypasses Record and therefore never carries the queued mark.
    s.journal.Record("initialize", {{"again", s.initializing || s.initialized}});
    if (s.initializing || s.initialized)
        return;
    s.initializing = true;
    // The delay is read once, here; settings changed while the callback is pending do not move it.
    s.readyCallback = sdk::Callbacks::Post(
            engine::Json::Get(Settings(), "init_delay", 0.1),
            [] {
                state().initializing = false;
                state().initialized = true;
                state().journal.Record("initialized");
            },
            "gameanalytics initialisation");
}

bool GameAnalytics::IsInitialized() {
    return state().initialized;
}

void GameAnalytics::SetUserConsent(bool consent) { Record("set_user_consent", {{"consent", consent}}); }

// Leaves the initialized flag alone, so events after the end of a session are not marked as
// queued.
void GameAnalytics::EndSession() {
    Record("end_session", nlohmann::json::object());
}

void GameAnalytics::NewAdEvent(GAAdAction action, GAAdType adType, const std::string& adSdkName,
                               const std::string& adPlacement) {
    Record("ad_event", {{"action", Name(action)},
                        {"ad_type", Name(adType)},
                        {"ad_sdk_name", adSdkName},
                        {"placement", sdk::Secret(adPlacement)}});
}

// Shares the entry name "ad_event" with the overload above; the "no_ad_reason" key tells them
// apart, and it is written even when the reason is Undefined.
void GameAnalytics::NewAdEvent(GAAdAction action, GAAdType adType, const std::string& adSdkName,
                               const std::string& adPlacement, GAAdError noAdReason) {
    Record("ad_event", {{"action", Name(action)},
                        {"ad_type", Name(adType)},
                        {"ad_sdk_name", adSdkName},
                        {"placement", sdk::Secret(adPlacement)},
                        {"no_ad_reason", Name(noAdReason)}});
}

void GameAnalytics::NewResourceEvent(GAResourceFlowType flowType, const std::string& currency, float amount,
                                     const std::string& itemType, const std::string& itemId) {
    Record("resource_event", {{"flow_type", Name(flowType)},
                              {"currency", currency},
                              {"amount", amount},
                              {"item_type", itemType},
                              {"item_id", sdk::Secret(itemId)}});
}

// The amount stays a whole number: a price of 1.99 in a currency with hundredths is passed and
// journaled as 199.
void GameAnalytics::NewBusinessEventGooglePlay(const std::string& currency, int amount, const std::string& itemType,
                                               const std::string& itemId, const std::string& cartType,
                                               const std::string& receipt, const std::string& signature) {
    Record("business_event", {{"currency", currency},
                              {"amount", amount},
                              {"item_type", itemType},
                              {"item_id", itemId},
                              {"cart_type", cartType},
                              {"receipt", receipt},
                              {"signature", signature}});
}

void GameAnalytics::NewProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                                        const std::optional<std::string>& progression02,
                                        const std::optional<std::string>& progression03,
                                        const std::optional<nlohmann::json>& customFields, bool mergeFields) {
    nlohmann::json fields = {{"status", Name(status)}, {"progression01", progression01}, {"merge_fields", mergeFields}};
    // A missing part leaves its key out, while an empty string that was passed is written as one.
    // Each part is tested alone, so the third can appear without the second.
    if (progression02)
        fields["progression02"] = *progression02;
    if (progression03)
        fields["progression03"] = *progression03;
    // Kept under a key of their own, so that a custom field named "status" cannot overwrite the
    // event's. mergeFields is only recorded and does not change this nesting.
    if (customFields)
        fields["custom_fields"] = *customFields;
    Record("progression_event", std::move(fields));
}

void GameAnalytics::NewDesignEvent(const std::string& eventId) {
    Record("design_event", {{"event_id", eventId}});
}

// A value of 0 is still written, unlike in the overload without one. JSON numbers are doubles
// here, so 0.1f appears as 0.10000000149011612.
void GameAnalytics::NewDesignEvent(const std::string& eventId, float value) {
    Record("design_event", {{"event_id", eventId}, {"value", value}});
}

sdk::Journal& GameAnalytics::journal() {
    return state().journal;
}

// To change the initialisation delay this has to come before Initialize, which reads it.
void GameAnalytics::Simulate(const nlohmann::json& overrides) {
    state().settings.Simulate(overrides);
}

void GameAnalytics::Reset() {
    State& s = state();
    // Cancelled before the flags are cleared: a callback left pending would later report the SDK
    // as initialized although nobody had called Initialize again.
    sdk::Callbacks::Cancel(s.readyCallback);
    s.settings.Reset();
    s.initializing = false;
    s.initialized = false;
    s.readyCallback = 0;
    s.journal.Reset();
}

}  // namespace gameanalytics
