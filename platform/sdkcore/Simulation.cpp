#include "platform/sdkcore/Simulation.h"

#include "engine/DataFile.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Paths.h"

namespace sdk {
namespace {
// Built at its first use, so it is ready even for a call made during static initialization; empty
// until SetProfile.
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
    const engine::DataFile::Text file = engine::DataFile::Read(path, engine::DataFile::Kind::Simulation);
    // Tested before the general failure below because having no file is normal and logs nothing.
    if (file.status == engine::DataFile::Text::Status::Missing) return nlohmann::json::object();
    if (!file) {
        engine::Log::Error("simulation settings " + file.error + "; using the defaults");
        return nlohmann::json::object();
    }
    std::string reason;
    auto parsed = engine::Json::Parse(file.text, &reason);
    if (!parsed) {
        engine::Log::Error("simulation settings " + path.string() + ": " + reason + "; using the defaults");
        return nlohmann::json::object();
    }
    // Text such as [1, 2] is valid JSON but has no keys to look settings up by.
    if (!parsed->is_object()) {
        engine::Log::Error("simulation settings " + path.string() + ": not a JSON object; using the defaults");
        return nlohmann::json::object();
    }
    return *parsed;
}

void Simulation::SetProfile(std::string profile) { Profile() = std::move(profile); }
const std::string& Simulation::profile() { return Profile(); }

}  // namespace sdk
