#pragma once

#include <filesystem>

namespace engine {

// Where the player's data lives (preferences, journals): the directory set here (the --data-dir flag), else
// $GYRELANCE_DATA_DIR, else $XDG_DATA_HOME/gyrelance, else ~/.local/share/gyrelance. Created on demand.
std::filesystem::path DataDirectory();
// An empty path goes back to the lookup above.
void SetDataDirectory(const std::filesystem::path& path);

// Where the shipped data lives (assets/Resources mirrors the load paths): the directory set here, else
// $GYRELANCE_ASSETS_DIR, else the source tree's assets/ when it is there, else assets/ next to the executable.
std::filesystem::path AssetsDirectory();
void SetAssetsDirectory(const std::filesystem::path& path);

}  // namespace engine
