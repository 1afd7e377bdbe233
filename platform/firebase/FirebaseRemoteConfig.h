#pragma once

// Stand-in for Firebase Remote Config's default instance: defaults, a fetch kept for a cache expiration,
// activation, typed reads. The fetched and the active values, with the time of the fetch, are kept on the
// device (<data dir>/firebase/remote-config.json), so that a start begins with what the last one had and a
// fetch within the cache expiration of one in an earlier run makes no request. Each asynchronous operation answers on a later frame. A fetch reads the source
// named by the simulation (FirebaseApp.h) on a worker thread; the values it brings wait for ActivateAsync.
// Journal entries: "set_defaults" (call) and "defaults_set" (applied), "fetch" (call, "network": whether a
// request is made), "fetched" (outcome), "activate".

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Routine.h"

namespace firebase {

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };
enum class ValueSource { StaticValue, DefaultValue, RemoteValue };

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    double fetchTime = -1;  // Now() at the last successful fetch, kept across runs; -1 before any
};

class ConfigValue {
  public:
    ConfigValue() = default;
    ConfigValue(nlohmann::json value, ValueSource source) : value_(std::move(value)), source_(source) {}

    ValueSource source() const { return source_; }
    // Whole numbers as they are; a fraction truncated toward zero; text read as a whole number (0 when it is
    // none); true 1, false 0; nothing 0.
    std::int64_t LongValue() const;
    std::string StringValue() const;

  private:
    nlohmann::json value_;
    ValueSource source_ = ValueSource::StaticValue;
};

class FirebaseRemoteConfig {
  public:
    using Values = std::map<std::string, nlohmann::json>;

    static engine::Task<> SetDefaultsAsync(const Values& defaults);
    // Reuses the values of a successful fetch less than `cacheExpirationSeconds` old without a request.
    static engine::Task<> FetchAsync(double cacheExpirationSeconds);
    // Answers whether the fetched values changed what is active.
    static engine::Task<bool> ActivateAsync();

    // The values of a fetched text: a JSON object of key to value. Nothing, with the reason in *error, for
    // anything else.
    static std::optional<Values> ParseValues(std::string_view text, std::string* error);
    // Seconds an http(s) fetch may take, from the simulation settings' "fetch_timeout": 0.1 to 120, else the
    // default 10 with an error line (0, a negative or a huge number would mean no time-out at all).
    static double FetchTimeout(const nlohmann::json& settings);

    static const ConfigInfo& info();
    static ConfigValue GetValue(const std::string& key);
    // Every key with a default or an active value, in order.
    static std::vector<std::string> Keys();

    // The clock of the fetch cache: the wall clock's seconds since the epoch (engine::WallClock), plus what
    // tests added.
    static double Now();
    static void AdvanceClockForTesting(double seconds);
    // Where the device keeps the fetched and active values.
    static std::filesystem::path KeptFile();
    // Forgets everything held in memory; the next use reads what the device keeps (the next start).
    static void Reset();
};

}  // namespace firebase
