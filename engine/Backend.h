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
};

}  // namespace engine
