/*
 * Gives one test its own assets root: a uniquely named temporary directory with an empty Resources
 * folder, in which Write places JSON files. engine::Resources is cleared both when the directory
 * is installed and before it goes, so nothing loaded for one test carries over to the next.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Paths.h"
#include "engine/Resources.h"

// A fresh assets directory for one test, installed as the engine's, removed afterwards.
class TempAssets {
public:
    TempAssets() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gyrelance-progress-XXXXXX").string();
        // mkdtemp writes the unique name over the six X's in pattern itself, so path_ is taken
        // only after the call has succeeded.
        if (mkdtemp(pattern.data())) path_ = pattern;
        std::filesystem::create_directories(path_ / "Resources");
        engine::Resources::Clear();
        engine::SetAssetsDirectory(path_);
    }
    ~TempAssets() {
        engine::Resources::Clear();
        engine::SetAssetsDirectory({});
        // With an error_code, remove_all reports a failed removal here instead of throwing
        // filesystem_error from a destructor.
        std::error_code error;
        if (!path_.empty()) std::filesystem::remove_all(path_, error);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    void Write(const std::string& loadPath, const std::string& text) const {
        std::ofstream out(path_ / "Resources" / (loadPath + ".json"), std::ios::binary | std::ios::trunc);
        out << text;
    }

private:
    std::filesystem::path path_;
};
