#pragma once

// One stand-in's simulation settings as it uses them: read from its file (Simulation::Load) at first use, with
// what a test merged over them (Simulate) on top.

#include <string>

#include <nlohmann/json.hpp>

namespace sdk {

class SimulationSettings {
  public:
    explicit SimulationSettings(std::string name) : name_(std::move(name)) {}

    const nlohmann::json& get();
    // Merges `overrides` (a JSON merge patch: null removes a key) over the settings.
    void Simulate(const nlohmann::json& overrides);
    // Forgets everything; the file is read again at next use.
    void Reset();

  private:
    std::string name_;
    bool loaded_ = false;
    nlohmann::json settings_ = nlohmann::json::object();
};

}  // namespace sdk
