#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

// One designed level: how many arrows stand in the disc and how many are thrown, and how the disc turns.
// Records come only from a loaded level pack and are read, never changed.
struct Level {
    std::string levelIndex;  // the designers' label; no code reads it
    float rotationalSpeed = 0;  // degrees per second; the direction gives the sign
    int initialDot = 0;  // arrows standing in the disc at the start; 0 or less means none
    int playingDot = 0;  // arrows to throw
    int initialDirection = 0;  // 0 clockwise, anything else anticlockwise
    bool isDirectionChange = false;
    float timeAfterDirectionIsChange = 0;  // seconds between reversals
    bool isRotationalSpeedChange = false;
    float timeAfterRotationalSpeedIsChange = 0;  // seconds between speed switches
    float newRotationalSpeed = 0;  // the speed alternating with rotationalSpeed

    // Reads one record of a pack. Every field must be present with its JSON type and fit its C++ type; on the
    // first that does not, answers nothing and says why in problem. Unknown keys are ignored.
    static std::optional<Level> FromJson(const nlohmann::json& record, std::string& problem);
    // Fields in the record's order, as the packs are written.
    nlohmann::ordered_json ToJson() const;

    bool operator==(const Level&) const = default;
};
