#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Writes 8-bit RGBA pictures as PNG files (zlib-compressed, no filtering tricks): enough for screenshots.
class PngWriter {
public:
    // The whole file in memory. `rgba` holds width x height pixels, top row first.
    static std::vector<std::uint8_t> Encode(int width, int height, const std::vector<std::uint8_t>& rgba);
    // The same from rows asked for one at a time, top row first: `row(y)` answers row y's width x 4 bytes,
    // or null when it cannot (the encoding then fails).
    using RowSource = std::function<const std::uint8_t*(int y)>;
    static std::vector<std::uint8_t> EncodeRows(int width, int height, const RowSource& row);
    // Writes the file; answers an error text naming the path when it cannot.
    static std::optional<std::string> Write(const std::string& path, int width, int height,
                                            const std::vector<std::uint8_t>& rgba);
    static std::optional<std::string> WriteRows(const std::string& path, int width, int height, const RowSource& row);
};

}  // namespace engine
