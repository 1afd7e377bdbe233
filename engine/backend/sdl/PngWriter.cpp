/*
 * Builds a PNG file in memory and, if asked, saves it. Encode and Write check that one buffer
 * holds the whole picture and present it as a source of rows; EncodeRows pulls the rows,
 * compresses them and wraps the result in chunks, and WriteRows puts those bytes on disk. An empty
 * result stands for failure, which WriteRows turns into an error text.
 */
#include "engine/backend/sdl/PngWriter.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace engine {
namespace {

// PNG stores numbers with the highest byte first: 800 becomes 0, 0, 3, 32.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// Appends the data's length, the type, the data and the CRC. The length counts the data alone, so
// IEND has a length of 0.
void Chunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data) {
    Put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the type and the data, not the length.
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    Put32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> PngWriter::Encode(int width, int height, const std::vector<std::uint8_t>& rgba) {
    // The sides are widened before they are multiplied, so a large picture does not overflow int.
    // A 100 x 50 picture needs 20000 bytes; a longer buffer is accepted and its rest ignored.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return {};
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    return EncodeRows(width, height, [&](int y) { return rgba.data() + row * static_cast<std::size_t>(y); });
}

std::vector<std::uint8_t> PngWriter::EncodeRows(int width, int height, const RowSource& source) {
    if (width <= 0 || height <= 0 || !source) return {};
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // Compressed row by row, each row after its filter type (0 leaves the bytes as they are): no copy of
    // the whole picture is made, which a large window's screenshot would otherwise hold twice.
    z_stream z{};
    if (deflateInit(&z, 6) != Z_OK) return {};
    std::vector<std::uint8_t> packed;
    std::uint8_t buffer[16384];
    // Runs deflate until it leaves room in the buffer, since a full buffer may mean that more
    // output is waiting. When the output ended exactly at the buffer's end, the extra turn reports
    // that no progress was possible; that is harmless, so only a stream error counts as failure.
    auto feed = [&](const std::uint8_t* data, std::size_t size, int flush) {
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = static_cast<uInt>(size);
        do {
            z.next_out = buffer;
            z.avail_out = sizeof buffer;
            if (deflate(&z, flush) == Z_STREAM_ERROR) return false;
            packed.insert(packed.end(), buffer, buffer + (sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
        return true;
    };
    bool fed = true;
    const std::uint8_t filter = 0;
    for (int y = 0; y < height && fed; ++y) {
        const std::uint8_t* pixels = source(y);
        // All of a row's input is consumed before feed returns, so a source may reuse one buffer
        // for every row. A null row ends the loop and fails the encoding.
        fed = pixels && feed(&filter, 1, Z_NO_FLUSH) && feed(pixels, row, Z_NO_FLUSH);
    }
    // No input is left; this pushes out what deflate still holds and closes the zlib stream.
    fed = fed && feed(nullptr, 0, Z_FINISH);
    // Comes before the failure check so that the compressor's memory is released either way.
    deflateEnd(&z);
    if (!fed) return {};

    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    Put32(header, static_cast<std::uint32_t>(width));
    Put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", {});
    return out;
}

std::optional<std::string> PngWriter::Write(const std::string& path, int width, int height,
                                            const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return "cannot encode a " + std::to_string(width) + "x" + std::to_string(height) + " picture for " + path;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    return WriteRows(path, width, height, [&](int y) { return rgba.data() + row * static_cast<std::size_t>(y); });
}

std::optional<std::string> PngWriter::WriteRows(const std::string& path, int width, int height, const RowSource& row) {
    const std::vector<std::uint8_t> bytes = EncodeRows(width, height, row);
    // A finished file holds at least its signature, so empty can only mean failure.
    if (bytes.empty()) return "cannot encode a " + std::to_string(width) + "x" + std::to_string(height) + " picture for " + path;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return "cannot write " + path + ": " + std::strerror(errno);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing writes out what is still buffered, so the check that follows also sees a failure at
    // the very end, such as a full disk.
    file.close();
    if (!file) return "cannot write " + path + ": " + std::strerror(errno);
    return std::nullopt;
}

}  // namespace engine
