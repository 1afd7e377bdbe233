#pragma once

#include "gameplay/Level.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The designed levels in play order: level n, counted from 1, is allLevels[n - 1].
class LevelPack {
public:
    std::vector<Level> allLevels;

    // The game's screens count on this many designed levels.
    static constexpr int designedLevelCount = 240;

    // Loading never throws. A pack that cannot be read, is not JSON of the form {"allLevels": [...]} or holds a
    // record that does not read (Level::FromJson) gives one error line naming the source, and the record by
    // its index and levelIndex, and no pack.
    static std::shared_ptr<LevelPack> Load(const std::filesystem::path& file);
    static std::shared_ptr<LevelPack> Parse(std::string_view text, std::string_view source);
    static std::shared_ptr<LevelPack> FromJson(const nlohmann::json& document, std::string_view source);
    // The pack under a resource load path ("AllLevels", "LevelManager_relaunch_3a").
    static std::shared_ptr<LevelPack> LoadResource(std::string_view loadPath);

    nlohmann::ordered_json ToJson() const;

    // Every way in which the pack falls short of a playable designed pack, one line each, naming the record:
    // the count of levels, speeds within PlayField's range, at least one arrow to throw, positive timer
    // intervals where a timer is on, and starting plus thrown arrows that fit around the disc. Empty when the
    // pack is good.
    std::vector<std::string> Validate(int expectedCount = designedLevelCount) const;

    // "allLevels[12] (levelIndex \"Level 13\")": how load errors and problems name a record.
    static std::string RecordName(std::size_t index, std::string_view levelIndex);
};
