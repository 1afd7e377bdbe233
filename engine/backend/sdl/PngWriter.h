#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Writes 8-bit RGBA pictures as PNG files (zlib-compressed, no filtering tricks): enough for screenshots.
class PngWriter {
public:
    // The whole file in memory. `rgba` holds width x height pixels, top row first.
    static std::vector<std::uint8_t> Encode(int width, int height, const std::vector<std::uint8_t>& rgba);
    // Writes the file; answers an error text naming the path when it cannot.
    static std::optional<std::string> Write(const std::string& path, int width, int height,
                                            const std::vector<std::uint8_t>& rgba);
};

}  // namespace engine
