#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace purchasing {

// The store's small files, read whole and written whole.
class TextFile {
public:
    // Nothing when the file cannot be read.
    static std::optional<std::string> Read(const std::filesystem::path& file);
    // Written beside the file and renamed over it, so that a crash leaves the old text or the new one. False,
    // with the reason in *error, when it cannot be written.
    static bool Write(const std::filesystem::path& file, const std::string& text, std::string* error);
};

}  // namespace purchasing
