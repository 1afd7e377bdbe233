#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Backend.h"
#include "engine/Input.h"
#include "engine/Math.h"

namespace engine {

// Runs the engine without a window: a fixed frame time, input fed from code or from a script, nothing
// drawn. The same inputs and seeds give the same run.
//
// Script lines (seconds of real time since the backend started; '#' starts a comment):
//   0.5 tap 540 300           a touch down at that point and up at the next frame
//   1.0 down 0 540 300        finger 0 down
//   1.2 move 0 560 300
//   1.4 up 0
//   2.0 back                  one press of the back key
//   2.5 press AcceptButton    a tap on the centre of the active button of that object name (a warning
//                             in the log, and no tap, when it is missing or cannot take the press)
//   2.8 wheel 540 960 -3      a mouse wheel turned three notches towards the user over that point
//   3.0 pause | resume        the application goes to the background / comes back
//   9.0 quit
//
// From a pause to its resume no frame runs (as on a phone): the run moves straight on to the resume's
// time, the wall clock moves on by as much, and what the script would have fed meanwhile is dropped.
class HeadlessBackend : public Backend {
public:
    struct Event {
        enum class Kind { Tap, Down, Move, Up, Back, Pause, Resume, Quit, Press, Wheel };
        double at = 0;
        Kind kind = Kind::Tap;
        int finger = 0;
        Vec2 position;
        std::string name;  // Press: the button's object name
        float notches = 0;  // Wheel: up positive
    };

    explicit HeadlessBackend(double frameSeconds = 1.0 / 60.0) : frameSeconds_(frameSeconds) {}

    double FrameSeconds() override { return frameSeconds_; }
    void PollInput(Engine& engine, Input& input) override;
    void Present(Engine&) override { ++presented_; }
    bool QuitRequested() const override { return quit_; }
    bool HoldsFramesInBackground() const override { return true; }
    double AwaitForeground(Engine& engine, double limit) override;

    void SetFrameSeconds(double seconds) { frameSeconds_ = seconds; }
    void Schedule(Event event);
    // A script's times run from 0 to a day.
    static constexpr double kLongestScriptSeconds = 86400;

    // Reads a script; answers an error text naming the line that could not be read.
    std::optional<std::string> LoadScript(const std::string& text);
    std::optional<std::string> LoadScriptFile(const std::string& path);
    bool scriptDone() const { return next_ >= events_.size(); }
    long presentedFrames() const { return presented_; }

private:
    double frameSeconds_;
    double elapsed_ = 0;
    std::vector<Event> events_;
    std::size_t next_ = 0;
    bool quit_ = false;
    long presented_ = 0;
};

}  // namespace engine
