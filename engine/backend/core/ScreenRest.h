#pragma once

#include <cstdint>

namespace engine {

// What the window and the page decide alike about a screen at rest. A frame whose draw calls are those on
// screen (the same signature, with no picture made for it meanwhile, since a picture's place may be taken
// by a new one) is neither drawn nor presented; the screen is then at rest, and the next frame waits for
// input or for the engine's next timed change, at most kLongestRestSeconds (for what the engine does not
// know of). The frame after a rest covers the time waited, so that what fell due meanwhile is due in it;
// a stall (a dragged window, a debugger, a page in the background) gives the game at most a quarter second.
class ScreenRest {
public:
    static constexpr double kLongestRestSeconds = 0.5;
    static constexpr double kLongestStallSeconds = 0.25;

    // Whether a frame of these draw calls shows what the screen shows.
    bool Shows(std::uint64_t signature, bool madePictures) const {
        return !redraw_ && !madePictures && signature == shown_;
    }
    // The frame of this signature is on screen now.
    void Presented(std::uint64_t signature) {
        shown_ = signature;
        redraw_ = false;
    }
    // What the screen shows may be gone (shown again, uncovered, resized): the next frame is drawn.
    void Redraw() { redraw_ = true; }
    bool redraw() const { return redraw_; }

    // The wait before the next frame of a screen at rest, given the engine's seconds to its next change.
    static double Wait(double secondsToNextChange);
    // Real seconds waited at rest since the last frame: the next one covers them.
    void Rested(double seconds);
    // What was waited is no wait for a change (the application went to the background meanwhile): the
    // next frame covers no more than after a stall.
    void ForgetRest() { restSeconds_ = 0; }
    double restSeconds() const { return restSeconds_; }
    // The real seconds the next frame covers, of `elapsed` since the last one.
    double FrameSeconds(double elapsed);

private:
    std::uint64_t shown_ = 0;
    bool redraw_ = true;
    double restSeconds_ = 0;
};

}  // namespace engine
