/*
 * Reads and writes whole files as raw bytes; a write goes to a ".partial" file first, which then
 * takes the real name.
 */
#include "platform/purchasing/TextFile.h"

#include <fstream>
#include <sstream>

namespace purchasing {

std::optional<std::string> TextFile::Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    // An empty file gives an empty string, not nullopt.
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

bool TextFile::Write(const std::filesystem::path& file, const std::string& text, std::string* error) {
    std::error_code ec;
    // A failure here is not reported by itself; it shows when the partial file cannot be opened.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path partial = file.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushed before the test, so that errors in buffered output count as well.
        out.flush();
        if (!out) {
            if (error) *error = file.string() + ": cannot be written";
            std::filesystem::remove(partial, ec);
            return false;
        }
    }
    // The inner block has closed the stream by now; some platforms refuse to rename an open file.
    std::filesystem::rename(partial, file, ec);
    if (ec) {
        if (error) *error = file.string() + ": cannot be written: " + ec.message();
        return false;
    }
    return true;
}

}  // namespace purchasing
