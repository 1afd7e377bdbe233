#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/Input.h"
#include "engine/Math.h"

namespace engine {

// The fingers and keys a backend holds down between two frames, fed to the engine's Input as the frame
// should see them: a press and its release between two frames is still a press that frame (a tap, a key
// press) and ends one frame later; a key held down is fed once; and what is held when the application
// goes away is let go, since the release is never heard.
class HeldInput {
public:
    struct Finger {
        bool down = false;
        bool wentDownThisPoll = false;
        std::int64_t id = 0;  // the backend's own name for the pointer or touch
        Vec2 position;
    };

    // At the start of each frame's input.
    void BeginPoll();
    Finger& finger(int slot) { return fingers_[static_cast<std::size_t>(slot)]; }
    const Finger& finger(int slot) const { return fingers_[static_cast<std::size_t>(slot)]; }
    bool AnyDown() const;
    // The first slot from `first` on that is down with this id, or -1.
    int SlotOf(std::int64_t id, int first = 0) const;

    void Down(Input& input, int slot, Vec2 position);
    void Move(Input& input, int slot, Vec2 position);
    void Up(Input& input, int slot, Vec2 position);
    void Key(Input& input, KeyCode key, bool down);
    // Every finger up where it last was, and every key up.
    void ReleaseHeld(Input& input);

private:
    std::array<Finger, Input::kMaxFingers> fingers_{};
    std::array<bool, static_cast<std::size_t>(KeyCode::Count)> keyPressedThisPoll_{};
    std::array<bool, static_cast<std::size_t>(KeyCode::Count)> keyDown_{};
};

}  // namespace engine
