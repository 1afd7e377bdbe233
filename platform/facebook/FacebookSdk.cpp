/*
 * Plays out an initialisation that finishes later: Init marks it as under way and posts a
 * completion, which sets the initialized flag, journals it and calls the caller back. Init reads
 * the settings, so overrides given to Simulate must come before it. ActivateApp is journaled at
 * any time, with the flag's current value.
 */
#include "platform/facebook/FacebookSdk.h"

#include "engine/Json.h"
#include "platform/sdkcore/Callbacks.h"
#include "platform/sdkcore/SimulationSettings.h"

namespace facebook {
namespace {

struct State {
    sdk::Journal journal{"facebook"};
    sdk::SimulationSettings settings{"facebook"};
    bool initializing = false;
    bool initialized = false;
    // The posted completion, kept so that Reset can cancel it; 0 when none is waiting.
    sdk::Callbacks::Id pending = 0;
};

State& state() {
    static State s;
    return s;
}

const nlohmann::json& Settings() {
    return state().settings.get();
}

}  // namespace

bool FacebookSdk::IsInitialized() {
    return state().initialized;
}

void FacebookSdk::Init(InitCallback onInitComplete, HideCallback onHideUnity) {
    State& s = state();
    s.journal.Record("init", {{"again", s.initializing || s.initialized}});
    // A repeated Init is journaled but its callback is dropped, so only the first caller is told.
    if (s.initializing || s.initialized)
        return;
    s.initializing = true;
    // With "initializes" false the start stays under way for good: no callback comes, and later
    // calls return early until Reset.
    if (!engine::Json::Get(Settings(), "initializes", true))
        return;
    (void)onHideUnity;  // the stand-in never hides the game
    s.pending = sdk::Callbacks::Post(
            engine::Json::Get(Settings(), "init_delay", 0.3),
            [onInitComplete = std::move(onInitComplete)] {
                State& st = state();
                // The state is complete before the caller's callback runs, so IsInitialized is
                // already true inside it.
                st.pending = 0;
                st.initializing = false;
                st.initialized = true;
                st.journal.Record("initialized");
                if (onInitComplete)
                    onInitComplete();
            },
            "facebook initialisation");
}

void FacebookSdk::ActivateApp() {
    state().journal.Record("activate_app", {{"initialized", state().initialized}});
}

sdk::Journal& FacebookSdk::journal() {
    return state().journal;
}

void FacebookSdk::Simulate(const nlohmann::json& overrides) {
    state().settings.Simulate(overrides);
}

void FacebookSdk::Reset() {
    State& s = state();
    // Without this, a completion from before the reset could still set initialized afterwards.
    sdk::Callbacks::Cancel(s.pending);
    s.settings.Reset();
    s.initializing = s.initialized = false;
    s.pending = 0;
    s.journal.Reset();
}

}  // namespace facebook
