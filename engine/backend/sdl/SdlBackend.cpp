#include "engine/backend/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <future>
#include <string_view>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Rumble.h"
#include "engine/Screen.h"
#include "engine/TextLayout.h"
#include "engine/UiDrawList.h"
#include "engine/backend/sdl/FrameRecord.h"
#include "engine/backend/sdl/QuadBatch.h"
#include "engine/backend/sdl/SdlAudioDevice.h"
#include "engine/backend/sdl/SdlHapticsDevice.h"
#include "engine/backend/sdl/SdlLibraries.h"
#include "engine/backend/sdl/SystemUrlOpener.h"
#include "engine/backend/sdl/TextRenderer.h"

// The window's start: SDL and the window opened, the renderer at the first frame (beside the game's building
// and first frame, or beside the painting of its pictures), the text renderer at its first use, the sound
// output after the first frame; and its end.

namespace engine {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// The leak checker looks when the process ends, after SDL has unloaded the GL libraries it opened: what they
// still held then looks lost, from stacks that can no longer be named. Kept loaded to the end, their own
// globals still reach it, and what they do drop is matched by library in the game's leak suppressions.
void KeepDriverLibrariesLoaded() {
    // Matched as parts of the library's path, so version suffixes and directories do not matter.
    static constexpr std::string_view kDrivers[] = {"libGL", "libEGL", "libGLX", "libGLdispatch", "libglapi",
                                                    "_dri.so", "libgallium", "libLLVM", "libdrm"};
    std::vector<std::string> loaded;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* found) {
            // The name can be missing or empty, as it is for the main program; an empty name
            // matches no driver.
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            for (std::string_view driver : kDrivers)
                if (name.find(driver) != std::string_view::npos) {
                    static_cast<std::vector<std::string>*>(found)->emplace_back(name);
                    break;
                }
            // Zero lets dl_iterate_phdr go on to the next library.
            return 0;
        },
        &loaded);
    // Outside the walk: opening takes the loader's lock. NOLOAD only marks what is there.
    for (const std::string& name : loaded) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#endif

// Returned by reference so that Start can claim the place and the destructor can free it.
SdlBackend*& ActiveBackend() {
    static SdlBackend* active = nullptr;
    return active;
}

}  // namespace

// When Start fails, the half-built backend is destroyed here, so the destructor has to cope with
// any member that is still null.
std::unique_ptr<SdlBackend> SdlBackend::TryCreate(const Options& options, std::string& reason) {
    if (ActiveBackend()) {
        reason = "a window is already open";
        return nullptr;
    }
    std::unique_ptr<SdlBackend> backend(new SdlBackend(options));
    if (!backend->Start(reason)) return nullptr;
    return backend;
}

SdlBackend::SdlBackend(const Options& options)
    : options_(options), uiBatch_(std::make_unique<QuadBatch>()), record_(std::make_unique<FrameRecord>()) {}

bool SdlBackend::Start(std::string& reason) {
    if (const std::string& problem = OpenSdlLibrary(SdlLibrary::Core); !problem.empty()) {
        reason = problem;
        return false;
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // a finger is a touch, never also a mouse
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        reason = std::string("no display: ") + SDL_GetError();
        SDL_Quit();
        return false;
    }
    ActiveBackend() = this;

    // Fit the portrait window on smaller displays, keeping its shape.
    int width = std::max(options_.width, 1), height = std::max(options_.height, 1);
    SDL_Rect usable;
    if (!options_.hidden && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.w > 0) {
        const float fit = std::min({1.0f, 0.92f * static_cast<float>(usable.h) / static_cast<float>(height),
                                    0.92f * static_cast<float>(usable.w) / static_cast<float>(width)});
        width = std::max(1, static_cast<int>(static_cast<float>(width) * fit));
        height = std::max(1, static_cast<int>(static_cast<float>(height) * fit));
    }
    Uint32 flags = options_.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options_.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options_.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        reason = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // The renderer opens at the first frame (OpenRenderer): until then the screen is the window's size. The
    // text renderer starts with the first text or lettering asked for (Typesetter()).
    painter_.SetLettering([this](std::string_view word, int pixelHeight, bool bold, std::vector<float>& coverage, int& w,
                                 int& h) { return Typesetter().ready() && Typesetter().Lettering(word, pixelHeight, bold, coverage, w, h); });
    // The UI that sizes itself to its text asks the same layout the window draws with. Only between frames:
    // the first frame's painting thread has the text renderer while it runs.
    TextLayout::Install([this](const Text& text, Vec2 size, float pixelScale) -> std::optional<TextExtent> {
        if (!(pixelScale > 0) || !Typesetter().ready()) return std::nullopt;
        const Rect rect{0, 0, size.x, size.y};
        const int fontSize = text.resizeTextForBestFit ? BestFitSize(text, pixelScale, rect) : text.fontSize;
        const TextBlock block = Typesetter().Layout(LayoutRequest(text, fontSize, pixelScale, rect), false);
        ++textLayouts_;
        return TextExtent{static_cast<float>(block.widestLine) / pixelScale, static_cast<float>(block.height) / pixelScale,
                          block.lines, fontSize};
    });
    UpdateScreen();

    if (options_.haptics) {
        std::string why;
        haptics_ = SdlHapticsDevice::Open(why);
        if (haptics_) Rumble::SetDevice(haptics_.get());
    }
    if (options_.installUrlOpener) {
        urlOpener_ = std::make_unique<SystemUrlOpener>();
        SystemUrlOpener* opener = urlOpener_.get();
        Application::SetUrlOpener([opener](const std::string& url) { opener->Open(url); });
    }
    return true;
}

bool SdlBackend::OpenRenderer() {
    if (renderer_) return true;
    if (!drawProblem_.empty()) return false;
    if (!options_.softwareRenderer) {
        Uint32 renderFlags = SDL_RENDERER_ACCELERATED;
        if (options_.vsync) renderFlags |= SDL_RENDERER_PRESENTVSYNC;
        renderer_ = SDL_CreateRenderer(window_, -1, renderFlags);
    }
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        drawProblem_ = std::string("cannot draw in the window: ") + SDL_GetError();
        quit_ = true;
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        rendererName_ = info.name ? info.name : "";
        vsyncActive_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
#if defined(__SANITIZE_ADDRESS__)
    KeepDriverLibrariesLoaded();
#endif
    // On a driver without a display (offscreen) GL draws into a buffer that is never swapped to a screen, and
    // nothing ever makes the GL driver finish its queued frames: they and the textures freed under them pile up
    // (about 17 MB a game second). Finishing each frame keeps a screenshot run flat.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string_view(driver) == "offscreen" && rendererName_.starts_with("opengl"))
        finishFrame_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    // The screen's size (the renderer's output, which a high-density display makes larger than the window)
    // is taken by the caller: the first frame's painting thread reads it meanwhile.
    return true;
}

bool SdlBackend::OpenRendererPreparing(Engine& engine) {
    // Opening the GL driver is most of a start (its threads, its compiler and the window made again for GL),
    // and so is painting the first frame's pictures: the pictures are painted and the texts laid out on a
    // thread of their own meanwhile, which touches neither SDL nor the window, nor anything this thread
    // changes until it has done.
    preparing_ = true;
    std::future<void> preparing = std::async(std::launch::async, [this, &engine] { PrepareFrame(engine); });
    const bool opened = OpenRenderer();
    preparing.get();
    preparing_ = false;
    if (!opened) {
        ClearTextures();
        return false;
    }
    UploadPrepared();
    return true;
}

void SdlBackend::OpenRendererBeside(Engine& engine, const std::function<void()>& firstFrame) {
    if (renderer_ || !drawProblem_.empty()) {
        firstFrame();
        return;
    }
    // The renderer opens on this thread, the process's first, as in a bare SDL program: the GL driver's
    // allocations then come from the main heap, which grows in large steps, where another thread's heap
    // grows a page at a time (thousands of calls into the kernel while the driver loads). Everything the
    // first frame's thread touches here is left alone until it has done.
    openingBeside_ = true;
    paintedBeside_ = false;
    std::future<void> building = std::async(std::launch::async, firstFrame);
    const bool opened = OpenRenderer();
    building.wait();
    openingBeside_ = false;
    if (!opened) {
        ClearTextures();
    } else if (paintedBeside_) {
        UploadPrepared();
        ShowFrame(engine, true);
    }
    building.get();  // what the first frame threw, once the window is whole again
}

void SdlBackend::UploadPrepared() {
    UpdateScreen();
    for (auto* cache : {&sprites_, &texts_})
        for (auto& entry : *cache)
            if (!entry.second.pending.empty()) {
                Upload(entry.second, entry.second.pending);
                std::vector<std::uint8_t>().swap(entry.second.pending);
            }
}

void SdlBackend::PrepareFrame(Engine& engine) {
    // What DrawFrame asks for, in its order, so that the frame's paint budget falls the same way.
    paintedThisFrame_ = 0;
    UiDrawList::Collect(engine, uiItems_);
    const std::size_t first = CoveringUiItem();
    if (first == uiItems_.size()) {
        GatherWorld(engine);
        for (const WorldItem& item : worldItems_) {
            float scale = 1;
            std::array<Vec2, 4> corners{};
            if (item.sprite) {
                WorldSpriteTexture(*item.sprite, corners);
            } else if (const std::optional<TextRequest> request = WorldTextRequest(*item.text, scale)) {
                TextTexture(*request);
            }
        }
    }
    for (std::size_t i = first < uiItems_.size() ? first : 0; i < uiItems_.size(); ++i) {
        const UiDrawItem& item = uiItems_[i];
        SDL_Rect clip{};
        if (!ClipOf(item, clip)) continue;
        if (item.image) {
            SDL_Texture* texture = nullptr;
            bool opaque = false;
            ImageTexture(item, *item.image, texture, opaque);
        } else if (item.text) {
            if (const std::optional<TextRequest> request = DrawnTextRequest(item, *item.text)) TextTexture(*request);
        }
    }
}

TextRenderer& SdlBackend::Typesetter() {
    if (!text_) {
        text_ = std::make_unique<TextRenderer>();
        if (!text_->ready()) Log::Warning("text will not be drawn: " + text_->problem());
    }
    return *text_;
}

void SdlBackend::StartAudioOpening() {
    if (!options_.audio || audioStarted_) return;
    audioStarted_ = true;
    // Events are up (video started them), so the sound subsystem's start touches nothing the window's thread
    // uses.
    audioOpening_ = std::async(std::launch::async, [] {
        AudioOpening opening;
        opening.device = SdlAudioDevice::Open(opening.reason);
        SDL_TLSCleanup();  // SDL's error text for this thread, which is not one of SDL's own
        return opening;
    });
}

// Taking the result makes the future invalid, so the device is adopted once and later calls return
// at the first line. The call blocks while the open is still running, which AwaitAudio relies on
// and PollInput avoids by asking first.
void SdlBackend::AdoptAudio() {
    if (!audioOpening_.valid()) return;
    AudioOpening opening = audioOpening_.get();
    audio_ = std::move(opening.device);
    if (!audio_) {
        Log::Warning("playing without sound: " + opening.reason);
        return;
    }
    // SetPaused could not reach a device that was still opening, so a pause from that time is
    // passed on before the device goes into use.
    if (paused_) audio_->SetSuspended(true);
    Audio::SetDevice(audio_.get());
}

void SdlBackend::AwaitAudio() {
    StartAudioOpening();
    AdoptAudio();
}

SdlBackend::~SdlBackend() {
    // An open still under way is finished (and closed again below) before SDL goes.
    if (audioOpening_.valid()) audioOpening_.get();
    if (urlOpener_) Application::SetUrlOpener({});
    TextLayout::Install({});
    if (haptics_ && Rumble::device() == haptics_.get()) Rumble::SetDevice(nullptr);
    if (audio_ && Audio::device() == audio_.get()) Audio::SetDevice(nullptr);
    haptics_.reset();
    audio_.reset();
    urlOpener_.reset();
    ClearTextures();
    text_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (ActiveBackend() == this) {
        ActiveBackend() = nullptr;
        SDL_Quit();
    }
}

void SdlBackend::UpdateScreen() {
    int dw = 0, dh = 0;
    if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &dw, &dh) != 0 || dw <= 0 || dh <= 0)
        SDL_GetWindowSize(window_, &dw, &dh);
    SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
    outputWidth_ = std::max(dw, 1);
    outputHeight_ = std::max(dh, 1);
    // The game keeps to the shapes it is laid out for; a window of another shape (landscape, very tall)
    // shows it in the middle, bars around.
    area_ = Screen::Fit(outputWidth_, outputHeight_, options_.leastAspect, options_.mostAspect);
    drawableWidth_ = area_.width;
    drawableHeight_ = area_.height;
    Screen::SetSize(drawableWidth_, drawableHeight_);
    Screen::SetSafeArea({0, 0, static_cast<float>(drawableWidth_), static_cast<float>(drawableHeight_)});
    float dpi = 0;
    const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    const float density = windowWidth_ > 0 ? static_cast<float>(outputWidth_) / static_cast<float>(windowWidth_) : 1.0f;
    if (SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0 || dpi <= 0) dpi = 96.0f * density;
    Screen::SetDpi(dpi);
}

}  // namespace engine
