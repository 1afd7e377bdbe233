// The floor under the game's start and frame figures: an SDL2 window of the game's size, opened with the
// game's window and renderer flags, cleared and presented each frame, nothing else. scripts/measure runs it
// beside the game.
//
//   bare_sdl [--frames N] [--hidden] [--no-vsync] [--stats FILE] [--stamp FILE] [--backdrop] [--pictures]
//
// Without options it presents one frame in a shown window with vsync and quits (the start). --stats writes
// every frame's wall time in the game's GYRELANCE_FRAME_STATS format; --stamp writes the monotonic clock's
// nanoseconds once the first frame is presented, as the game's GYRELANCE_FIRST_FRAME_STAMP does. --backdrop also draws the game's
// backdrop each frame, one opaque full-window quad shaded top to bottom, as the game does under everything
// else: what any full-window drawing costs the GL driver (time, and the memory of its shader compiler).
// --pictures also draws one small quad of each kind the game's frames are made of: a texture blended, the same
// texture opaque, a translucent plain colour, and the texture blended through a clip, its vertices coloured as
// the game's are: what the GL driver charges a first frame for drawing pictures at all.
#include <SDL.h>

#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

int Usage(const char* why) {
    std::fprintf(stderr, "bare_sdl: %s\nusage: bare_sdl [--frames N] [--hidden] [--no-vsync] [--stats FILE] [--stamp FILE] [--backdrop] [--pictures]\n", why);
    return 2;
}

// A textured quad at (x, y), w by h, its vertices white at `alpha`.
void DrawQuad(SDL_Renderer* renderer, SDL_Texture* texture, float x, float y, float w, float h, Uint8 alpha) {
    const float xs[4] = {x, x, x + w, x + w}, ys[4] = {y + h, y, y, y + h}, us[4] = {0, 0, 1, 1}, vs[4] = {1, 0, 0, 1};
    SDL_Vertex v[4]{};
    for (int i = 0; i < 4; ++i) {
        v[i].position = {xs[i], ys[i]};
        v[i].color = {255, 255, 255, alpha};
        v[i].tex_coord = {us[i], vs[i]};
    }
    const int index[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, texture, v, 4, index, 6);
}

// A picture of a size that is no power of two, as the game's are, shaded in colour and alpha.
SDL_Texture* MakePicture(SDL_Renderer* renderer) {
    constexpr int kW = 96, kH = 60;
    std::vector<Uint8> rgba(static_cast<std::size_t>(kW * kH * 4));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            Uint8* p = &rgba[static_cast<std::size_t>((y * kW + x) * 4)];
            p[0] = static_cast<Uint8>(x * 255 / kW);
            p[1] = static_cast<Uint8>(y * 255 / kH);
            p[2] = 160;
            p[3] = static_cast<Uint8>(96 + (x + y) % 160);
        }
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kW, kH);
    if (!texture) return nullptr;
    SDL_UpdateTexture(texture, nullptr, rgba.data(), kW * 4);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

SDL_Vertex Corner(float x, float y, Uint32 rgb) {
    SDL_Vertex v{};
    v.position = {x, y};
    v.color = {static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb), 255};
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    long frames = 1;
    bool hidden = false;
    bool vsync = true;
    bool backdrop = false;
    bool pictures = false;
    std::string stats;
    std::string stamp;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            frames = std::strtol(argv[++i], &end, 10);
            if (!end || *end != '\0' || frames < 1) return Usage("--frames needs a whole number above 0");
        } else if (arg == "--hidden") {
            hidden = true;
        } else if (arg == "--no-vsync") {
            vsync = false;
        } else if (arg == "--pictures") {
            pictures = true;
        } else if (arg == "--backdrop") {
            backdrop = true;
        } else if (arg == "--stamp" && i + 1 < argc) {
            stamp = argv[++i];
        } else if (arg == "--stats" && i + 1 < argc) {
            stats = argv[++i];
        } else {
            return Usage(("unknown option '" + arg + "'").c_str());
        }
    }

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_sdl: no display: %s\n", SDL_GetError());
        return 1;
    }
    Uint32 flags = (hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN) | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window* window = SDL_CreateWindow("bare_sdl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, flags);
    if (!window) {
        std::fprintf(stderr, "bare_sdl: cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "bare_sdl: cannot draw in the window: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && std::getenv("BARE_SDL_VERBOSE"))
        std::fprintf(stderr, "bare_sdl: renderer %s, vsync %s\n", info.name, (info.flags & SDL_RENDERER_PRESENTVSYNC) ? "on" : "off");

    SDL_Texture* picture = pictures ? MakePicture(renderer) : nullptr;
    if (pictures && !picture) {
        std::fprintf(stderr, "bare_sdl: cannot make a texture: %s\n", SDL_GetError());
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(frames));
    bool quit = false;
    for (long frame = 0; frame < frames && !quit; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) quit = true;
        }
        SDL_SetRenderDrawColor(renderer, 0x22, 0x35, 0x5A, 255);
        SDL_RenderClear(renderer);
        if (backdrop) {
            int w = kWidth, h = kHeight;
            SDL_GetRendererOutputSize(renderer, &w, &h);
            const float fw = static_cast<float>(w), fh = static_cast<float>(h);
            const SDL_Vertex v[4] = {Corner(0, 0, 0x22355A), Corner(fw, 0, 0x22355A), Corner(fw, fh, 0x121D30),
                                     Corner(0, fh, 0x121D30)};
            const int index[6] = {0, 1, 2, 0, 2, 3};
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_RenderGeometry(renderer, nullptr, v, 4, index, 6);
        }
        if (picture) {
            SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
            DrawQuad(renderer, picture, 40, 40, 200, 125, 255);
            SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
            DrawQuad(renderer, picture, 300, 40, 200, 125, 255);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            DrawQuad(renderer, nullptr, 40, 220, 460, 300, 128);
            const SDL_Rect clip{60, 560, 300, 200};
            SDL_RenderSetClipRect(renderer, &clip);
            SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
            DrawQuad(renderer, picture, 40, 540, 460, 288, 200);
            SDL_RenderSetClipRect(renderer, nullptr);
        }
        SDL_RenderPresent(renderer);
        if (frame == 0 && !stamp.empty()) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::FILE* out = std::fopen(stamp.c_str(), "w");
            if (!out || std::fprintf(out, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec) < 0 ||
                std::fclose(out) != 0) {
                std::fprintf(stderr, "bare_sdl: cannot write %s\n", stamp.c_str());
                return 1;
            }
        }
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }

    if (picture) SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();

    if (!stats.empty()) {
        std::FILE* out = std::fopen(stats.c_str(), "w");
        if (!out) {
            std::fprintf(stderr, "bare_sdl: cannot write %s: %s\n", stats.c_str(), std::strerror(errno));
            return 1;
        }
        std::fprintf(out, "# frame game_seconds wall_microseconds\n");
        for (std::size_t i = 0; i < micros.size(); ++i)
            std::fprintf(out, "%zu %.4f %.1f\n", i + 1, static_cast<double>(i + 1) / 60.0, micros[i]);
        if (std::fclose(out) != 0) {
            std::fprintf(stderr, "bare_sdl: cannot write %s\n", stats.c_str());
            return 1;
        }
    }
    return 0;
}
