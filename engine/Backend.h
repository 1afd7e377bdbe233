#pragma once

#include <string_view>

namespace engine {

class Engine;
class Input;

// What a platform supplies to the engine: frame time, input, drawing, sound. Deliberately small, so that
// headless, window and browser backends can stand behind it.
class Backend {
public:
    virtual ~Backend() = default;
    // Real seconds that this frame covers (the headless backend answers a fixed step).
    virtual double FrameSeconds() = 0;
    // Feeds this frame's raw touches and keys into the input state.
    virtual void PollInput(Engine& engine, Input& input) = 0;
    // Draws the frame (nothing, headless).
    virtual void Present(Engine& engine) = 0;
    // The player closed the window, or the script ended.
    virtual bool QuitRequested() const { return false; }

    // Whether the application's stays in the background are this backend's to pass: then no frame runs
    // from the pause to the return, and Engine::Step calls AwaitForeground instead. A backend that answers
    // false keeps stepping frames there and sends the return from PollInput.
    virtual bool HoldsFramesInBackground() const { return false; }
    // Called while the application is paused: lets time pass until it is back (the backend sends the return
    // through Engine::SendApplicationPause), the player quits, or `limit` real seconds have gone. Answers
    // the real seconds that passed. The first frame back then covers an ordinary frame time.
    virtual double AwaitForeground(Engine& /*engine*/, double /*limit*/) { return 0; }

    // Whether the last frame showed nothing new (a real-time window whose picture stood still): then
    // Engine::Advance calls AwaitChange before the next frame, with the seconds to the engine's next timed
    // change (Engine::SecondsToNextChange). A replay (headless, scripted, pictured) never rests.
    virtual bool AtRest() const { return false; }
    // Waits up to `seconds` real seconds, less when input comes (the next frame reads it); answers the
    // seconds waited. The next frame's FrameSeconds covers them.
    virtual double AwaitChange(Engine& /*engine*/, double /*seconds*/) { return 0; }
};

}  // namespace engine
