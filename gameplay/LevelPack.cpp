/*
 * Builds a level pack from JSON and checks its levels. A file goes through Load, Parse and
 * FromJson, a resource through LoadResource and FromJson, and one bad record refuses the whole
 * pack with a logged line and a null result. Validate is a separate step that loading does not
 * run: it holds the values against the play field's limits and gathers every problem it finds
 * instead of stopping at the first. The source text passed along serves only to name the pack in
 * the log.
 */
#include "gameplay/LevelPack.h"

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "gameplay/PlayField.h"

#include <fstream>
#include <sstream>

namespace {

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string Number(float value) {
    // A stream drops trailing zeros, so 120 reads "120" where std::to_string would give
    // "120.000000".
    std::ostringstream out;
    out << value;
    return out.str();
}

void Fail(std::string_view source, std::string_view what) {
    engine::Log::Error("LevelPack " + Quoted(source) + ": " + std::string(what));
}

}  // namespace

std::string LevelPack::RecordName(std::size_t index, std::string_view levelIndex) {
    // The index counts from zero and the label is the record's own: index 2 with label "3" gives
    // allLevels[2] (levelIndex "3").
    return "allLevels[" + std::to_string(index) + "] (levelIndex " + Quoted(levelIndex) + ")";
}

std::shared_ptr<LevelPack> LevelPack::Load(const std::filesystem::path& file) {
    const std::string source = file.string();
    std::error_code ec;
    // These overloads answer false on a file-system error instead of throwing, so such an error
    // also ends as a log line and null.
    if (!std::filesystem::is_regular_file(file, ec)) {
        Fail(source, std::filesystem::exists(file, ec) ? "cannot be read: not a file" : "cannot be read: no such file");
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file is refused here too: copying no characters sets the fail bit on text, so it is
    // reported as unreadable rather than as bad JSON.
    if (!in || !text) {
        Fail(source, "cannot be read");
        return nullptr;
    }
    return Parse(text.str(), source);
}

std::shared_ptr<LevelPack> LevelPack::Parse(std::string_view text, std::string_view source) {
    std::string error;
    const auto document = engine::Json::Parse(text, &error);
    if (!document) {
        Fail(source, "is not valid JSON: " + error);
        return nullptr;
    }
    return FromJson(*document, source);
}

std::shared_ptr<LevelPack> LevelPack::FromJson(const nlohmann::json& document, std::string_view source) {
    // Turns an exception raised while reading into a log line and null, so that callers have one
    // kind of failure to handle.
    try {
        if (!document.is_object()) {
            Fail(source, "is not a JSON object");
            return nullptr;
        }
        const auto levels = document.find("allLevels");
        if (levels == document.end()) {
            Fail(source, "has no allLevels");
            return nullptr;
        }
        if (!levels->is_array()) {
            Fail(source, "allLevels is not an array");
            return nullptr;
        }
        auto pack = std::make_shared<LevelPack>();
        pack->allLevels.reserve(levels->size());
        // An empty array passes and gives a pack without levels; Validate's count check is what
        // would notice it.
        for (std::size_t i = 0; i < levels->size(); ++i) {
            const nlohmann::json& record = (*levels)[i];
            std::string problem;
            auto level = Level::FromJson(record, problem);
            if (!level) {
                // Name the record by its label when it has a readable one.
                const auto label = engine::Json::As<std::string>(engine::Json::Field(record, "levelIndex"));
                // The label is read from the raw record, since no Level exists after a failure. A
                // full line ends like this: allLevels[2] (levelIndex "3"): playingDot is missing.
                Fail(source, (label ? RecordName(i, *label) : "allLevels[" + std::to_string(i) + "] (no levelIndex)") +
                                 ": " + problem);
                return nullptr;
            }
            pack->allLevels.push_back(std::move(*level));
        }
        return pack;
    } catch (const std::exception& e) {
        Fail(source, std::string("cannot be loaded: ") + e.what());
        return nullptr;
    }
}

std::shared_ptr<LevelPack> LevelPack::LoadResource(std::string_view loadPath) {
    // Resources logs a missing or malformed asset itself.
    const engine::JsonAsset asset = engine::Resources::LoadJson(loadPath);
    if (!asset) return nullptr;
    const auto file = engine::Resources::Find(loadPath);
    // Names the file found for the resource in later errors, or the asset's own path when none is
    // found.
    return FromJson(*asset, file ? file->string() : asset.path());
}

nlohmann::ordered_json LevelPack::ToJson() const {
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    for (const Level& level : allLevels) levels.push_back(level.ToJson());
    nlohmann::ordered_json out;
    out["allLevels"] = std::move(levels);
    return out;
}

std::vector<std::string> LevelPack::Validate(int expectedCount) const {
    std::vector<std::string> problems;
    // Compared as signed numbers, so that a negative expectedCount is not turned into a huge
    // unsigned one.
    if (static_cast<long long>(allLevels.size()) != expectedCount) {
        problems.push_back("the pack holds " + std::to_string(allLevels.size()) + " levels, " +
                           std::to_string(expectedCount) + " expected");
    }
    const auto speedInRange = [](float speed) {
        // Both ends are allowed. NaN fails both comparisons and so counts as outside.
        return speed >= PlayField::minDiscSpeed && speed <= PlayField::maxDiscSpeed;
    };
    const std::string speedRange = Number(PlayField::minDiscSpeed) + ".." + Number(PlayField::maxDiscSpeed);
    for (std::size_t i = 0; i < allLevels.size(); ++i) {
        const Level& level = allLevels[i];
        const std::string name = RecordName(i, level.levelIndex);
        const auto report = [&](const std::string& what) { problems.push_back(name + ": " + what); };

        if (level.levelIndex.empty()) report("levelIndex is empty");
        if (!speedInRange(level.rotationalSpeed)) {
            report("rotationalSpeed " + Number(level.rotationalSpeed) + " is outside " + speedRange);
        }
        if (level.playingDot < 1) report("playingDot " + std::to_string(level.playingDot) + " is below 1");
        // Written as a negated comparison so that NaN is reported along with zero and negative
        // times. The time matters only with its flag set; at 0 the disc would reverse on nearly
        // every frame of play.
        if (level.isDirectionChange && !(level.timeAfterDirectionIsChange > 0)) {
            report("timeAfterDirectionIsChange " + Number(level.timeAfterDirectionIsChange) + " is not positive");
        }
        if (level.isRotationalSpeedChange) {
            if (!(level.timeAfterRotationalSpeedIsChange > 0)) {
                report("timeAfterRotationalSpeedIsChange " + Number(level.timeAfterRotationalSpeedIsChange) +
                       " is not positive");
            }
            // Held to the same range as the first speed, but only when the level switches speeds,
            // as DotRotator uses it only then.
            if (!speedInRange(level.newRotationalSpeed)) {
                report("newRotationalSpeed " + Number(level.newRotationalSpeed) + " is outside " + speedRange);
            }
        }
        // A playingDot below 1 already has its own report, so the fit is not judged as well.
        if (level.playingDot >= 1 && !PlayField::ArrowsFit(level.initialDot, level.playingDot)) {
            // A negative initialDot means no starting arrows: for -2 the message quotes -2 as the
            // field's value and 0 as the starting count.
            const int starting = level.initialDot > 0 ? level.initialDot : 0;
            report("initialDot " + std::to_string(level.initialDot) + " and playingDot " +
                   std::to_string(level.playingDot) + " do not fit around the disc (with " +
                   std::to_string(starting) + " starting arrows at most " +
                   std::to_string(PlayField::ThrowCapacity(level.initialDot)) + " can be thrown)");
        }
    }
    return problems;
}
