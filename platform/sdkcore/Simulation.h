#pragma once

// The settings that steer a stand-in's simulation (fill, latency, failures, answers...). A stand-in reads its
// own object from <data dir>/simulation/<name>.json when it starts; tests set values in code instead. A file
// that is missing means the defaults; a file that cannot be read or parsed is named in one error line and the
// defaults hold.
//
// `gyrelance --ads PROFILE` and similar options pick a named profile: SetProfile(name) before the stand-ins
// start, and each stand-in maps the profile name to its own settings.

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sdk {

class Simulation {
public:
    // The object in <data dir>/simulation/<name>.json, or an empty object.
    static nlohmann::json Load(std::string_view name);
    static std::filesystem::path File(std::string_view name);

    static void SetProfile(std::string profile);
    static const std::string& profile();
};

}  // namespace sdk
