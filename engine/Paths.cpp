/*
 * Answers where the program's data and assets are by trying one source after another and returning
 * the first that fits. Only the two override paths are kept between calls; the rest is looked up
 * again each time, so a changed override or environment variable counts from the next call on.
 */
#include "engine/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "engine/Log.h"

namespace engine {
namespace {

std::filesystem::path& DataOverride() {
    static std::filesystem::path path;
    return path;
}

std::filesystem::path& AssetsOverride() {
    static std::filesystem::path path;
    return path;
}

const char* Env(const char* name) {
    // A variable set to nothing counts as not set, so the lookups go on to their next source.
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

std::filesystem::path HomeDirectory() {
    if (const char* home = Env("HOME")) return home;
    // getpwuid returns storage that a later call may reuse; the conversion to a path copies the
    // directory out at once.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir) return entry->pw_dir;
    return {};
}

std::filesystem::path DataLookup() {
    if (!DataOverride().empty()) return DataOverride();
    if (const char* dir = Env("GYRELANCE_DATA_DIR")) return dir;
    // Relative values of XDG_DATA_HOME are to be ignored.
    if (const char* xdg = Env("XDG_DATA_HOME"); xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "gyrelance";
    const std::filesystem::path home = HomeDirectory();
    if (!home.empty()) return home / ".local" / "share" / "gyrelance";
    return std::filesystem::current_path() / "gyrelance-data";
}

std::filesystem::path ExecutableDirectory() {
    std::error_code error;
    // On Linux this link names the running binary, so the assets are found whatever the working
    // directory is. The working directory stands in only when the link cannot be read.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::filesystem::current_path(error);
    return exe.parent_path();
}

}  // namespace

std::filesystem::path DataDirectory() {
    const std::filesystem::path dir = DataLookup();
    std::error_code error;
    // A directory that is already there is no error. After a failure the path is still returned,
    // so callers must be ready for file errors in it.
    std::filesystem::create_directories(dir, error);
    if (error) Log::Error("cannot create the data directory " + dir.string() + ": " + error.message());
    return dir;
}

void SetDataDirectory(const std::filesystem::path& path) { DataOverride() = path; }

std::filesystem::path AssetsDirectory() {
    if (!AssetsOverride().empty()) return AssetsOverride();
    if (const char* dir = Env("GYRELANCE_ASSETS_DIR")) return dir;
#ifdef GYRELANCE_SOURCE_DIR
    {
        // A build run from its tree reads the assets in place; an installed copy finds its own.
        std::error_code error;
        const std::filesystem::path source = std::filesystem::path(GYRELANCE_SOURCE_DIR) / "assets";
        if (std::filesystem::is_directory(source, error)) return source;
    }
#endif
    return ExecutableDirectory() / "assets";
}

void SetAssetsDirectory(const std::filesystem::path& path) { AssetsOverride() = path; }

}  // namespace engine
