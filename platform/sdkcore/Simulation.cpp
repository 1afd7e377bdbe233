#include "platform/sdkcore/Simulation.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Paths.h"

namespace sdk {
namespace {
// A function-local static is built at first use, so a call made during another file's static
// initialisation finds a ready string.
std::string& Profile() {
    static std::string p;
    return p;
}
}  // namespace

std::filesystem::path Simulation::File(std::string_view name) {
    return engine::DataDirectory() / "simulation" / (std::string(name) + ".json");
}

nlohmann::json Simulation::Load(std::string_view name) {
    const std::filesystem::path path = File(name);
    std::error_code error;
    // With the error_code overload a failing lookup does not throw; it counts as missing and gives
    // no log line.
    if (!std::filesystem::exists(path, error)) return nlohmann::json::object();
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // Inserting a buffer that yields no characters sets failbit, so an empty file ends here too.
    if (!in || !(text << in.rdbuf())) {
        engine::Log::Error("simulation settings " + path.string() + ": cannot be read; using the defaults");
        return nlohmann::json::object();
    }
    std::string reason;
    auto parsed = engine::Json::Parse(text.str(), &reason);
    if (!parsed) {
        engine::Log::Error("simulation settings " + path.string() + ": " + reason + "; using the defaults");
        return nlohmann::json::object();
    }
    if (!parsed->is_object()) {
        engine::Log::Error("simulation settings " + path.string() + ": not a JSON object; using the defaults");
        return nlohmann::json::object();
    }
    return *parsed;
}

void Simulation::SetProfile(std::string profile) { Profile() = std::move(profile); }
const std::string& Simulation::profile() { return Profile(); }

}  // namespace sdk
