#include "engine/backend/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/backend/sdl/SdlHapticsDevice.h"
#include "engine/backend/sdl/SystemUrlOpener.h"

// The window's frames in time: the seconds each covers, the present (or none, when nothing changed) and the
// pace to the game's frame rate, and the waits at rest and in the background.

namespace engine {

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
    return rest_.FrameSeconds(seconds);
}

void SdlBackend::Present(Engine& engine) {
    lastEngine_ = &engine;
    if (openingBeside_) {
        // The renderer opens on the window's thread meanwhile (OpenRendererBeside): the pictures are painted
        // for it, and the frame is shown there.
        preparing_ = true;
        PrepareFrame(engine);
        preparing_ = false;
        paintedBeside_ = true;
        return;
    }
    const bool prepared = !renderer_;
    if (prepared && !OpenRendererPreparing(engine)) return;
    ShowFrame(engine, prepared);
}

void SdlBackend::ShowFrame(Engine& engine, bool prepared) {
    const long paints = spritePaints_, layouts = textLayouts_;
    madeDo_ = false;
    RecordFrame(engine, !prepared);
    // A frame that would show what the window shows already is not drawn (never in a run of fixed frames,
    // which presents every one as it always did).
    const std::uint64_t signature = RecordSignature();
    const bool same = options_.fixedFrameSeconds <= 0 && !prepared &&
                      rest_.Shows(signature, spritePaints_ != paints || textLayouts_ != layouts || madeDo_);
    if (!same) {
        IssueFrame();
        SDL_RenderPresent(renderer_);
        if (finishFrame_) finishFrame_();
        rest_.Presented(signature);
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

bool SdlBackend::MayRest() const {
    // Typing is the player at work (and a caret blinks).
    if (paused_ || quit_ || textInput_ || audioOpening_.valid() || (options_.audio && !audioStarted_)) return false;
    if (haptics_ && haptics_->playing()) return false;
    return !held_.AnyDown();
}

double SdlBackend::AwaitChange(Engine& /*engine*/, double seconds) {
    const std::uint64_t start = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const auto waited = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency; };
    const double wait = ScreenRest::Wait(seconds);
    // Woken by the window's next event, which stays queued for the next frame to read. A timeout counted in
    // the event loop's milliseconds can end a little early: the rest of it is waited too, so that the
    // change is due in the frame after.
    for (;;) {
        const double left = wait - waited();
        if (!(left > 0)) break;
        if (SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(std::ceil(left * 1000.0))))) break;
    }
    rest_.Rested(waited());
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

}  // namespace engine
