#pragma once

#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace engine {

// The scale each drawn thing (a UI graphic, a sprite, a world text) is painted at while an animation
// changes its drawn scale: the scale it last stood still at. A pop-in or a pulse then paints its picture
// once, at the size it comes to rest at, and the renderer scales that texture on the way, instead of
// painting (and laying out) every size in between. A scale held for two frames in a row is taken as the
// resting one, so anything that stays put is painted at exactly the size it is drawn.
//
// Kept in an open-addressed table that only grows: once a game has shown its things, its frames (and the
// forgetting) allocate nothing.
class SettledScales {
public:
    // The scale to paint `thing` at in `frame`, drawn at `drawn` now. `fresh` is the resting scale assumed
    // for something not drawn in the frame before: UI graphics pop in towards their layout's scale (1),
    // world things are taken as they come.
    Vec2 PaintScale(const void* thing, Vec2 drawn, std::uint64_t frame, Vec2 fresh);
    // Forgets what was last drawn before `frame` (things gone, or hidden a while).
    void ForgetOlderThan(std::uint64_t frame);
    std::size_t size() const { return count_; }

private:
    struct Slot {
        const void* thing = nullptr;  // null: free
        Vec2 settled;
        Vec2 last;
        std::uint64_t frame = 0;
    };
    Slot& Find(const void* thing);
    void Rehash(std::size_t capacity);

    std::vector<Slot> slots_;  // a power of two long
    std::vector<Slot> spare_;  // as long, for rehashing in place of a new table
    std::size_t count_ = 0;
};

}  // namespace engine
