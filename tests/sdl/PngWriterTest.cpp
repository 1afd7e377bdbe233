/*
 * Checks the PNG encoder by decoding its output with a small independent reader and comparing the
 * pixels with those that went in. Decode takes the file apart chunk by chunk, inflates the pixel
 * data with zlib and hands back header, chunk names and RGBA bytes, which the tests then judge.
 * The last test sends a picture saved from a live window through the same reader and holds it
 * against the frame captured in memory. Files are written under TempDir, where leftovers are
 * removed first if a test depends on their absence.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SdlFixture.h"
#include "engine/backend/sdl/PngWriter.h"

using namespace engine;

namespace {

// PNG stores numbers high byte first, so 00 00 01 02 reads as 258. Each byte is widened before its
// shift because a promoted int could overflow at 24 bits. The caller makes sure that four bytes
// remain at the offset.
std::uint32_t Read32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

struct Decoded {
    std::uint32_t width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    std::vector<std::uint8_t> rgba;
    std::vector<std::string> chunks;
};

// Reads back what the writer makes: the signature, every chunk's CRC, the header and the pixels.
Decoded Decode(const std::vector<std::uint8_t>& file) {
    Decoded d;
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_GE(file.size(), 8u);
    // The expectation above records a failure but does not stop, so the size is tested again
    // before the signature is compared.
    if (file.size() < 8 || !std::equal(signature, signature + 8, file.begin())) {
        ADD_FAILURE() << "no PNG signature";
        return d;
    }
    std::vector<std::uint8_t> packed;
    std::size_t at = 8;
    // Length, type and CRC take four bytes each, so 12 bytes is the smallest chunk, one without
    // data.
    while (at + 12 <= file.size()) {
        const std::uint32_t length = Read32(file, at);
        const std::string type(file.begin() + static_cast<std::ptrdiff_t>(at + 4), file.begin() + static_cast<std::ptrdiff_t>(at + 8));
        EXPECT_LE(at + 12 + length, file.size()) << type;
        // Leaving here keeps a false length from sending the reads below past the end.
        if (at + 12 + length > file.size()) break;
        // The CRC covers the type and the data but not the length field, hence the start at 4 and
        // the four extra bytes.
        const std::uint32_t crc = static_cast<std::uint32_t>(crc32(crc32(0, Z_NULL, 0), &file[at + 4], length + 4));
        EXPECT_EQ(crc, Read32(file, at + 8 + length)) << "CRC of " << type;
        d.chunks.push_back(type);
        if (type == "IHDR") {
            d.width = Read32(file, at + 8);
            d.height = Read32(file, at + 12);
            d.bitDepth = file[at + 16];
            d.colourType = file[at + 17];
        } else if (type == "IDAT") {
            // The data of all IDAT chunks forms one zlib stream, so the pieces are joined before
            // inflating.
            packed.insert(packed.end(), file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                          file.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        }
        at += 12 + length;
    }
    EXPECT_EQ(at, file.size()) << "nothing after the last chunk";
    // Each row has a filter byte before its pixels: a 3x2 picture has rows of 13 bytes, 26 in all.
    const std::size_t row = d.width * 4 + 1;
    std::vector<std::uint8_t> raw(row * d.height);
    // Goes in as the room available and comes back as the bytes produced, so a stream that ends
    // early shows in the size check.
    uLongf size = static_cast<uLongf>(raw.size());
    EXPECT_EQ(uncompress(raw.data(), &size, packed.data(), static_cast<uLong>(packed.size())), Z_OK);
    EXPECT_EQ(size, raw.size());
    for (std::uint32_t y = 0; y < d.height; ++y) {
        // Filter 0 means the bytes are stored unchanged, which is why the row can be copied
        // without undoing anything.
        EXPECT_EQ(raw[y * row], 0) << "row " << y << " filter";
        d.rgba.insert(d.rgba.end(), raw.begin() + static_cast<std::ptrdiff_t>(y * row + 1),
                      raw.begin() + static_cast<std::ptrdiff_t>((y + 1) * row));
    }
    return d;
}

// A file that cannot be opened gives an empty vector, which Decode reports as a missing signature.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::filesystem::path TempDir() {
    const char* data = std::getenv("GYRELANCE_DATA_DIR");
    std::filesystem::path dir = data ? data : std::filesystem::temp_directory_path() / "gyrelance-sdl-tests";
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(PngWriterTest, FileReadsBackAsTheSamePixels) {
    struct Size {
        int w, h;
    };
    for (Size s : {Size{1, 1}, Size{3, 2}, Size{64, 17}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(s.w * s.h * 4));
        // A row 64 pixels wide is 256 bytes, after which i * 37 repeats; i / 5 makes the rows
        // differ, so misplaced rows are noticed.
        for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>((i * 37 + i / 5) & 0xFF);
        const Decoded d = Decode(PngWriter::Encode(s.w, s.h, rgba));
        EXPECT_EQ(d.chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
        EXPECT_EQ(d.width, static_cast<std::uint32_t>(s.w));
        EXPECT_EQ(d.height, static_cast<std::uint32_t>(s.h));
        EXPECT_EQ(d.bitDepth, 8);
        EXPECT_EQ(d.colourType, 6) << "RGBA";
        EXPECT_EQ(d.rgba, rgba);
    }
}

TEST(PngWriterTest, RowsAskedForOneAtATimeMakeTheSameFile) {
    const int w = 5, h = 7;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>((i * 53 + 11) & 0xFF);
    std::vector<int> asked;
    const auto rows = PngWriter::EncodeRows(w, h, [&](int y) {
        asked.push_back(y);
        // A row is 20 bytes here, so row 3 starts at byte 60.
        return rgba.data() + static_cast<std::size_t>(y) * w * 4;
    });
    EXPECT_EQ(rows, PngWriter::Encode(w, h, rgba));
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 3, 4, 5, 6})) << "each row once, top first";
    // A row that cannot be had fails the picture, and the file is not written.
    EXPECT_TRUE(PngWriter::EncodeRows(w, h, [&](int y) -> const std::uint8_t* { return y == 3 ? nullptr : rgba.data(); }).empty());
    const std::string path = (TempDir() / "unread.png").string();
    std::filesystem::remove(path);
    EXPECT_TRUE(PngWriter::WriteRows(path, w, h, [](int) -> const std::uint8_t* { return nullptr; }));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(PngWriterTest, RefusesWhatItCannotWrite) {
    EXPECT_TRUE(PngWriter::Encode(0, 5, {}).empty());
    // A 2x2 picture needs 16 bytes, so this is one short.
    EXPECT_TRUE(PngWriter::Encode(2, 2, std::vector<std::uint8_t>(15)).empty()) << "too few pixels";
    const auto missingDir = PngWriter::Write("/nonexistent-dir/shot.png", 1, 1, {1, 2, 3, 4});
    ASSERT_TRUE(missingDir);
    EXPECT_NE(missingDir->find("/nonexistent-dir/shot.png"), std::string::npos) << *missingDir;
    EXPECT_TRUE(PngWriter::Write((TempDir() / "bad.png").string(), 4, 4, {1, 2, 3}));
}

class ScreenshotTest : public sdltest::WindowFixture {};

TEST_F(ScreenshotTest, ScreenshotIsWhatTheWindowShows) {
    GameObject& canvas = PixelCanvas();
    // Left half red, right half blue.
    ImageAt(canvas, "Left", {width() / 4.0f, height() / 2.0f}, {width() / 2.0f, static_cast<float>(height())}, {1, 0, 0, 1});
    // In a window 540 wide the centre is 405 and the width 270, covering 270 to 540.
    ImageAt(canvas, "Right", {width() * 0.75f, height() / 2.0f}, {width() / 2.0f, static_cast<float>(height())}, {0, 0, 1, 1});
    // And a stripe across, off the bands of rows the window is read in.
    ImageAt(canvas, "Stripe", {width() / 2.0f, height() * 0.7f}, {static_cast<float>(width()), 11.0f}, {0, 1, 0, 1});
    engine.StepFrames(2);
    const auto unwritable = backend->SaveScreenshot("/nonexistent-dir/shot.png");
    ASSERT_TRUE(unwritable);
    EXPECT_NE(unwritable->find("/nonexistent-dir/shot.png"), std::string::npos);
    const std::string path = (TempDir() / "shot.png").string();
    std::filesystem::remove(path);
    const auto error = backend->SaveScreenshot(path);
    ASSERT_FALSE(error) << *error;
    const Decoded d = Decode(ReadFile(path));
    // These stop the test on a wrong size, since the pixel lookups below index without a check.
    ASSERT_EQ(d.width, static_cast<std::uint32_t>(width()));
    ASSERT_EQ(d.height, static_cast<std::uint32_t>(height()));
    auto pixel = [&](std::uint32_t x, std::uint32_t y) {  // top row first in the file
        const std::size_t i = (y * d.width + x) * 4;
        return std::vector<int>{d.rgba[i], d.rgba[i + 1], d.rgba[i + 2], d.rgba[i + 3]};
    };
    EXPECT_EQ(pixel(10, 10), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(d.width - 10, d.height - 10), (std::vector<int>{0, 0, 255, 255}));
    // Every pixel, as the window's frame read back whole.
    const SdlBackend::Capture whole = backend->CaptureFrame(engine);
    ASSERT_EQ(whole.rgba.size(), d.rgba.size());
    EXPECT_TRUE(whole.rgba == d.rgba);
}

}  // namespace
