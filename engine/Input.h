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
//
// Overlays: while something is up over the game that takes the player's input (a full-screen ad, a store
// or consent window; see ModalOverlay), a touch that begins belongs to it until the finger lifts. The UI's
// dispatcher still gets it (count(), touch()), play's reading does not (touchCount(), GetTouch()), so no
// tap on an overlay, the one that closes it included, reaches the game beneath. A back press while one is
// up belongs to the topmost overlay (the highest order, then the latest added): GetKeyDown(Escape)
// answers false, and the overlay takes the press with TakeBackPress.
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
    // Any key, button or touch held (an overlay's touches too: they are the player's activity all the same).
    static bool anyKey();

    // --- what backends and tests feed ---
    void FeedFinger(int fingerId, Vec2 position, bool down);
    void FeedKey(KeyCode key, bool down);
    // Down now and up at the next frame: a quick tap.
    void FeedTap(int fingerId, Vec2 position);
    // A mouse wheel's turn over a screen point, in notches (up and right positive); a frame's turns add up.
    void FeedScroll(Vec2 position, Vec2 notches);
    void ReleaseAll();

    // Called by the engine at the start of a frame.
    void BeginFrame();

    // --- overlays ---
    // Adding an owner again changes its order. Removing one that holds this frame's back press leaves the
    // press swallowed.
    void AddOverlay(const void* owner, int order);
    void RemoveOverlay(const void* owner);
    bool overlayUp() const { return overlayCount_ > 0; }
    // True once, in the frame of a back press that went to this owner.
    bool TakeBackPress(const void* owner);

    // This frame's wheel turn (zero when none) and where the pointer was.
    Vec2 scrollDelta() const { return scroll_; }
    Vec2 scrollPosition() const { return scrollAt_; }

    // The raw touches of this frame, overlays' included (what the UI's dispatcher reads).
    int count() const { return count_; }
    const Touch& touch(int index) const { return touches_[static_cast<std::size_t>(index)]; }
    // Whether the raw touch at `index` belongs to an overlay.
    bool claimed(int index) const;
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
    struct Overlay {
        const void* owner = nullptr;
        int order = 0;
        std::int64_t added = 0;
    };
    static constexpr int kMaxOverlays = 16;

    std::array<Key, static_cast<std::size_t>(KeyCode::Count)> keys_{};
    std::array<bool, kMaxFingers> claimed_{};  // by finger id: went down while an overlay was up
    std::array<Overlay, kMaxOverlays> overlays_{};
    int overlayCount_ = 0;
    std::int64_t overlaysAdded_ = 0;
    const void* backOwner_ = nullptr;  // the overlay this frame's back press went to
    bool backClaimed_ = false;          // this frame's back press is no one's but an overlay's
    int count_ = 0;
    Vec2 rawScroll_{}, rawScrollAt_{};
    Vec2 scroll_{}, scrollAt_{};
    bool multiTouch_ = true;
    std::int64_t order_ = 0;

public:
    // Down now and up at the next frame: one press of a key.
    void FeedKeyPress(KeyCode key);
};

}  // namespace engine
