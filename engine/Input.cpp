/*
 * Turns the raw finger, key and wheel state it is fed into one steady picture per frame. The Feed
 * methods write only raw fields; BeginFrame compares these with the previous frame to fill the
 * touch list, the key edges and the wheel turn, and the static readers answer from that picture
 * for the current engine. What is fed after BeginFrame therefore shows at the next one. Overlays
 * join in there too: BeginFrame decides which new touches and which back press are theirs, and the
 * static readers then hide those from play, except in GetKey, GetKeyUp and anyKey.
 */
#include "engine/Input.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {
namespace {
Input* Current() {
    Engine* e = Engine::currentOrNull();
    return e ? &e->input() : nullptr;
}
}  // namespace

int Input::touchCount() {
    Input* in = Current();
    if (!in) return 0;
    int n = 0;
    for (int i = 0; i < in->count_; ++i) n += !in->claimed(i);
    return n;
}

// The index counts unclaimed touches only: with a claimed touch followed by two free ones, index 1
// gives the third. Past the end the result is a default Touch, whose phase is Began, so keep the
// index below touchCount().
Touch Input::GetTouch(int index) {
    Input* in = Current();
    if (!in || index < 0) return Touch{};
    for (int i = 0; i < in->count_; ++i) {
        if (in->claimed(i)) continue;
        if (index-- == 0) return in->touches_[static_cast<std::size_t>(i)];
    }
    return Touch{};
}

bool Input::multiTouchEnabled() {
    Input* in = Current();
    return in ? in->multiTouch_ : true;
}

void Input::SetMultiTouchEnabled(bool enabled) {
    if (Input* in = Current()) in->multiTouch_ = enabled;
}

bool Input::GetKeyDown(KeyCode key) {
    Input* in = Current();
    if (!in) return false;
    // Only the press itself is hidden; GetKey and GetKeyUp still report Escape while an overlay
    // has it.
    if (key == KeyCode::Escape && in->backClaimed_) return false;
    return in->keys_[static_cast<std::size_t>(key)].pressedThisFrame;
}

bool Input::GetKey(KeyCode key) {
    Input* in = Current();
    return in && in->keys_[static_cast<std::size_t>(key)].down;
}

bool Input::GetKeyUp(KeyCode key) {
    Input* in = Current();
    return in && in->keys_[static_cast<std::size_t>(key)].releasedThisFrame;
}

bool Input::anyKey() {
    Input* in = Current();
    if (!in) return false;
    for (const Key& k : in->keys_)
        if (k.down) return true;
    // A lifted finger stays listed for one frame as Ended, which no longer counts as held.
    for (int i = 0; i < in->count_; ++i)
        if (in->touches_[static_cast<std::size_t>(i)].phase != TouchPhase::Ended &&
            in->touches_[static_cast<std::size_t>(i)].phase != TouchPhase::Canceled)
            return true;
    return false;
}

void Input::FeedFinger(int fingerId, Vec2 position, bool down) {
    if (fingerId < 0 || fingerId >= kMaxFingers) return;
    Finger& f = fingers_[static_cast<std::size_t>(fingerId)];
    // Only a fresh press takes a new number, so a finger that moves while down keeps its place.
    if (down && !f.rawDown) f.order = ++order_;
    f.rawDown = down;
    f.rawPosition = position;
    f.releaseNextFrame = false;
}

void Input::FeedTap(int fingerId, Vec2 position) {
    FeedFinger(fingerId, position, true);
    // Set after FeedFinger, which clears the flag. The range is tested again because FeedFinger
    // ignores a bad id without telling.
    if (fingerId >= 0 && fingerId < kMaxFingers) fingers_[static_cast<std::size_t>(fingerId)].releaseNextFrame = true;
}

// The key indexes keys_ directly, so it must be below KeyCode::Count.
void Input::FeedKey(KeyCode key, bool down) {
    Key& k = keys_[static_cast<std::size_t>(key)];
    k.rawDown = down;
    k.releaseNextFrame = false;
}

void Input::FeedKeyPress(KeyCode key) {
    FeedKey(key, true);
    keys_[static_cast<std::size_t>(key)].releaseNextFrame = true;
}

// Only raw state is cleared, so the next BeginFrame still reports Ended touches and released keys.
void Input::ReleaseAll() {
    for (Finger& f : fingers_) f.rawDown = false;
    for (Key& k : keys_) k.rawDown = false;
}

void Input::FeedScroll(Vec2 position, Vec2 notches) {
    rawScroll_ = rawScroll_ + notches;
    rawScrollAt_ = position;
}

void Input::BeginFrame() {
    scroll_ = rawScroll_;
    scrollAt_ = rawScrollAt_;
    rawScroll_ = {};
    for (Key& k : keys_) {
        const bool wasDown = k.down;
        k.down = k.rawDown;
        k.pressedThisFrame = k.down && !wasDown;
        k.releasedThisFrame = !k.down && wasDown;
        // The release is prepared after this frame's state is taken: a fed press reads as pressed
        // now and as released next frame.
        if (k.releaseNextFrame && k.down) {
            k.rawDown = false;
            k.releaseNextFrame = false;
        }
    }

    // Fingers reported this frame, ordered by when they went down.
    std::array<int, kMaxFingers> ids{};
    int n = 0;
    for (int id = 0; id < kMaxFingers; ++id) {
        const Finger& f = fingers_[static_cast<std::size_t>(id)];
        // A finger that was down last frame is kept once more so that its Ended is reported.
        if (f.rawDown || f.wasDown) ids[static_cast<std::size_t>(n++)] = id;
    }
    std::sort(ids.begin(), ids.begin() + n, [&](int a, int b) {
        return fingers_[static_cast<std::size_t>(a)].order < fingers_[static_cast<std::size_t>(b)].order;
    });

    count_ = 0;
    for (int i = 0; i < n; ++i) {
        const int id = ids[static_cast<std::size_t>(i)];
        Finger& f = fingers_[static_cast<std::size_t>(id)];
        Touch t;
        t.fingerId = id;
        t.position = f.rawPosition;
        if (f.rawDown && !f.wasDown) {
            t.phase = TouchPhase::Began;
            t.deltaPosition = {};
        } else if (f.rawDown) {
            t.deltaPosition = f.rawPosition - f.lastPosition;
            t.phase = (t.deltaPosition.x != 0 || t.deltaPosition.y != 0) ? TouchPhase::Moved : TouchPhase::Stationary;
        } else {
            t.phase = TouchPhase::Ended;
            t.deltaPosition = f.rawPosition - f.lastPosition;
        }
        f.lastPosition = f.rawPosition;
        f.wasDown = f.rawDown;
        if (f.releaseNextFrame && f.rawDown) {
            f.rawDown = false;
            f.releaseNextFrame = false;
        }
        // Settled once, at Began, so an overlay opening or closing mid-touch changes nothing. It
        // comes before the multi-touch skip because a skipped finger may be listed later, then as
        // Moved or Stationary, its Began already past.
        if (t.phase == TouchPhase::Began) claimed_[static_cast<std::size_t>(id)] = overlayCount_ > 0;
        // With multi-touch off only the first finger is reported.
        if (!multiTouch_ && count_ == 1) continue;
        touches_[static_cast<std::size_t>(count_++)] = t;
    }

    backOwner_ = nullptr;
    backClaimed_ = false;
    if (overlayCount_ > 0 && keys_[static_cast<std::size_t>(KeyCode::Escape)].pressedThisFrame) {
        const Overlay* top = &overlays_[0];
        for (int i = 1; i < overlayCount_; ++i) {
            const Overlay& o = overlays_[static_cast<std::size_t>(i)];
            // With orders 5, 9 and 9, added in that sequence, the third wins.
            if (o.order > top->order || (o.order == top->order && o.added > top->added)) top = &o;
        }
        backOwner_ = top->owner;
        // Kept apart from backOwner_, so GetKeyDown(Escape) stays false for the rest of the frame
        // after the press is taken.
        backClaimed_ = true;
    }
}

bool Input::claimed(int index) const {
    if (index < 0 || index >= count_) return false;
    const int finger = touches_[static_cast<std::size_t>(index)].fingerId;
    return finger >= 0 && finger < kMaxFingers && claimed_[static_cast<std::size_t>(finger)];
}

void Input::AddOverlay(const void* owner, int order) {
    if (!owner) return;
    for (int i = 0; i < overlayCount_; ++i) {
        Overlay& o = overlays_[static_cast<std::size_t>(i)];
        if (o.owner == owner) {
            // The added number stays, so ties still go by the first adding.
            o.order = order;
            return;
        }
    }
    // More overlays at once than any game shows: the oldest gives its place, the newest is the one on top.
    if (overlayCount_ == kMaxOverlays) RemoveOverlay(overlays_[0].owner);
    overlays_[static_cast<std::size_t>(overlayCount_++)] = {owner, order, ++overlaysAdded_};
}

void Input::RemoveOverlay(const void* owner) {
    for (int i = 0; i < overlayCount_; ++i) {
        if (overlays_[static_cast<std::size_t>(i)].owner != owner) continue;
        // Shifting keeps the list in order of adding, so slot 0 is the oldest.
        for (int j = i + 1; j < overlayCount_; ++j)
            overlays_[static_cast<std::size_t>(j - 1)] = overlays_[static_cast<std::size_t>(j)];
        overlays_[static_cast<std::size_t>(--overlayCount_)] = {};
        break;
    }
    if (backOwner_ == owner) backOwner_ = nullptr;
}

bool Input::TakeBackPress(const void* owner) {
    if (!owner || backOwner_ != owner) return false;
    backOwner_ = nullptr;
    return true;
}

}  // namespace engine
