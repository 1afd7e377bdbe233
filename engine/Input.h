#pragma once

#include <array>
#include <cstdint>

#include "engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// A finger on the screen, in screen pixels (origin at the lower-left corner).
struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// Escape is the back key: the phone's back button and, on a desktop, Escape and Backspace.
enum class KeyCode { Escape, Space, Return, Count };

// Touches with phases, the multi-touch switch and keys. Backends and tests feed raw state (finger down/up,
// key down/up); at the start of each frame the engine turns it into this frame's phases. Game code reads
// through the statics, which speak of the current engine.
class Input {
public:
    static constexpr int kMaxFingers = 10;

    // --- what game code reads ---
    static int touchCount();
    static Touch GetTouch(int index);
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Any key, button or touch held.
    static bool anyKey();

    // --- what backends and tests feed ---
    void FeedFinger(int fingerId, Vec2 position, bool down);
    void FeedKey(KeyCode key, bool down);
    // Down now and up at the next frame: a quick tap.
    void FeedTap(int fingerId, Vec2 position);
    void ReleaseAll();

    // Called by the engine at the start of a frame.
    void BeginFrame();

    int count() const { return count_; }
    const Touch& touch(int index) const { return touches_[static_cast<std::size_t>(index)]; }
    bool multiTouch() const { return multiTouch_; }
    void setMultiTouch(bool enabled) { multiTouch_ = enabled; }

private:
    struct Finger {
        bool rawDown = false;
        bool wasDown = false;
        bool releaseNextFrame = false;
        Vec2 rawPosition;
        Vec2 lastPosition;
        std::int64_t order = 0;  // when it went down, so that "the first finger" is well defined
    };
    struct Key {
        bool rawDown = false;
        bool down = false;
        bool pressedThisFrame = false;
        bool releasedThisFrame = false;
        bool releaseNextFrame = false;
    };

    std::array<Finger, kMaxFingers> fingers_{};
    std::array<Touch, kMaxFingers> touches_{};
    std::array<Key, static_cast<std::size_t>(KeyCode::Count)> keys_{};
    int count_ = 0;
    bool multiTouch_ = true;
    std::int64_t order_ = 0;

public:
    // Down now and up at the next frame: one press of a key.
    void FeedKeyPress(KeyCode key);
};

}  // namespace engine
