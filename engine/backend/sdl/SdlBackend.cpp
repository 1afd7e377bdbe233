#include "engine/backend/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string_view>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Rumble.h"
#include "engine/Screen.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/TextLayout.h"
#include "engine/TextMesh.h"
#include "engine/Transform.h"
#include "engine/UiDrawList.h"
#include "engine/backend/sdl/FrameRecord.h"
#include "engine/backend/sdl/PngWriter.h"
#include "engine/backend/sdl/QuadBatch.h"
#include "engine/backend/sdl/SdlAudioDevice.h"
#include "engine/backend/sdl/SdlHapticsDevice.h"
#include "engine/backend/sdl/SdlLibraries.h"
#include "engine/backend/sdl/SystemUrlOpener.h"
#include "engine/backend/sdl/TextFitting.h"
#include "engine/backend/sdl/TextRenderer.h"

namespace engine {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// The leak checker looks when the process ends, after SDL has unloaded the GL libraries it opened: what they
// still held then looks lost, from stacks that can no longer be named. Kept loaded to the end, their own
// globals still reach it, and what they do drop is matched by library in the game's leak suppressions.
void KeepDriverLibrariesLoaded() {
    static constexpr std::string_view kDrivers[] = {"libGL", "libEGL", "libGLX", "libGLdispatch", "libglapi",
                                                    "_dri.so", "libgallium", "libLLVM", "libdrm"};
    std::vector<std::string> loaded;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* found) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            for (std::string_view driver : kDrivers)
                if (name.find(driver) != std::string_view::npos) {
                    static_cast<std::vector<std::string>*>(found)->emplace_back(name);
                    break;
                }
            return 0;
        },
        &loaded);
    // Outside the walk: opening takes the loader's lock. NOLOAD only marks what is there.
    for (const std::string& name : loaded) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#endif

SdlBackend*& ActiveBackend() {
    static SdlBackend* active = nullptr;
    return active;
}

// Textures painted at one size are kept this many frames after their last use, so that an animation that
// comes back to a size finds it, while a window resize lets the old sizes go.
constexpr std::uint64_t kKeepFrames = 90;
constexpr std::size_t kSoftTextureLimit = 160;
constexpr int kMaxTextureSide = 4096;
// Pixels painted per frame before a sprite that has a picture at another size makes do with it for now
// (scaled): a pop-in or a window resize then costs a few frames of slightly soft pictures, not a hitch.
constexpr long kPaintBudgetPixels = 300000;
// Below this a thing is drawn at no size at all (a pop-in's first frame from zero).
constexpr float kTinyScale = 1e-4f;

SDL_Color ToSdl(Color c) {
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

SDL_Vertex Vertex(Vec2 position, SDL_Color color, Vec2 uv = {}) {
    SDL_Vertex v;
    v.position = {position.x, position.y};
    v.color = color;
    v.tex_coord = {uv.x, uv.y};
    return v;
}


}  // namespace

Color SdlBackend::Capture::At(int x, int y) const {
    const int row = height - 1 - y;
    if (x < 0 || x >= width || row < 0 || row >= height) return Color::Clear();
    const std::size_t i = (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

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
    UpdateScreen();
    for (auto* cache : {&sprites_, &texts_})
        for (auto& entry : *cache)
            if (!entry.second.pending.empty()) {
                Upload(entry.second, entry.second.pending);
                std::vector<std::uint8_t>().swap(entry.second.pending);
            }
    return true;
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

void SdlBackend::AdoptAudio() {
    if (!audioOpening_.valid()) return;
    AudioOpening opening = audioOpening_.get();
    audio_ = std::move(opening.device);
    if (!audio_) {
        Log::Warning("playing without sound: " + opening.reason);
        return;
    }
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

// ---------------------------------------------------------------- frame time and screen

double SdlBackend::FrameSeconds() {
    if (options_.fixedFrameSeconds > 0) return options_.fixedFrameSeconds;
    const std::uint64_t now = SDL_GetPerformanceCounter();
    if (lastCounter_ == 0) {
        lastCounter_ = now;
        return 1.0 / 60.0;
    }
    const double seconds = static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
    lastCounter_ = now;
    // A stall (a dragged window, a debugger) must not throw the game a quarter-minute frame; a rest is
    // no stall: the frame after it covers it, so that what fell due meanwhile is due.
    const double longest = 0.25 + restSeconds_;
    restSeconds_ = 0;
    return std::clamp(seconds, 0.0, longest);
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

Vec2 SdlBackend::WindowToScreen(float x, float y) const {
    const float sx = windowWidth_ > 0 ? static_cast<float>(outputWidth_) / static_cast<float>(windowWidth_) : 1.0f;
    const float sy = windowHeight_ > 0 ? static_cast<float>(outputHeight_) / static_cast<float>(windowHeight_) : 1.0f;
    return OutputToScreen(x * sx, y * sy);
}

Vec2 SdlBackend::OutputToScreen(float x, float y) const {
    // From the whole window's pixels (y down) to the game's screen (origin at its lower left).
    return {x - static_cast<float>(area_.x), static_cast<float>(area_.y + area_.height) - y};
}

bool SdlBackend::OnGame(Vec2 screen) const {
    return screen.x >= 0 && screen.y >= 0 && screen.x < static_cast<float>(drawableWidth_) &&
           screen.y < static_cast<float>(drawableHeight_);
}

void SdlBackend::SetGameViewport(bool game) {
    // The game draws in its part of the window; clears, reads and the bars take the whole of it.
    const bool bars = area_.width != outputWidth_ || area_.height != outputHeight_;
    const SDL_Rect rect{area_.x, area_.y, area_.width, area_.height};
    SDL_RenderSetViewport(renderer_, game && bars ? &rect : nullptr);
}

// ---------------------------------------------------------------- input

void SdlBackend::PollInput(Engine& engine, Input& input) {
    // The sound opens once the first frame is up: SDL_mixer's loading with its decoders' libraries, and the
    // system's answer for a device (ALSA reads its configuration and loads its plugins), took the process's
    // memory map from under the window's start and made its first frame about 8 ms later. Nothing sounds in
    // the first second but what the player taps, and the music comes a second in.
    if (frame_ > 0) StartAudioOpening();
    if (audioOpening_.valid() && audioOpening_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) AdoptAudio();
    UpdateScreen();
    for (Finger& f : fingers_) f.wentDownThisPoll = false;
    keyPressedThisPoll_.fill(false);

    // The on-screen keyboard follows the focused text field.
    const EventSystem* events = EventSystem::current();
    const bool wantText = events && events->textInputActive();
    if (wantText != textInput_) {
        textInput_ = wantText;
        if (wantText) SDL_StartTextInput();
        else SDL_StopTextInput();
    }

    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event, engine, input);

    if (haptics_) haptics_->Update();
    if (urlOpener_) urlOpener_->Reap();
    if (Application::sleepTimeout() == SleepTimeout::NeverSleep) {
        if (SDL_IsScreenSaverEnabled()) SDL_DisableScreenSaver();
    } else if (!SDL_IsScreenSaverEnabled()) {
        SDL_EnableScreenSaver();
    }
}

void SdlBackend::FingerDown(Input& input, int slot, Vec2 position) {
    Finger& f = fingers_[static_cast<std::size_t>(slot)];
    f.down = true;
    f.wentDownThisPoll = true;
    f.position = position;
    input.FeedFinger(slot, position, true);
}

void SdlBackend::FingerUp(Input& input, int slot, Vec2 position) {
    Finger& f = fingers_[static_cast<std::size_t>(slot)];
    if (!f.down) return;
    f.down = false;
    f.position = position;
    // Down and up between two frames: the frame still sees the press, and its end one frame later.
    if (f.wentDownThisPoll) input.FeedTap(slot, position);
    else input.FeedFinger(slot, position, false);
}

void SdlBackend::Key(Input& input, KeyCode key, bool down) {
    const auto k = static_cast<std::size_t>(key);
    if (down) {
        if (keyDown_[k]) return;
        keyDown_[k] = true;
        keyPressedThisPoll_[k] = true;
        input.FeedKey(key, true);
        return;
    }
    if (!keyDown_[k]) return;
    keyDown_[k] = false;
    if (keyPressedThisPoll_[k]) input.FeedKeyPress(key);
    else input.FeedKey(key, false);
}

void SdlBackend::ReleaseHeld(Input& input) {
    // A window that loses the player's attention never hears the button or key come up.
    for (int slot = 0; slot < Input::kMaxFingers; ++slot)
        if (fingers_[static_cast<std::size_t>(slot)].down) FingerUp(input, slot, fingers_[static_cast<std::size_t>(slot)].position);
    for (int key = 0; key < static_cast<int>(KeyCode::Count); ++key) Key(input, static_cast<KeyCode>(key), false);
}

void SdlBackend::SetPaused(Engine& engine, bool paused) {
    if (paused) ReleaseHeld(engine.input());
    if (paused_ == paused) return;
    paused_ = paused;
    // The sound and the motor stop with the application, as they do when a phone sends the game to the
    // background (no frame moves a rumble's pattern on there).
    if (audio_) audio_->SetSuspended(paused);
    if (paused && haptics_) haptics_->Stop();
    // What the window showed may not be there when it comes back.
    if (!paused) redraw_ = true;
    engine.SendApplicationPause(paused);
}

bool SdlBackend::MayRest() const {
    // Typing is the player at work (and a caret blinks).
    if (paused_ || quit_ || textInput_ || audioOpening_.valid() || (options_.audio && !audioStarted_)) return false;
    if (haptics_ && haptics_->playing()) return false;
    return std::none_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.down; });
}

double SdlBackend::AwaitChange(Engine& /*engine*/, double seconds) {
    const std::uint64_t start = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const auto waited = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency; };
    const double wait = std::min(seconds, kLongestRestSeconds);
    // Woken by the window's next event, which stays queued for the next frame to read. A timeout counted in
    // the event loop's milliseconds can end a little early: the rest of it is waited too, so that the
    // change is due in the frame after.
    for (;;) {
        const double left = wait - waited();
        if (!(left > 0)) break;
        if (SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(std::ceil(left * 1000.0))))) break;
    }
    restSeconds_ += waited();
    atRest_ = false;
    return waited();
}

double SdlBackend::AwaitForeground(Engine& engine, double limit) {
    const std::uint64_t start = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const auto waited = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency; };
    while (paused_ && !quit_) {
        const double left = limit - waited();
        if (!(left > 0)) break;
        // Woken by the window's next event, or now and then for the URL opener's children.
        const int wait = static_cast<int>(std::ceil(std::min(left, 0.5) * 1000.0));
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, wait)) {
            HandleEvent(event, engine, engine.input());
            // The rest of what came is the first frame's, once the application is back.
            while (paused_ && !quit_ && SDL_PollEvent(&event)) HandleEvent(event, engine, engine.input());
        }
        if (urlOpener_) urlOpener_->Reap();
    }
    if (!paused_) {
        lastCounter_ = 0;
        frameStart_ = 0;
    }
    return waited();
}

void SdlBackend::HandleEvent(const SDL_Event& e, Engine& engine, Input& input) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            quit_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            SetPaused(engine, true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(engine, false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    SetPaused(engine, true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    if (focused_) SetPaused(engine, false);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (focused_) {
                        focused_ = false;
                        engine.SendApplicationFocus(false);
                    }
                    SetPaused(engine, true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (!focused_) {
                        focused_ = true;
                        engine.SendApplicationFocus(true);
                    }
                    if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED)) SetPaused(engine, false);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    UpdateScreen();
                    redraw_ = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    // What the window showed may be gone (covered and uncovered, shown again).
                    redraw_ = true;
                    // A window left in view while the game is away (unfocused) still shows its last frame
                    // when uncovered; no frame is stepped for it.
                    if (paused_ && renderer_ && lastEngine_ == &engine) {
                        DrawFrame(engine);
                        SDL_RenderPresent(renderer_);
                        if (finishFrame_) finishFrame_();
                    }
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // A press on the bars around the game touches nothing.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                const Vec2 at = WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                if (OnGame(at)) FingerDown(input, 0, at);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && fingers_[0].down && fingers_[0].sdlFinger == 0) {
                fingers_[0].position = WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                input.FeedFinger(0, fingers_[0].position, true);
            }
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID) {
                // Up and right positive, whatever the system's "natural" setting turned round.
                const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                input.FeedScroll(WindowToScreen(static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)),
                                 Vec2{e.wheel.preciseX, e.wheel.preciseY} * flip);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && fingers_[0].sdlFinger == 0)
                FingerUp(input, 0, WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_FINGERDOWN: {
            // Touch fingers take slots 1 and up; slot 0 is the mouse.
            const Vec2 at = OutputToScreen(e.tfinger.x * static_cast<float>(outputWidth_),
                                           e.tfinger.y * static_cast<float>(outputHeight_));
            if (!OnGame(at)) break;
            for (int slot = 1; slot < Input::kMaxFingers; ++slot) {
                Finger& f = fingers_[static_cast<std::size_t>(slot)];
                if (f.down) continue;
                f.sdlFinger = static_cast<std::int64_t>(e.tfinger.fingerId);
                FingerDown(input, slot, at);
                break;
            }
            break;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Vec2 at = OutputToScreen(e.tfinger.x * static_cast<float>(outputWidth_),
                                           e.tfinger.y * static_cast<float>(outputHeight_));
            for (int slot = 1; slot < Input::kMaxFingers; ++slot) {
                Finger& f = fingers_[static_cast<std::size_t>(slot)];
                if (!f.down || f.sdlFinger != static_cast<std::int64_t>(e.tfinger.fingerId)) continue;
                if (e.type == SDL_FINGERUP) {
                    FingerUp(input, slot, at);
                } else {
                    f.position = at;
                    input.FeedFinger(slot, at, true);
                }
                break;
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Held keys repeat: Backspace keeps deleting in a text field; everything else was already down.
            const bool down = e.type == SDL_KEYDOWN;
            const bool repeat = down && e.key.repeat != 0;
            EventSystem* typing = textInput_ ? EventSystem::current() : nullptr;
            if (repeat && !(typing && e.key.keysym.scancode == SDL_SCANCODE_BACKSPACE)) break;
            switch (e.key.keysym.scancode) {
                case SDL_SCANCODE_ESCAPE:
                case SDL_SCANCODE_AC_BACK:
                    Key(input, KeyCode::Escape, down);
                    break;
                case SDL_SCANCODE_BACKSPACE:
                    // In a text field Backspace deletes; elsewhere it is the back key.
                    if (typing && down) typing->FeedBackspace();
                    else if (!typing || !down) Key(input, KeyCode::Escape, down);
                    break;
                case SDL_SCANCODE_RETURN:
                case SDL_SCANCODE_KP_ENTER:
                    if (typing && down) typing->FeedSubmit();
                    else Key(input, KeyCode::Return, down);
                    break;
                case SDL_SCANCODE_SPACE:
                    Key(input, KeyCode::Space, down);
                    break;
                default:
                    break;
            }
            break;
        }
        case SDL_TEXTINPUT:
            if (EventSystem* typing = EventSystem::current(); typing && textInput_) typing->FeedText(e.text.text);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            ClearTextures();
            redraw_ = true;
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------- drawing

void SdlBackend::Present(Engine& engine) {
    lastEngine_ = &engine;
    const bool prepared = !renderer_;
    if (prepared && !OpenRendererPreparing(engine)) return;
    const long paints = spritePaints_, layouts = textLayouts_;
    madeDo_ = false;
    RecordFrame(engine, !prepared);
    // A frame that would show what the window shows already is not drawn (never in a run of fixed frames,
    // which presents every one as it always did).
    const std::uint64_t signature = RecordSignature();
    const bool same = options_.fixedFrameSeconds <= 0 && !prepared && !redraw_ && signature == shownSignature_ &&
                      spritePaints_ == paints && textLayouts_ == layouts && !madeDo_;
    if (!same) {
        IssueFrame();
        SDL_RenderPresent(renderer_);
        if (finishFrame_) finishFrame_();
        shownSignature_ = signature;
        redraw_ = false;
        ++presentedFrames_;
    }
    atRest_ = same && MayRest();
    ++frame_;
    Evict();

    if (options_.fixedFrameSeconds > 0) return;
    // Pace to the game's frame rate where vsync does not already hold the loop to the display.
    const int target = Application::targetFrameRate();
    // A frame not presented waits for no display.
    const bool vsyncHeld = vsyncActive_ && !same;
    SDL_DisplayMode mode;
    const int refresh = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    double interval = 0;
    if (target > 0 && (!vsyncHeld || target < refresh)) interval = 1.0 / target;
    else if (target <= 0 && !vsyncHeld) interval = 1.0 / 60.0;
    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    if (interval > 0 && frameStart_ != 0) {
        const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - frameStart_) / static_cast<double>(frequency);
        if (elapsed < interval) SDL_Delay(static_cast<Uint32>((interval - elapsed) * 1000.0));
    }
    frameStart_ = SDL_GetPerformanceCounter();
}

void SdlBackend::DrawFrame(Engine& engine, bool newFrame) {
    RecordFrame(engine, newFrame);
    IssueFrame();
}

void SdlBackend::RecordFrame(Engine& engine, bool newFrame) {
    if (newFrame) paintedThisFrame_ = 0;
    record_->Clear();
    UiDrawList::Collect(engine, uiItems_);
    const std::size_t first = CoveringUiItem();
    if (first == uiItems_.size()) {
        DrawBackground();
        DrawWorld(engine);
    }
    DrawUi(first < uiItems_.size() ? first : 0);
}

void SdlBackend::IssueFrame() {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SetGameViewport(false);
    SDL_RenderClear(renderer_);
    SetGameViewport(true);
    record_->Issue(renderer_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SetGameViewport(false);
}

std::uint64_t SdlBackend::RecordSignature() const {
    // Where the game lies in the window too: the bars and the viewport are drawn from it.
    std::uint64_t signature = record_->Signature();
    for (int v : {area_.x, area_.y, area_.width, area_.height, outputWidth_, outputHeight_})
        signature = (signature ^ static_cast<std::uint64_t>(static_cast<std::uint32_t>(v))) * 1099511628211ull;
    return signature;
}

void SdlBackend::DrawBackground() {
    // Opaque over the cleared window: the same pixels as blending, without reading back every pixel of the
    // window (most of a frame's cost on a software GL driver).
    const float w = static_cast<float>(drawableWidth_), h = static_cast<float>(drawableHeight_);
    const SDL_Color top = ToSdl(options_.backgroundTop), bottom = ToSdl(options_.backgroundBottom);
    const SDL_Vertex v[4] = {Vertex({0, 0}, top), Vertex({w, 0}, top), Vertex({w, h}, bottom), Vertex({0, h}, bottom)};
    record_->Add(nullptr, SDL_BLENDMODE_NONE, nullptr, v, 4);
}

void SdlBackend::GatherWorld(Engine& engine) {
    using Item = WorldItem;
    std::vector<Item>& items = worldItems_;
    items.clear();
    engine.ForEachObject(
        [&items](GameObject& o) {
            if (!o.activeInHierarchy()) return;
            for (const auto& c : o.components()) {
                if (!c->enabled()) continue;
                if (const auto* s = dynamic_cast<const SpriteRenderer*>(c.get())) {
                    if (s->sprite && s->color.a > 0) items.push_back({s->sortingOrder, items.size(), s, nullptr});
                } else if (const auto* t = dynamic_cast<const TextMesh*>(c.get())) {
                    if (!t->text.empty() && t->color.a > 0) items.push_back({t->sortingOrder, items.size(), nullptr, t});
                }
            }
        },
        false);
    // By sorting order, then the walk's order (std::stable_sort would take a buffer every frame).
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return a.order < b.order || (a.order == b.order && a.seq < b.seq); });
}

Vec2 SdlBackend::WorldToWindow(Vec2 world) const {
    const Vec2 s = Camera::main().WorldToScreenPoint(world);
    return Vec2{s.x, static_cast<float>(drawableHeight_) - s.y};
}

SdlBackend::Cached* SdlBackend::WorldSpriteTexture(const SpriteRenderer& s, std::array<Vec2, 4>& p) {
    const std::array<Vec2, 4> corners = s.worldCorners();  // lower-left, upper-left, upper-right, lower-right
    for (std::size_t i = 0; i < 4; ++i) p[i] = WorldToWindow(corners[i]);
    const Vec3 lossy = s.transform().lossyScale();
    const Vec2 drawn{std::abs(lossy.x), std::abs(lossy.y)};
    if (!(drawn.x > kTinyScale) || !(drawn.y > kTinyScale)) return nullptr;
    const Vec2 rest = settled_.PaintScale(&s, drawn, frame_, drawn);
    const float w = (p[2] - p[1]).Length() * rest.x / drawn.x, h = (p[1] - p[0]).Length() * rest.y / drawn.y;
    return SpriteTexture(*s.sprite, w, h, w / std::max(1.0f, s.sprite->pixelSize().x));
}

std::optional<TextRequest> SdlBackend::WorldTextRequest(const TextMesh& t, float& scale) {
    const float drawn = std::abs(t.transform().lossyScale().y);
    if (!(drawn > kTinyScale)) return std::nullopt;
    // Laid out at the scale it rests at; the transform scales the block to the one it has now.
    scale = settled_.PaintScale(&t, {drawn, drawn}, frame_, {drawn, drawn}).y;
    const float pixelsPerUnit = 1.0f / Camera::main().unitsPerPixel();
    const int pixelSize = static_cast<int>(std::lround(t.lineHeight() * scale * pixelsPerUnit));
    if (pixelSize < 1 || !Typesetter().ready()) return std::nullopt;
    TextRequest request;
    request.text = t.text;
    request.family = t.font;
    request.pixelSize = pixelSize;
    request.style = t.fontStyle;
    request.lineSpacing = t.lineSpacing;
    request.alignX = t.alignment == TextMesh::Alignment::Left ? 0.0f : (t.alignment == TextMesh::Alignment::Center ? 0.5f : 1.0f);
    return request;
}

void SdlBackend::DrawWorld(Engine& engine) {
    GatherWorld(engine);
    const float pixelsPerUnit = 1.0f / Camera::main().unitsPerPixel();
    for (const WorldItem& item : worldItems_) {
        if (item.sprite) {
            const SpriteRenderer& s = *item.sprite;
            std::array<Vec2, 4> p{};
            Cached* texture = WorldSpriteTexture(s, p);
            if (!texture || !texture->texture) continue;
            float u0 = 0, u1 = 1, v0 = 1, v1 = 0;  // v0 at the bottom edge
            if (s.flipX) std::swap(u0, u1);
            if (s.flipY) std::swap(v0, v1);
            const SDL_Color color = ToSdl(s.color);
            const SDL_Vertex v[4] = {Vertex(p[0], color, {u0, v0}), Vertex(p[1], color, {u0, v1}),
                                     Vertex(p[2], color, {u1, v1}), Vertex(p[3], color, {u1, v0})};
            // The texture's blend mode is the draw's (the UI draws opaque pictures without blending).
            record_->Add(texture->texture, texture->opaque && color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND,
                        nullptr, v, 4);
            continue;
        }
        const TextMesh& t = *item.text;
        float scale = 1;
        const std::optional<TextRequest> request = WorldTextRequest(t, scale);
        if (!request) continue;
        Cached* texture = TextTexture(*request);
        if (!texture || !texture->texture) continue;
        // The block in the object's own units, placed by its anchor at the object's origin.
        const Transform& transform = t.transform();
        const float unit = scale * pixelsPerUnit;
        const float bw = static_cast<float>(texture->width) / unit, bh = static_cast<float>(texture->height) / unit;
        const float x0 = -bw * AnchorX(t.anchor), y0 = -bh * AnchorY(t.anchor);
        const Vec3 local[4] = {{x0, y0}, {x0, y0 + bh}, {x0 + bw, y0 + bh}, {x0 + bw, y0}};
        std::array<Vec2, 4> p{};
        for (std::size_t i = 0; i < 4; ++i) p[i] = WorldToWindow(transform.TransformPoint(local[i]).xy());
        const SDL_Color color = ToSdl(t.color);
        const SDL_Vertex v[4] = {Vertex(p[0], color, {0, 1}), Vertex(p[1], color, {0, 0}), Vertex(p[2], color, {1, 0}),
                                 Vertex(p[3], color, {1, 1})};
        record_->Add(texture->texture, SDL_BLENDMODE_BLEND, nullptr, v, 4);
    }
}

std::size_t SdlBackend::CoveringUiItem() {
    // The last item drawn that covers the whole window with opaque pixels (a menu's backdrop): nothing
    // before it can show.
    const float w = static_cast<float>(drawableWidth_), h = static_cast<float>(drawableHeight_);
    for (std::size_t i = uiItems_.size(); i-- > 0;) {
        const UiDrawItem& item = uiItems_[i];
        if (!item.image || item.clipped || item.image->type == Image::Type::Filled) continue;
        if (ToSdl(item.color).a != 255) continue;
        const Affine2D& m = item.localToScreen;
        if (std::abs(m.b) > 1e-6f || std::abs(m.c) > 1e-6f) continue;
        const Rect r = item.drawRect;
        const Vec2 a = m.Apply({r.x, r.y}), b = m.Apply({r.xMax(), r.yMax()});
        if (std::min(a.x, b.x) > 0 || std::max(a.x, b.x) < w || std::min(a.y, b.y) > 0 || std::max(a.y, b.y) < h) continue;
        SDL_Texture* texture = nullptr;
        bool opaque = false;
        if (ImageTexture(item, *item.image, texture, opaque) && opaque) return i;
    }
    return uiItems_.size();
}

void SdlBackend::DrawUi(std::size_t first) {
    const std::vector<UiDrawItem>& items = uiItems_;
    QuadBatch& batch = *uiBatch_;
    batch.Clear();
    for (std::size_t i = first; i < items.size(); ++i) {
        const UiDrawItem& item = items[i];
        SDL_Rect clip{};
        if (!ClipOf(item, clip)) continue;
        const SDL_Rect* clipOrNull = item.clipped ? &clip : nullptr;
        if (item.image) {
            DrawImage(item, *item.image, clipOrNull);
        } else if (item.text) {
            DrawText(item, *item.text, clipOrNull);
        }
    }
    DrawBatch();
}

bool SdlBackend::ClipOf(const UiDrawItem& item, SDL_Rect& clip) const {
    if (!item.clipped) return true;
    const Rect c = item.clipRect;
    const int x0 = static_cast<int>(std::floor(c.x)), x1 = static_cast<int>(std::ceil(c.xMax()));
    const int top = static_cast<int>(std::floor(static_cast<float>(drawableHeight_) - c.yMax()));
    const int bottom = static_cast<int>(std::ceil(static_cast<float>(drawableHeight_) - c.y));
    clip = {x0, top, std::max(0, x1 - x0), std::max(0, bottom - top)};
    return clip.w > 0 && clip.h > 0;
}

void SdlBackend::DrawBatch() {
    QuadBatch& batch = *uiBatch_;
    if (batch.size() == 0) return;
    for (std::uint32_t i : batch.Order()) {
        const QuadBatch::Quad& q = batch[i];
        record_->Add(q.texture, q.blend, q.clipped ? &q.clip : nullptr, q.vertices, 4);
    }
    batch.Clear();
}

bool SdlBackend::ImageTexture(const UiDrawItem& item, const Image& image, SDL_Texture*& texture, bool& opaque,
                              const Cached** cachedOut) {
    texture = nullptr;
    if (cachedOut) *cachedOut = nullptr;
    opaque = true;  // a plain colour, opaque when its colour is
    if (!image.sprite) return true;
    const Vec2 drawn{std::abs(item.ownScale.x), std::abs(item.ownScale.y)};
    if (!(drawn.x > kTinyScale) || !(drawn.y > kTinyScale)) return false;
    // A pop-in paints the picture at the size it comes to rest at; the quad scales it meanwhile.
    const Vec2 rest = settled_.PaintScale(item.graphic, drawn, frame_, {1, 1});
    const Vec2 toRest{rest.x / drawn.x, rest.y / drawn.y};
    const Sprite& sprite = *image.sprite;
    const Affine2D& m = item.localToScreen;
    const Rect rect = item.drawRect;
    const float w = rect.width * m.ScaleX() * toRest.x, h = rect.height * m.ScaleY() * toRest.y;
    float perSpritePixel = w / std::max(1.0f, sprite.pixelSize().x);
    if (image.type == Image::Type::Sliced) {
        const Canvas* canvas = item.graphic ? item.graphic->canvas() : nullptr;
        const Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
        const float reference = root ? root->referencePixelsPerUnit() : 100.0f;
        perSpritePixel = item.pixelScale * (toRest.x + toRest.y) / 2 * reference / std::max(sprite.pixelsPerUnit(), 1e-3f);
    }
    Cached* cached = SpriteTexture(sprite, w, h, perSpritePixel);
    // (Before the renderer opens, a picture painted for it counts: PrepareFrame.)
    if (!cached || !cached->painted()) return false;
    texture = cached->texture;
    opaque = cached->opaque;
    if (cachedOut) *cachedOut = cached;
    return true;
}

void SdlBackend::DrawImage(const UiDrawItem& item, const Image& image, const SDL_Rect* clip) {
    const Rect rect = item.drawRect;
    if (rect.width <= 0 || rect.height <= 0) return;
    const Affine2D& m = item.localToScreen;
    const float screenH = static_cast<float>(drawableHeight_);
    auto toSdl = [&](Vec2 local) {
        const Vec2 s = m.Apply(local);
        return Vec2{s.x, screenH - s.y};
    };
    SDL_Texture* texture = nullptr;
    bool opaque = false;
    const Cached* cached = nullptr;
    if (!ImageTexture(item, image, texture, opaque, &cached)) return;
    const SDL_Color color = ToSdl(item.color);
    auto uv = [&](Vec2 p) { return Vec2{(p.x - rect.x) / rect.width, 1 - (p.y - rect.y) / rect.height}; };
    if (image.type == Image::Type::Filled) {
        // A fan of its own: what was gathered before it is drawn first, and nothing moves past it.
        const std::vector<Vec2> fan = image.FillFan(rect);
        if (fan.size() < 3) return;
        std::vector<SDL_Vertex> v;
        v.reserve(fan.size());
        for (Vec2 p : fan) v.push_back(Vertex(toSdl(p), color, uv(p)));
        std::vector<int> index;
        index.reserve((fan.size() - 2) * 3);
        for (std::size_t i = 1; i + 1 < fan.size(); ++i) {
            index.push_back(0);
            index.push_back(static_cast<int>(i));
            index.push_back(static_cast<int>(i + 1));
        }
        DrawBatch();
        record_->Add(texture, SDL_BLENDMODE_BLEND, clip, v.data(), static_cast<int>(v.size()), index.data(),
                    static_cast<int>(index.size()));
        return;
    }
    const Vec2 corners[4] = {{rect.x, rect.y}, {rect.x, rect.yMax()}, {rect.xMax(), rect.yMax()}, {rect.xMax(), rect.y}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = Vertex(toSdl(corners[i]), color, uv(corners[i]));
    // Opaque pixels in an opaque colour replace what lies under them: no blending, which would read every
    // pixel under the quad back for nothing (and lets the GL driver drop what lies under a covering picture).
    if (opaque || color.a != 255 || !cached || !QueueOpaqueCore(*cached, v, clip))
        uiBatch_->Add(texture, opaque && color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND, clip, v);
}

// A large upright picture whose middle is opaque (a panel) is drawn as the same quad four times more, each
// cut to a part of the window: its opaque middle without blending, and the band around it blended. Every
// pixel is the same (each is drawn once, from the same triangles); the middle reads nothing back, and the GL
// driver drops whatever was drawn before it in the screen tiles it covers (the dimmer and the world under a
// result screen's panel).
bool SdlBackend::QueueOpaqueCore(const Cached& cached, const SDL_Vertex (&v)[4], const SDL_Rect* clip) {
    if (clip || cached.coreW <= 0 || cached.coreH <= 0 || cached.width <= 0 || cached.height <= 0) return false;
    // Upright: v[0] lower left, v[1] upper left, v[2] upper right, v[3] lower right, in window pixels (y down).
    if (v[0].position.x != v[1].position.x || v[2].position.x != v[3].position.x || v[1].position.y != v[2].position.y ||
        v[0].position.y != v[3].position.y || !(v[2].position.x > v[1].position.x) || !(v[0].position.y > v[1].position.y))
        return false;
    const float left = v[1].position.x, top = v[1].position.y;
    const float sx = (v[2].position.x - left) / static_cast<float>(cached.width);
    const float sy = (v[0].position.y - top) / static_cast<float>(cached.height);
    // The pixels whose centre samples only opaque texels (a texel of margin beyond the filter's reach).
    auto first = [](float origin, float scale, int texel) {
        return static_cast<int>(std::ceil(origin + (static_cast<float>(texel) + 1.5f) * scale - 0.5f));
    };
    auto last = [](float origin, float scale, int texel) {
        return static_cast<int>(std::floor(origin + (static_cast<float>(texel) - 1.5f) * scale - 0.5f));
    };
    const int x0 = std::max(first(left, sx, cached.coreX), 0);
    const int x1 = std::min(last(left, sx, cached.coreX + cached.coreW) + 1, drawableWidth_);
    const int y0 = std::max(first(top, sy, cached.coreY), 0);
    const int y1 = std::min(last(top, sy, cached.coreY + cached.coreH) + 1, drawableHeight_);
    // Worth four more draws only when the middle holds whole tiles of the GL driver (64 pixels square).
    constexpr int kLeast = 128;
    if (x1 - x0 < kLeast || y1 - y0 < kLeast) return false;
    const int bx0 = static_cast<int>(std::floor(left)) - 1, bx1 = static_cast<int>(std::ceil(v[2].position.x)) + 1;
    const int by0 = static_cast<int>(std::floor(top)) - 1, by1 = static_cast<int>(std::ceil(v[0].position.y)) + 1;
    const SDL_Rect middle{x0, y0, x1 - x0, y1 - y0};
    const SDL_Rect band[4] = {{bx0, by0, bx1 - bx0, y0 - by0},
                              {bx0, y1, bx1 - bx0, by1 - y1},
                              {bx0, y0, x0 - bx0, y1 - y0},
                              {x1, y0, bx1 - x1, y1 - y0}};
    SDL_Texture* texture = cached.texture;
    uiBatch_->Add(texture, SDL_BLENDMODE_NONE, &middle, v);
    for (const SDL_Rect& part : band)
        if (part.w > 0 && part.h > 0) uiBatch_->Add(texture, SDL_BLENDMODE_BLEND, &part, v);
    return true;
}

TextRequest SdlBackend::LayoutRequest(const Text& text, int size, float pixelScale, Rect rect) {
    return TextFitting::Request(text, size, pixelScale, rect);
}

int SdlBackend::BestFitSize(const Text& text, float pixelScale, Rect rect) {
    const int lo = std::max(1, std::min(text.resizeTextMinSize, text.resizeTextMaxSize));
    const int hi = std::max(lo, text.resizeTextMaxSize);
    const int width = static_cast<int>(std::floor(rect.width * pixelScale + 0.5f));
    const int height = static_cast<int>(std::floor(rect.height * pixelScale + 0.5f));
    const bool wrap = text.horizontalOverflow == Text::HorizontalWrap::Wrap;
    const TextureKey::View key{text.text,
                               text.font,
                               {static_cast<long>(text.fontStyle), lo, hi, width, height, TextureKey::Hundredths(pixelScale),
                                TextureKey::Hundredths(text.lineSpacing), (wrap ? 1 : 0) + (text.inDisplayOrder ? 2 : 0)}};
    if (auto found = bestFit_.find(key); found != bestFit_.end()) return found->second;
    if (bestFit_.size() > 512) bestFit_.clear();
    const int best = TextFitting::BestFitSize(Typesetter(), text, pixelScale, rect, &textLayouts_);
    bestFit_.emplace(TextureKey(key), best);
    return best;
}

std::optional<TextRequest> SdlBackend::DrawnTextRequest(const UiDrawItem& item, const Text& text, float* toRestOut,
                                                        float* scaleOut) {
    if (text.text.empty() || !Typesetter().ready()) return std::nullopt;
    const Vec2 drawn{std::abs(item.ownScale.x), std::abs(item.ownScale.y)};
    if (!(drawn.x > kTinyScale) || !(drawn.y > kTinyScale)) return std::nullopt;
    // A popping label is laid out at the size it comes to rest at and scaled by the quad meanwhile.
    const Vec2 rest = settled_.PaintScale(item.graphic, drawn, frame_, {1, 1});
    const float toRest = (rest.x / drawn.x + rest.y / drawn.y) / 2;
    const float scale = item.pixelScale * toRest;
    if (scale <= 0) return std::nullopt;
    const Rect rect = item.localRect;
    const int size = text.resizeTextForBestFit ? BestFitSize(text, scale, rect) : text.fontSize;
    TextRequest request = TextFitting::Drawn(text, size, scale, rect);
    if (toRestOut) *toRestOut = toRest;
    if (scaleOut) *scaleOut = scale;
    return request;
}

void SdlBackend::DrawText(const UiDrawItem& item, const Text& text, const SDL_Rect* clip) {
    if (text.text.empty()) return;
    if (!Typesetter().ready()) {
        if (!textWarned_) Log::Warning("a text is not drawn: " + Typesetter().problem());
        textWarned_ = true;
        return;
    }
    float toRest = 1, scale = 1;
    const std::optional<TextRequest> request = DrawnTextRequest(item, text, &toRest, &scale);
    if (!request) return;
    const Rect rect = item.localRect;
    Cached* cached = TextTexture(*request);
    if (!cached || !cached->texture) return;

    const float bw = static_cast<float>(cached->width) / scale, bh = static_cast<float>(cached->height) / scale;
    const float x0 = rect.x + (rect.width - bw) * AnchorX(text.alignment);
    const float y0 = rect.y + (rect.height - bh) * AnchorY(text.alignment);
    const Affine2D& m = item.localToScreen;
    const float screenH = static_cast<float>(drawableHeight_);
    auto toSdl = [&](Vec2 local) {
        const Vec2 s = m.Apply(local);
        return Vec2{s.x, screenH - s.y};
    };
    std::array<Vec2, 4> p{toSdl({x0, y0}), toSdl({x0, y0 + bh}), toSdl({x0 + bw, y0 + bh}), toSdl({x0 + bw, y0})};
    // Upright text at its own size lands on whole pixels, so that its glyphs stay sharp.
    const bool upright = toRest == 1 && std::abs(m.b) < 1e-4f && std::abs(m.c) < 1e-4f && m.a > 0 && m.d > 0 &&
                         std::abs(m.a - m.d) < 1e-3f * m.a;
    if (upright) {
        const Vec2 topLeft{std::round(p[1].x), std::round(p[1].y)};
        const float w = static_cast<float>(cached->width), h = static_cast<float>(cached->height);
        p = {Vec2{topLeft.x, topLeft.y + h}, topLeft, Vec2{topLeft.x + w, topLeft.y}, Vec2{topLeft.x + w, topLeft.y + h}};
    }
    const SDL_Color color = ToSdl(item.color);
    const SDL_Vertex v[4] = {Vertex(p[0], color, {0, 1}), Vertex(p[1], color, {0, 0}), Vertex(p[2], color, {1, 0}),
                             Vertex(p[3], color, {1, 1})};
    uiBatch_->Add(cached->texture, SDL_BLENDMODE_BLEND, clip, v);
}

// ---------------------------------------------------------------- textures

SdlBackend::Cached* SdlBackend::SpriteTexture(const Sprite& sprite, float width, float height, float pixelsPerSpritePixel) {
    if (!(width >= 0.5f) || !(height >= 0.5f)) return nullptr;  // also turns away NaN
    const int w = std::clamp(static_cast<int>(std::ceil(width - 0.01f)), 1, kMaxTextureSide);
    const int h = std::clamp(static_cast<int>(std::ceil(height - 0.01f)), 1, kMaxTextureSide);
    const SpriteBorder& border = sprite.border();
    const bool bordered = border.left > 0 || border.right > 0 || border.top > 0 || border.bottom > 0;
    const TextureKey::View key{sprite.name(), {}, {w, h, bordered ? TextureKey::Hundredths(pixelsPerSpritePixel) : -1}};
    if (auto found = sprites_.find(key); found != sprites_.end()) {
        found->second.lastUsed = frame_;
        return &found->second;
    }
    const long pixels = static_cast<long>(w) * h;
    // Every frame paints at least its first missing picture: one larger than the whole budget would
    // otherwise stand in at another size for ever.
    if (paintedThisFrame_ > 0 && paintedThisFrame_ + pixels > kPaintBudgetPixels) {
        // Over the budget: the nearest size already painted, if any.
        Cached* nearest = nullptr;
        long nearestGap = 0;
        for (auto& [other, cached] : sprites_) {
            if (other.first() != sprite.name() || !cached.painted()) continue;
            const long gap = std::abs(static_cast<long>(cached.width) * cached.height - pixels);
            if (!nearest || gap < nearestGap) {
                nearest = &cached;
                nearestGap = gap;
            }
        }
        if (nearest) {
            nearest->lastUsed = frame_;
            madeDo_ = true;
            return nearest;
        }
    }
    paintedThisFrame_ += pixels;
    std::vector<std::uint8_t> rgba;
    {
        // The raster (16 bytes a pixel) goes before the texture is made, so the two are never held at once.
        Raster raster;
        const bool known = painter_.Paint({sprite.name(), w, h, pixelsPerSpritePixel, border}, raster);
        ++spritePaints_;
        if (!known && unknownSprites_.insert(sprite.name()).second)
            Log::Dev("no painter for sprite '" + sprite.name() + "': drawn as a plain rounded rectangle");
        rgba = raster.ToRgba8();
    }
    Cached cached;
    cached.width = w;
    cached.height = h;
    cached.lastUsed = frame_;
    cached.opaque = true;
    for (std::size_t i = 3; i < rgba.size() && cached.opaque; i += 4) cached.opaque = rgba[i] == 255;
    if (!cached.opaque) {
        const SDL_Rect core = QuadBatch::OpaqueCore(rgba.data(), w, h);
        cached.coreX = core.x;
        cached.coreY = core.y;
        cached.coreW = core.w;
        cached.coreH = core.h;
    }
    // While the renderer opens, the painting thread keeps the bytes (it must not touch the renderer).
    if (preparing_) {
        cached.pending = std::move(rgba);
    } else {
        Upload(cached, rgba);
    }
    return &sprites_.emplace(TextureKey(key), std::move(cached)).first->second;
}

SdlBackend::Cached* SdlBackend::TextTexture(const TextRequest& request) {
    const TextureKey::View key{request.text,
                               request.family,
                               {request.pixelSize, static_cast<long>(request.style), TextureKey::Hundredths(request.lineSpacing),
                                TextureKey::Hundredths(request.alignX), request.wrapWidth, request.maxHeight,
                                request.inDisplayOrder ? 1 : 0}};
    if (auto found = texts_.find(key); found != texts_.end()) {
        found->second.lastUsed = frame_;
        return &found->second;
    }
    const TextBlock block = Typesetter().Layout(request, true);
    ++textLayouts_;
    Cached cached;
    cached.lastUsed = frame_;
    if (!block.alpha.empty() && block.width <= kMaxTextureSide && block.height <= kMaxTextureSide) {
        cached.width = block.width;
        cached.height = block.height;
        // White, with the coverage as alpha: the colour comes from the vertices, so a fading or recoloured
        // label keeps its texture.
        std::vector<std::uint8_t> pixels(block.alpha.size() * 4, 255);
        for (std::size_t i = 0; i < block.alpha.size(); ++i) pixels[i * 4 + 3] = block.alpha[i];
        if (preparing_) {
            cached.pending = std::move(pixels);
        } else {
            Upload(cached, pixels);
        }
    }
    return &texts_.emplace(TextureKey(key), std::move(cached)).first->second;
}

void SdlBackend::Upload(Cached& cached, const std::vector<std::uint8_t>& rgba) {
    cached.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, cached.width, cached.height);
    if (!cached.texture) return;
    textureBytes_ += static_cast<std::size_t>(cached.width) * static_cast<std::size_t>(cached.height) * 4;
    SDL_UpdateTexture(cached.texture, nullptr, rgba.data(), cached.width * 4);
    SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(cached.texture, SDL_ScaleModeLinear);
}

void SdlBackend::Evict() {
    if (frame_ % kKeepFrames == 0 && frame_ > kKeepFrames) settled_.ForgetOlderThan(frame_ - kKeepFrames);
    auto drop = [this](TextureKeyMap<Cached>& cache, TextureKeyMap<Cached>::iterator it) {
        if (it->second.texture) {
            textureBytes_ -= std::min(textureBytes_, static_cast<std::size_t>(it->second.width) *
                                                         static_cast<std::size_t>(it->second.height) * 4);
            SDL_DestroyTexture(it->second.texture);
        }
        return cache.erase(it);
    };
    for (auto* cache : {&sprites_, &texts_}) {
        if (cache->size() <= kSoftTextureLimit) continue;
        for (auto it = cache->begin(); it != cache->end();) {
            if (it->second.lastUsed + kKeepFrames < frame_ || cache->size() > 4 * kSoftTextureLimit) {
                if (it->second.lastUsed + 1 >= frame_) {
                    ++it;
                    continue;
                }
                it = drop(*cache, it);
            } else {
                ++it;
            }
        }
    }
    // At least three screenfuls, so that a large window keeps what its screens show.
    const std::size_t budget = std::max(kTextureBudgetBytes, 3 * static_cast<std::size_t>(drawableWidth_) *
                                                                 static_cast<std::size_t>(drawableHeight_) * 4);
    if (textureBytes_ <= budget) return;
    // Over the budget (pop-ins and resizes leave many sizes behind): the least recently used go first.
    for (auto* cache : {&sprites_, &texts_}) {
        evictable_.clear();
        for (auto it = cache->begin(); it != cache->end(); ++it)
            if (it->second.lastUsed + 1 < frame_) evictable_.emplace_back(it->second.lastUsed, it);
        std::sort(evictable_.begin(), evictable_.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [used, it] : evictable_) {
            if (textureBytes_ <= budget / 2) break;
            drop(*cache, it);
        }
    }
    evictable_.clear();
}

void SdlBackend::ClearTextures() {
    for (auto* cache : {&sprites_, &texts_}) {
        for (auto& entry : *cache)
            if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
        cache->clear();
    }
    textureBytes_ = 0;
}

// ---------------------------------------------------------------- screenshots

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
