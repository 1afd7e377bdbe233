/*
 * Turns a profile name and a JSON object into the settings of the simulated ad exchange. Load
 * picks the profile, ForProfile gives its base values, and With lays the file's keys over a copy
 * of them, so the file wins over the profile and the profile over the defaults. Read checks the
 * type of each value before it is stored, and Append gathers the complaints into one string that
 * Load logs. A bad key or value never stops the rest from being applied.
 */
#include "platform/admediation/SimulationSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "engine/Log.h"
#include "platform/sdkcore/Simulation.h"

namespace admediation {
namespace {

constexpr const char* kName = "admediation";

// Joins messages with "; " so that several faults fit in one log line. A null error means that the
// caller does not want them.
void Append(std::string* error, const std::string& text) {
    if (!error) return;
    if (!error->empty()) *error += "; ";
    *error += text;
}

// Stores value in out only if its type fits T; on false, out keeps what it had. The checks come
// before the conversion because get throws on a mismatched type.
template <class T>
bool Read(const nlohmann::json& value, T& out) {
    // Tested before the integral branch, since bool counts as an integral type too and would
    // otherwise accept numbers.
    if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean()) return false;
    } else if constexpr (std::is_integral_v<T>) {
        // A whole number that fits: a fraction, or a number beyond the field's range, is no code or seed.
        if (value.is_number_unsigned()) {
            // The parser stores non-negative whole numbers as unsigned, so 3000000000 is refused
            // here for an int but accepted for the unsigned seed. Negative ones reach the next
            // branch, where -1 fits a failure code but not the seed.
            if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
        } else if (value.is_number_integer()) {
            if (!std::in_range<T>(value.get<std::int64_t>())) return false;
        } else if (value.is_number_float()) {
            const double d = value.get<double>();
            // A float passes if it holds a whole number: 204.0 is taken as 204, while 204.5 is
            // refused.
            if (d != std::trunc(d) || d < static_cast<double>(std::numeric_limits<T>::min()) ||
                d > static_cast<double>(std::numeric_limits<T>::max()))
                return false;
        } else {
            return false;
        }
    } else if constexpr (std::is_arithmetic_v<T>) {
        if (!value.is_number()) return false;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!value.is_string()) return false;
    } else {
        if (!value.is_array()) return false;
        // One unfit element refuses the whole list, so [204, "x"] leaves the earlier list in place
        // instead of a shortened one.
        for (const auto& item : value) {
            typename T::value_type element{};
            if (!Read(item, element)) return false;
        }
    }
    out = value.get<T>();
    return true;
}

}  // namespace

std::vector<std::string> SimulationSettings::ProfileNames() { return {"fill", "nofill", "offline", "slow", "flaky"}; }

std::optional<SimulationSettings> SimulationSettings::ForProfile(std::string_view profile) {
    SimulationSettings s;
    if (profile == "fill" || profile.empty()) return s;
    if (profile == "nofill") {
        s.fillRate = 0;
        return s;
    }
    if (profile == "offline") {
        s.internet = false;
        return s;
    }
    if (profile == "slow") {
        s.initDelay = 4;
        s.loadLatency = 6;
        return s;
    }
    if (profile == "flaky") {
        s.fillRate = 0.5;
        // The -1 is none of the codes named in ErrorCode, so this profile also exercises the plain
        // failure.
        s.failureCodes = {204, -5001, -1009, -1};
        s.displayFailureRate = 0.25;
        s.loadLatency = 1.5;
        return s;
    }
    return std::nullopt;
}

SimulationSettings SimulationSettings::With(const nlohmann::json& object, std::string* error) const {
    SimulationSettings s = *this;
    if (!object.is_object()) {
        Append(error, "not a JSON object");
        return s;
    }
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& value = it.value();
        bool ok = true;
        if (key == "profile") continue;  // applied by Load
        else if (key == "internet") ok = Read(value, s.internet);
        else if (key == "offlineSeconds") ok = Read(value, s.offlineSeconds);
        else if (key == "initDelay") ok = Read(value, s.initDelay);
        else if (key == "fillRate") ok = Read(value, s.fillRate);
        else if (key == "loadLatency") ok = Read(value, s.loadLatency);
        else if (key == "failureCodes") ok = Read(value, s.failureCodes);
        else if (key == "displayFailureRate") ok = Read(value, s.displayFailureRate);
        else if (key == "displayFailureCode") ok = Read(value, s.displayFailureCode);
        else if (key == "revenues") ok = Read(value, s.revenues);
        else if (key == "networkNames") ok = Read(value, s.networkNames);
        else if (key == "countryCode") ok = Read(value, s.countryCode);
        else if (key == "interstitialLength") ok = Read(value, s.interstitialLength);
        else if (key == "rewardedLength") ok = Read(value, s.rewardedLength);
        else if (key == "closeButtonDelay") ok = Read(value, s.closeButtonDelay);
        else if (key == "bannerRefresh") ok = Read(value, s.bannerRefresh);
        else if (key == "seed") ok = Read(value, s.seed);
        else {
            Append(error, "unknown key \"" + key + "\"");
            continue;
        }
        // The field still holds the value it had in the base settings, as Read did not touch it.
        if (!ok) Append(error, "\"" + key + "\" has the wrong type");
    }
    // Out-of-range numbers are brought into range rather than refused: the simulation still runs.
    s.fillRate = std::clamp(s.fillRate, 0.0, 1.0);
    s.displayFailureRate = std::clamp(s.displayFailureRate, 0.0, 1.0);
    s.loadLatency = std::max(0.0, s.loadLatency);
    s.initDelay = std::max(0.0, s.initDelay);
    // An empty array passes Read, yet these three lists are used in turn and need at least one
    // entry to pick from.
    if (s.failureCodes.empty()) s.failureCodes = {204};
    if (s.networkNames.empty()) s.networkNames = {"Stand-in Exchange"};
    if (s.revenues.empty()) s.revenues = {0};
    return s;
}

SimulationSettings SimulationSettings::Load() {
    const nlohmann::json file = sdk::Simulation::Load(kName);
    std::string profile = sdk::Simulation::profile();
    // A profile named in the file takes precedence over the one sdk::Simulation reports. If the
    // file's JSON is not an object, find yields end() and With reports the problem below.
    if (auto named = file.find("profile"); named != file.end() && named->is_string()) profile = named->get<std::string>();
    std::optional<SimulationSettings> base = ForProfile(profile);
    if (!base) {
        engine::Log::Error("ad simulation: unknown profile \"" + profile + "\"; using \"fill\"");
        base = SimulationSettings{};
    }
    std::string error;
    // With "profile": "slow" and "loadLatency": 2 in the file, the result has an initDelay of 4
    // from the profile and a loadLatency of 2 from the file.
    SimulationSettings settings = base->With(file, &error);
    if (!error.empty())
        engine::Log::Error("ad simulation settings " + sdk::Simulation::File(kName).string() + ": " + error);
    return settings;
}

}  // namespace admediation
