#include "engine/backend/sdl/SdlBackend.h"

#include <SDL.h>

#include <chrono>
#include <future>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/backend/sdl/SdlAudioDevice.h"
#include "engine/backend/sdl/SdlHapticsDevice.h"
#include "engine/backend/sdl/SystemUrlOpener.h"

// The window's events: mouse and touch as fingers, the back key, typing, and the window's coming and going as
// the application's pause and focus.

namespace engine {

void SdlBackend::PollInput(Engine& engine, Input& input) {
    // The sound opens once the first frame is up: SDL_mixer's loading with its decoders' libraries, and the
    // system's answer for a device (ALSA reads its configuration and loads its plugins), took the process's
    // memory map from under the window's start and made its first frame about 8 ms later. Nothing sounds in
    // the first second but what the player taps, and the music comes a second in.
    // The first frame's input while the renderer opens on the window's thread (OpenRendererBeside): SDL is
    // that thread's, and the window's events wait in SDL's queue for the next frame.
    if (openingBeside_) {
        held_.BeginPoll();
        return;
    }
    if (frame_ > 0) StartAudioOpening();
    if (audioOpening_.valid() && audioOpening_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) AdoptAudio();
    UpdateScreen();
    held_.BeginPoll();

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

void SdlBackend::SetPaused(Engine& engine, bool paused) {
    // A window that loses the player's attention never hears the button or key come up.
    if (paused) held_.ReleaseHeld(engine.input());
    if (paused_ == paused) return;
    paused_ = paused;
    // The sound and the motor stop with the application, as they do when a phone sends the game to the
    // background (no frame moves a rumble's pattern on there).
    if (audio_) audio_->SetSuspended(paused);
    if (paused && haptics_) haptics_->Stop();
    // What the window showed may not be there when it comes back.
    if (!paused) rest_.Redraw();
    engine.SendApplicationPause(paused);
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
                    rest_.Redraw();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    // What the window showed may be gone (covered and uncovered, shown again).
                    rest_.Redraw();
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
                if (OnGame(at)) held_.Down(input, 0, at);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && held_.finger(0).down && held_.finger(0).id == 0)
                held_.Move(input, 0, WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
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
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && held_.finger(0).id == 0)
                held_.Up(input, 0, WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_FINGERDOWN: {
            // Touch fingers take slots 1 and up; slot 0 is the mouse.
            const Vec2 at = OutputToScreen(e.tfinger.x * static_cast<float>(outputWidth_),
                                           e.tfinger.y * static_cast<float>(outputHeight_));
            if (!OnGame(at)) break;
            for (int slot = 1; slot < Input::kMaxFingers; ++slot) {
                HeldInput::Finger& f = held_.finger(slot);
                if (f.down) continue;
                f.id = static_cast<std::int64_t>(e.tfinger.fingerId);
                held_.Down(input, slot, at);
                break;
            }
            break;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Vec2 at = OutputToScreen(e.tfinger.x * static_cast<float>(outputWidth_),
                                           e.tfinger.y * static_cast<float>(outputHeight_));
            const int slot = held_.SlotOf(static_cast<std::int64_t>(e.tfinger.fingerId), 1);
            if (slot < 0) break;
            if (e.type == SDL_FINGERUP) held_.Up(input, slot, at);
            else held_.Move(input, slot, at);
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
                    held_.Key(input, KeyCode::Escape, down);
                    break;
                case SDL_SCANCODE_BACKSPACE:
                    // In a text field Backspace deletes; elsewhere it is the back key.
                    if (typing && down) typing->FeedBackspace();
                    else if (!typing || !down) held_.Key(input, KeyCode::Escape, down);
                    break;
                case SDL_SCANCODE_RETURN:
                case SDL_SCANCODE_KP_ENTER:
                    if (typing && down) typing->FeedSubmit();
                    else held_.Key(input, KeyCode::Return, down);
                    break;
                case SDL_SCANCODE_SPACE:
                    held_.Key(input, KeyCode::Space, down);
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
            rest_.Redraw();
            break;
        default:
            break;
    }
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

}  // namespace engine
