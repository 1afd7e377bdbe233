/*
 * Simulates a remote configuration service around one static state that holds default, fetched and
 * active values. A fetch that is not answered from the cache ends in Finish, which replaces only
 * the fetched values; activation then copies them over the active ones, so a fetch alone changes
 * no lookup. Lookups try the active values first and the defaults second. Tasks complete in
 * callbacks that run after the asking call has returned. Fetched and active values are written to
 * a JSON file after a successful fetch or an activation that changed something, and are read back
 * when the state is first used.
 */
#include "platform/firebase/FirebaseRemoteConfig.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>

#include "engine/Application.h"
#include "engine/DataFile.h"
#include "engine/Engine.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "platform/firebase/FirebaseApp.h"
#include "platform/firebase/RemoteSource.h"
#include "platform/sdkcore/Address.h"
#include "platform/sdkcore/Answers.h"
#include "platform/sdkcore/Callbacks.h"

namespace firebase {
namespace {

constexpr const char* kSettingsResource = "FirebaseSettings";
constexpr const char* kDefaultSource = "FirebaseRemoteConfig.json";

struct State {
    FirebaseRemoteConfig::Values defaults;
    FirebaseRemoteConfig::Values fetched;  // waiting for activation
    FirebaseRemoteConfig::Values active;
    // Kept apart from an empty map: a fetch may succeed with no values at all, and activating that
    // result empties the active ones.
    bool hasFetched = false;
    ConfigInfo info;
    // Seconds that tests add to the wall clock in Now(); not part of the kept file.
    double clockOffset = 0;
    bool loaded = false;  // what the last run kept has been read
};

void Load(State& s);

// The bare state, without reading the file. Reset() uses it so that clearing does not load first;
// other code goes through state().
State& Held() {
    static State s;
    return s;
}

State& state() {
    State& s = Held();
    if (!s.loaded) Load(s);
    return s;
}

// The device's copy, as the real service keeps one in the application's files: the values last fetched and
// those active, and when they were fetched, so that the next start begins with them and the fetch interval
// spans launches.

nlohmann::json ToJson(const FirebaseRemoteConfig::Values& values) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : values) object[key] = value;
    return object;
}

// A null pointer or a value that is not an object gives an empty map, so a file without "active"
// simply starts with no active values.
FirebaseRemoteConfig::Values FromJson(const nlohmann::json* object) {
    FirebaseRemoteConfig::Values values;
    if (object && object->is_object())
        for (auto it = object->begin(); it != object->end(); ++it) values[it.key()] = it.value();
    return values;
}

void Load(State& s) {
    // Set before the reading, so that a failed read is not tried again, with its warning, on each
    // later access.
    s.loaded = true;
    const std::filesystem::path file = FirebaseRemoteConfig::KeptFile();
    const engine::DataFile::Text stored = engine::DataFile::Read(file, engine::DataFile::Kind::RemoteSource);
    // Normal on a first start, so it passes without the warning that other read errors get.
    if (stored.status == engine::DataFile::Text::Status::Missing) return;
    if (!stored) {
        engine::Log::Warning("Firebase Remote Config: " + stored.error + "; starting without the kept values");
        return;
    }
    std::string reason;
    const auto parsed = engine::Json::Parse(stored.text, &reason);
    const nlohmann::json* fetchTime = parsed && parsed->is_object() ? engine::Json::Field(*parsed, "fetchTime") : nullptr;
    // The whole file is judged before any map is filled, so a "fetchTime" of the wrong kind leaves
    // the state empty and not half loaded. A missing "fetchTime" is accepted.
    if (!parsed || !parsed->is_object() || (fetchTime && !fetchTime->is_number())) {
        engine::Log::Warning("Firebase Remote Config: " + file.string() + " cannot be read (" +
                             (parsed ? std::string("not the kept values") : reason) +
                             "); starting without the kept values");
        return;
    }
    s.active = FromJson(engine::Json::Field(*parsed, "active"));
    // Without a "fetched" object hasFetched stays false, so the time is ignored too and the next
    // fetch cannot be answered from the cache.
    if (const nlohmann::json* fetched = engine::Json::Field(*parsed, "fetched"); fetched && fetched->is_object()) {
        s.fetched = FromJson(fetched);
        s.hasFetched = true;
        if (fetchTime) s.info.fetchTime = fetchTime->get<double>();
    }
}

// Defaults are left out, so the game has to set them again on each start. A failed write only
// warns; the values in memory stay in use.
void Store(const State& s) {
    nlohmann::json kept = {{"active", ToJson(s.active)}};
    if (s.hasFetched) {
        kept["fetched"] = ToJson(s.fetched);
        kept["fetchTime"] = s.info.fetchTime;
    }
    std::string error;
    if (!engine::DataFile::Write(FirebaseRemoteConfig::KeptFile(), engine::Json::ToJson(kept) + "\n", &error))
        engine::Log::Warning("Firebase Remote Config: the fetched values are not kept for the next start: " + error);
}

sdk::Journal& journal() {
    return FirebaseApp::journal();
}

// Where fetched values come from, as a path the worker can open or an address.
std::string SourceLocation() {
    // The simulation setting wins over the settings resource, which wins over the built-in file
    // name. An address or absolute path is then used as it is, and a relative name is looked up
    // among the resources.
    std::string source = engine::Json::Get(FirebaseApp::settings(), "remote_source", "");
    if (source.empty()) {
        engine::JsonAsset asset = engine::Resources::LoadJson(kSettingsResource);
        source = asset ? engine::Json::Get(*asset, "remoteConfigSource", kDefaultSource) : kDefaultSource;
    }
    if (RemoteSource::IsAddress(source) || std::filesystem::path(source).is_absolute())
        return source;
    if (auto found = engine::Resources::Find(source))
        return found->string();
    // A name that was not found still becomes a path under the resource root, so the fetch has a
    // location to try and to name in its error.
    return (engine::Resources::Root() / source).string();
}

struct Outcome {
    LastFetchStatus status = LastFetchStatus::Failure;
    FirebaseRemoteConfig::Values values;
    std::string error;
};

// The outcome starts as a failure and turns into a success only when the text holds a JSON object;
// otherwise the error says which source was at fault and why.
Outcome Parse(const std::string& where, const std::string& text) {
    Outcome outcome;
    std::string reason;
    if (auto values = FirebaseRemoteConfig::ParseValues(text, &reason)) {
        outcome.values = std::move(*values);
        outcome.status = LastFetchStatus::Success;
    } else {
        outcome.error = where + ": " + reason;
    }
    return outcome;
}

// Updates the state and the journal before it completes the task, so whoever waits on the task
// finds both up to date. A failure leaves earlier fetched values and their time in place, so they
// can still be activated.
void Finish(Outcome outcome, engine::TaskCompletionSource<> done) {
    State& s = state();
    s.info.lastFetchStatus = outcome.status;
    nlohmann::json entry = {{"status", outcome.status == LastFetchStatus::Success   ? "success"
                                       : outcome.status == LastFetchStatus::Failure ? "failure"
                                                                                    : "pending"}};
    if (outcome.status == LastFetchStatus::Success) {
        s.fetched = std::move(outcome.values);
        s.hasFetched = true;
        // Has to precede Store, which writes this time to the file.
        s.info.fetchTime = FirebaseRemoteConfig::Now();
        entry["keys"] = s.fetched.size();
        Store(s);
    } else if (outcome.status == LastFetchStatus::Failure) {
        s.info.lastFetchFailureReason = FetchFailureReason::Error;
        if (!outcome.error.empty()) {
            engine::Log::Warning("Firebase Remote Config fetch failed: " + outcome.error);
            entry["error"] = outcome.error;
        }
    }
    journal().Record("fetched", std::move(entry));
    done.SetResult();
}

// The worker's answer reaches the game `delay` seconds after the fetch was asked for (Answers.h): on that
// very frame in a replayable run, however long the request or the file took.
void Await(std::shared_ptr<RemoteSource> reader, std::string where, double delay, double timeout,
           engine::TaskCompletionSource<> done) {
    // Past its own time-out (bounded here too) the worker has surely answered.
    const double patience = std::isfinite(timeout) ? std::clamp(timeout, 0.0, 600.0) + 30 : 630;
    // With the default time-out of 10 seconds the patience is 40. Both lambdas share ownership of
    // the reader, which keeps it alive until its answer has been handled.
    sdk::Answers::Hand(
            delay, [reader] { return reader->done(); },
            [reader, where, done](bool answered) mutable {
                if (!answered) {
                    Finish({LastFetchStatus::Failure, {}, where + ": no answer"}, done);
                    return;
                }
                const RemoteSource::Result& result = reader->result();
                Finish(result.ok ? Parse(where, result.body)
                                 : Outcome{LastFetchStatus::Failure, {}, where + ": " + result.error},
                       done);
            },
            "firebase remote config fetch", patience);
}

}  // namespace

double FirebaseRemoteConfig::FetchTimeout(const nlohmann::json& settings) {
    constexpr double kDefault = 10.0;
    constexpr double kMaxFetchTimeout = 120.0;
    const nlohmann::json* value = engine::Json::Field(settings, "fetch_timeout");
    if (!value) return kDefault;
    // A value of the wrong kind becomes -1, which lies outside the range, so the one check below
    // covers both mistakes.
    const double seconds = value->is_number() ? value->get<double>() : -1;
    // Written as a negated range test so that NaN, which fails both comparisons, is refused as
    // well. Both bounds are accepted.
    if (!(seconds >= 0.1 && seconds <= kMaxFetchTimeout)) {
        engine::Log::Error("firebase simulation settings: \"fetch_timeout\" must be a number of seconds from 0.1 to " +
                           std::to_string(static_cast<int>(kMaxFetchTimeout)) + ", not " + value->dump() + "; it stays " +
                           std::to_string(static_cast<int>(kDefault)));
        return kDefault;
    }
    return seconds;
}

// Converts by the kind of the stored value; null, arrays and objects fall through to 0.
std::int64_t ConfigValue::LongValue() const {
    if (value_.is_number_integer()) {
        // is_number_integer holds for signed and unsigned storage alike. nlohmann's parser stores
        // 42 as unsigned and -42 as signed, so each is read as the type it has.
        if (value_.is_number_unsigned())
            return static_cast<std::int64_t>(value_.get<std::uint64_t>());
        return value_.get<std::int64_t>();
    }
    if (value_.is_number_float()) {
        const double d = value_.get<double>();
        if (!std::isfinite(d))
            return 0;
        // Casting a double outside the target's range is undefined behaviour, so such values are
        // clamped. The literal is 2^63, one more than the largest 64-bit integer, hence the test
        // with "equal" included.
        if (d >= 9.2233720368547758e18)
            return std::numeric_limits<std::int64_t>::max();
        if (d <= -9.2233720368547758e18)
            return std::numeric_limits<std::int64_t>::min();
        // Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<std::int64_t>(d);
    }
    if (value_.is_boolean())
        return value_.get<bool>() ? 1 : 0;
    if (value_.is_string()) {
        const std::string& text = value_.get_ref<const std::string&>();
        try {
            std::size_t used = 0;
            const long long parsed = std::stoll(text, &used);
            // The whole text has to be the number: "12" gives 12, while "12abc" stops after two
            // characters and gives 0.
            return used == text.size() ? parsed : 0;
        } catch (const std::exception&) {
            // stoll throws when there are no digits, as in an empty text, and when the number does
            // not fit; both read as 0.
            return 0;
        }
    }
    return 0;
}

// Strings come back without the quotes that dump would add. Other kinds give their JSON text, so
// the boolean true becomes "true".
std::string ConfigValue::StringValue() const {
    if (value_.is_string())
        return value_.get<std::string>();
    if (value_.is_null())
        return "";
    return value_.dump();
}

engine::Task<> FirebaseRemoteConfig::SetDefaultsAsync(const Values& defaults) {
    nlohmann::json keys = nlohmann::json::array();
    for (const auto& [key, value] : defaults)
        keys.push_back(key);
    journal().Record("set_defaults", {{"keys", keys}});
    engine::TaskCompletionSource<> done;
    // The callback holds its own copy of the defaults, as the caller's map may be gone when it
    // runs.
    sdk::Callbacks::Post(
            0.05,
            [defaults, done, keys]() mutable {
                // Replaces the earlier defaults as a whole, without merging; until this runs,
                // lookups still see the old ones.
                state().defaults = defaults;
                journal().Record("defaults_set", {{"keys", keys}});
                done.SetResult();
            },
            "firebase remote config defaults");
    return done.task();
}

engine::Task<> FirebaseRemoteConfig::FetchAsync(double cacheExpirationSeconds) {
    State& s = state();
    const nlohmann::json& settings = FirebaseApp::settings();
    const double delay = engine::Json::Get(settings, "fetch_delay", 0.2);
    const std::string forced = engine::Json::Get(settings, "fetch", "");
    engine::TaskCompletionSource<> done;

    // Values fetched at 1000 with an expiration of 3600 are reused at 4599, where their age is
    // 3599, but not at 4600, because the age must be less than the expiration.
    const bool cached = s.hasFetched && s.info.fetchTime >= 0 && Now() - s.info.fetchTime < cacheExpirationSeconds;
    if (cached) {
        journal().Record("fetch", {{"cache_expiration", cacheExpirationSeconds}, {"network", false}});
        // Even a cached answer is posted, so callers meet the same order of events as with a real
        // fetch.
        sdk::Callbacks::Post(
                0,
                [done]() mutable {
                    state().info.lastFetchStatus = LastFetchStatus::Success;
                    journal().Record("fetched", {{"status", "success"}, {"cached", true}});
                    done.SetResult();
                },
                "firebase remote config fetch");
        return done.task();
    }

    const bool online = engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
    journal().Record("fetch", {{"cache_expiration", cacheExpirationSeconds}, {"network", online}});
    // Captures by reference because it is called only within this function; the posted lambda owns
    // its outcome and its handle on the task.
    auto answerLater = [&](Outcome outcome) {
        sdk::Callbacks::Post(
                delay, [outcome = std::move(outcome), done]() mutable { Finish(std::move(outcome), done); },
                "firebase remote config fetch");
    };
    // The order decides: a missing connection comes before a forced outcome, and a forced outcome
    // before the simulated values.
    if (!online) {
        answerLater({LastFetchStatus::Failure, {}, "no internet connection"});
    } else if (forced == "failure") {
        answerLater({LastFetchStatus::Failure, {}, "the simulated server refused"});
    } else if (forced == "pending") {
        // The task still completes after the delay; only the status tells that the fetch is
        // pending.
        answerLater({LastFetchStatus::Pending, {}, ""});
    } else if (const nlohmann::json* values = engine::Json::Field(settings, "remote_values")) {
        // Turned into text and parsed again so that simulated values pass the same check as a
        // fetched body; anything but an object becomes a failure.
        answerLater(Parse("simulated remote_values", values->dump()));
    } else {
        const std::string where = SourceLocation();
        // Lines and journal entries name the source without its credentials or query.
        const double timeout = FirebaseRemoteConfig::FetchTimeout(settings);
        Await(RemoteSource::Start(where, timeout), sdk::MaskedAddress(where), delay, timeout, done);
    }
    return done.task();
}

engine::Task<bool> FirebaseRemoteConfig::ActivateAsync() {
    journal().Record("activate");
    engine::TaskCompletionSource<bool> done;
    sdk::Callbacks::Post(
            0,
            [done]() mutable {
                State& s = state();
                // Compared before the copy, since afterwards the two maps would be equal. It runs
                // in the callback, so a fetch that finished in the meantime counts; activating
                // twice in a row gives true at most once unless a new fetch comes between.
                const bool changed = s.hasFetched && s.fetched != s.active;
                if (s.hasFetched)
                    s.active = s.fetched;
                if (changed) Store(s);
                journal().Record("activated", {{"changed", changed}, {"keys", s.active.size()}});
                done.SetResult(changed);
            },
            "firebase remote config activation");
    return done.task();
}

// Top-level keys become the entries; a nested object stays one JSON value under its key. The error
// text is written only on failure, and a null pointer skips it.
std::optional<FirebaseRemoteConfig::Values> FirebaseRemoteConfig::ParseValues(std::string_view text,
                                                                              std::string* error) {
    std::string reason;
    auto parsed = engine::Json::Parse(text, &reason);
    if (!parsed || !parsed->is_object()) {
        if (error)
            *error = parsed ? "not a JSON object of values" : reason;
        return std::nullopt;
    }
    Values values;
    for (auto it = parsed->begin(); it != parsed->end(); ++it)
        values[it.key()] = it.value();
    return values;
}

// Refers to the live state, so what a held reference shows changes with later fetches.
const ConfigInfo& FirebaseRemoteConfig::info() {
    return state().info;
}

// An active null still hides the default of the same key, because only the key's presence is
// tested.
ConfigValue FirebaseRemoteConfig::GetValue(const std::string& key) {
    const State& s = state();
    if (auto it = s.active.find(key); it != s.active.end())
        return ConfigValue(it->second, ValueSource::RemoteValue);
    if (auto it = s.defaults.find(key); it != s.defaults.end())
        return ConfigValue(it->second, ValueSource::DefaultValue);
    return ConfigValue();
}

// The set drops keys present in both maps and sorts the rest. Values fetched but not yet activated
// do not add keys.
std::vector<std::string> FirebaseRemoteConfig::Keys() {
    const State& s = state();
    std::set<std::string> keys;
    for (const auto& entry : s.defaults)
        keys.insert(entry.first);
    for (const auto& entry : s.active)
        keys.insert(entry.first);
    return {keys.begin(), keys.end()};
}

std::filesystem::path FirebaseRemoteConfig::KeptFile() {
    return engine::DataDirectory() / "firebase" / "remote-config.json";
}

// Uses the wall clock because the fetch time is compared across launches.
double FirebaseRemoteConfig::Now() {
    const std::chrono::duration<double> since = engine::WallClock::Now().time_since_epoch();
    return since.count() + state().clockOffset;
}

void FirebaseRemoteConfig::AdvanceClockForTesting(double seconds) {
    state().clockOffset += seconds;
}

void FirebaseRemoteConfig::Reset() {
    // Also clears the loaded flag, so the next access reads the kept file again; the file itself
    // is not removed here.
    Held() = State{};
}

}  // namespace firebase
