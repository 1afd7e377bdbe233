#pragma once

#include <filesystem>

#include "engine/Prefs.h"

namespace engine {

// The player's store in a page: the same SQLite file as on every other platform, in a folder that the page
// keeps in its IndexedDB (Emscripten's IDBFS, mounted and read back before the game starts; pre.js). Every
// Save writes the file and then hands the folder to IndexedDB, so a reload finds what was saved; the page
// also saves and hands it over when it is hidden (web.js).
class WebPrefs final : public SqlitePrefs {
public:
    explicit WebPrefs(const std::filesystem::path& directory) : SqlitePrefs(directory) {}

    void Save() override;
    // Hands the data folder (the store and the stand-ins' journals) to IndexedDB now.
    static void Flush();
};

}  // namespace engine
