#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/Paths.h"

// A data directory of a tool's own while levels are played, so that the SDK stand-ins' and haptics'
// journals of a tool run stay out of the player's data. Removed, and the previous one restored, at the end.
class ScratchDataDirectory {
public:
    ScratchDataDirectory() : previous_(engine::DataDirectory()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "gyrelance-levels-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            dir_ = pattern;
            engine::SetDataDirectory(dir_);
        }
    }
    ~ScratchDataDirectory() {
        if (dir_.empty()) return;
        engine::SetDataDirectory(previous_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ScratchDataDirectory(const ScratchDataDirectory&) = delete;
    ScratchDataDirectory& operator=(const ScratchDataDirectory&) = delete;

private:
    std::filesystem::path previous_;
    std::filesystem::path dir_;
};
