#include "engine/backend/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/Log.h"
#include "engine/backend/sdl/PngWriter.h"

// What the window shows, read back: as pixels, or as a PNG file written a band of rows at a time.

namespace engine {

Color SdlBackend::Capture::At(int x, int y) const {
    const int row = height - 1 - y;
    if (x < 0 || x >= width || row < 0 || row >= height) return Color::Clear();
    const std::size_t i = (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

std::optional<std::string> SdlBackend::ReadPixels(Capture& out) {
    out.width = outputWidth_;
    out.height = outputHeight_;
    out.rgba.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4, 0);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), out.width * 4) != 0)
        return std::string("cannot read the window's pixels: ") + SDL_GetError();
    // The window is opaque, whatever the renderer leaves in its alpha.
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return std::nullopt;
}

SdlBackend::Capture SdlBackend::CaptureFrame(Engine& engine) {
    if (!OpenRenderer()) {
        Log::Error(drawProblem_);
        return {};
    }
    UpdateScreen();
    DrawFrame(engine);
    Capture capture;
    if (auto error = ReadPixels(capture)) {
        Log::Error(*error);
        capture = {};
    }
    return capture;
}

std::optional<std::string> SdlBackend::SaveScreenshot(Engine& engine, const std::string& path) {
    if (!OpenRenderer()) return drawProblem_;
    UpdateScreen();
    DrawFrame(engine);
    // Read a band of rows at a time as the file is compressed: neither this nor the renderer (which flips
    // what GL reads into a buffer of its own) holds the whole window's pixels.
    constexpr int kBand = 64;
    const int width = outputWidth_, height = outputHeight_;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> band(row * kBand);
    int bandTop = -1;
    std::string readError;
    auto source = [&](int y) -> const std::uint8_t* {
        if (bandTop < 0 || y >= bandTop + kBand) {
            bandTop = y;
            const SDL_Rect rect{0, y, width, std::min(kBand, height - y)};
            if (SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_RGBA32, band.data(), width * 4) != 0) {
                readError = std::string("cannot read the window's pixels: ") + SDL_GetError();
                return nullptr;
            }
            // The window is opaque, whatever the renderer leaves in its alpha.
            for (std::size_t i = 3; i < row * static_cast<std::size_t>(rect.h); i += 4) band[i] = 255;
        }
        return band.data() + row * static_cast<std::size_t>(y - bandTop);
    };
    auto error = PngWriter::WriteRows(path, width, height, source);
    if (!readError.empty()) return readError;
    return error;
}

std::optional<std::string> SdlBackend::SaveScreenshot(const std::string& path) {
    if (!lastEngine_) return "nothing has been drawn yet: no screenshot for " + path;
    return SaveScreenshot(*lastEngine_, path);
}

}  // namespace engine
