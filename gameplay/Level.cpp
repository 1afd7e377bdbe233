/*
 * Turns one JSON record into a Level and back. FromJson passes each field through ReadField, which
 * checks the JSON kind, converts the value and words the problem when either fails. ToJson writes
 * the same ten keys that FromJson requires, so a key added to one belongs in the other too.
 */
#include "gameplay/Level.h"

#include "engine/Json.h"

#include <cmath>
#include <limits>

namespace {

using engine::Json;

// A value as an error line shows it: short, so that a stray object does not flood the log.
std::string Shown(const Json::Value& value) {
    std::string text = Json::ToJson(value);
    // A text of 41 characters or more becomes its first 37 and three dots, 40 in all.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

// Takes the field into out, or says in problem why it cannot: missing, of another kind, or not fitting the
// record's type (a fraction or an out-of-range number for an int, a number beyond a float).
template <class T>
bool ReadField(const Json::Value& record, const char* key, T& out, std::string& problem) {
    const Json::Value* value = Json::Field(record, key);
    if (!value) {
        problem = std::string(key) + " is missing";
        return false;
    }
    const auto wrongKind = [&](const char* kind) {
        problem = std::string(key) + " is " + Shown(*value) + ", not " + kind;
        return false;
    };
    // The kind is settled before any conversion, so true is refused for a number field and 1 for a
    // bool field.
    if constexpr (std::is_same_v<T, std::string>) {
        if (!value->is_string()) return wrongKind("a string");
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!value->is_boolean()) return wrongKind("true or false");
    } else {
        if (!value->is_number()) return wrongKind("a number");
        if constexpr (std::is_floating_point_v<T>) {
            // Measured as a double, because a number such as 1e39 is finite there yet beyond the
            // largest float, about 3.4e38.
            const double v = value->get<double>();
            if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<T>::max()) {
                problem = std::string(key) + " is " + Shown(*value) + ", out of range";
                return false;
            }
        }
    }
    // The kind is right by now, which is why the message below speaks only of whole numbers and
    // range: an int field holding 2.5 ends there.
    auto converted = Json::As<T>(value);
    if (!converted) {
        problem = std::string(key) + " is " + Shown(*value) + ", not a whole number in range";
        return false;
    }
    // Written only after all checks have passed, so a failed read leaves out as it was.
    out = std::move(*converted);
    return true;
}

}  // namespace

std::optional<Level> Level::FromJson(const nlohmann::json& record, std::string& problem) {
    if (!record.is_object()) {
        // Begins with the verb because the caller puts the record's name in front, as in "...: is
        // 7, not a record".
        problem = "is " + Shown(record) + ", not a record";
        return std::nullopt;
    }
    Level level;
    // The chain stops at the first failure, so problem describes one field only: with initialDot
    // and playingDot both missing, it names initialDot.
    const bool ok = ReadField(record, "levelIndex", level.levelIndex, problem) &&
                    ReadField(record, "rotationalSpeed", level.rotationalSpeed, problem) &&
                    ReadField(record, "initialDot", level.initialDot, problem) &&
                    ReadField(record, "playingDot", level.playingDot, problem) &&
                    ReadField(record, "initialDirection", level.initialDirection, problem) &&
                    ReadField(record, "isDirectionChange", level.isDirectionChange, problem) &&
                    ReadField(record, "timeAfterDirectionIsChange", level.timeAfterDirectionIsChange, problem) &&
                    ReadField(record, "isRotationalSpeedChange", level.isRotationalSpeedChange, problem) &&
                    ReadField(record, "timeAfterRotationalSpeedIsChange", level.timeAfterRotationalSpeedIsChange,
                              problem) &&
                    ReadField(record, "newRotationalSpeed", level.newRotationalSpeed, problem);
    if (!ok) return std::nullopt;
    return level;
}

nlohmann::ordered_json Level::ToJson() const {
    // The ordered type keeps keys as inserted, where plain nlohmann::json would sort them by name.
    nlohmann::ordered_json out;
    out["levelIndex"] = levelIndex;
    out["rotationalSpeed"] = rotationalSpeed;
    out["initialDot"] = initialDot;
    out["playingDot"] = playingDot;
    out["initialDirection"] = initialDirection;
    out["isDirectionChange"] = isDirectionChange;
    out["timeAfterDirectionIsChange"] = timeAfterDirectionIsChange;
    out["isRotationalSpeedChange"] = isRotationalSpeedChange;
    out["timeAfterRotationalSpeedIsChange"] = timeAfterRotationalSpeedIsChange;
    out["newRotationalSpeed"] = newRotationalSpeed;
    return out;
}
