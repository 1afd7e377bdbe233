#include "platform/sdkcore/SimulationSettings.h"

#include "platform/sdkcore/Simulation.h"

namespace sdk {

const nlohmann::json& SimulationSettings::get() {
    if (!loaded_) {
        settings_ = Simulation::Load(name_);
        loaded_ = true;
    }
    return settings_;
}

void SimulationSettings::Simulate(const nlohmann::json& overrides) {
    get();  // so that a null in the overrides removes the file's key too
    settings_.merge_patch(overrides);
}

void SimulationSettings::Reset() {
    loaded_ = false;
    settings_ = nlohmann::json::object();
}

}  // namespace sdk
