/*
 * Turns raw pointer and key events into calls on Input, remembering what is down and what went
 * down since the last BeginPoll. That second flag decides how a release is fed, so BeginPoll must
 * run before each frame's events are handled.
 */
#include "engine/backend/core/HeldInput.h"

#include <algorithm>

namespace engine {

void HeldInput::BeginPoll() {
    // Only the marks of this poll are cleared; what is down stays down across frames.
    for (Finger& f : fingers_) f.wentDownThisPoll = false;
    keyPressedThisPoll_.fill(false);
}

bool HeldInput::AnyDown() const {
    return std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.down; });
}

int HeldInput::SlotOf(std::int64_t id, int first) const {
    for (int slot = first; slot < Input::kMaxFingers; ++slot) {
        const Finger& f = finger(slot);
        if (f.down && f.id == id) return slot;
    }
    return -1;
}

void HeldInput::Down(Input& input, int slot, Vec2 position) {
    Finger& f = finger(slot);
    f.down = true;
    f.wentDownThisPoll = true;
    f.position = position;
    input.FeedFinger(slot, position, true);
}

void HeldInput::Move(Input& input, int slot, Vec2 position) {
    Finger& f = finger(slot);
    f.position = position;
    input.FeedFinger(slot, position, true);
}

void HeldInput::Up(Input& input, int slot, Vec2 position) {
    Finger& f = finger(slot);
    // A release of a finger that is not down feeds nothing, so a repeated Up does no harm to the
    // state.
    if (!f.down) return;
    f.down = false;
    f.position = position;
    // Down and up between two frames: the frame still sees the press, and its end one frame later.
    if (f.wentDownThisPoll) input.FeedTap(slot, position);
    else input.FeedFinger(slot, position, false);
}

void HeldInput::Key(Input& input, KeyCode key, bool down) {
    const auto k = static_cast<std::size_t>(key);
    if (down) {
        // Key repeat arrives as further downs; they stop here.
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

void HeldInput::ReleaseHeld(Input& input) {
    for (int slot = 0; slot < Input::kMaxFingers; ++slot)
        if (finger(slot).down) Up(input, slot, finger(slot).position);
    // Key ignores codes that are not down, so running through them all feeds only the held ones.
    for (int key = 0; key < static_cast<int>(KeyCode::Count); ++key) Key(input, static_cast<KeyCode>(key), false);
}

}  // namespace engine
