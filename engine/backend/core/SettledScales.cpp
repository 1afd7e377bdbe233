#include "engine/backend/core/SettledScales.h"

#include <cstdint>

namespace engine {

SettledScales::Slot& SettledScales::Find(const void* thing) {
    const std::size_t mask = slots_.size() - 1;
    // Fibonacci hashing: the product's high bits, as objects' addresses differ little in their low ones.
    const std::uint64_t spread = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(thing)) * 0x9E3779B97F4A7C15ull;
    for (std::size_t i = static_cast<std::size_t>(spread >> 32) & mask;; i = (i + 1) & mask)
        if (slots_[i].thing == thing || !slots_[i].thing) return slots_[i];
}

void SettledScales::Rehash(std::size_t capacity) {
    spare_.assign(capacity, Slot{});
    slots_.swap(spare_);
    count_ = 0;
    for (const Slot& s : spare_)
        if (s.thing) {
            Find(s.thing) = s;
            ++count_;
        }
}

Vec2 SettledScales::PaintScale(const void* thing, Vec2 drawn, std::uint64_t frame, Vec2 fresh) {
    if (!thing) return fresh;
    if ((count_ + 1) * 4 > slots_.size() * 3) Rehash(slots_.empty() ? 64 : slots_.size() * 2);
    Slot& s = Find(thing);
    const bool added = !s.thing;
    if (!added && s.frame == frame) return s.settled;  // drawn again in the same frame (a screenshot)
    if (added) {
        s.thing = thing;
        ++count_;
    }
    if (added || s.frame + 1 != frame) {
        // New, or back after a while: a screen that pops in again starts at its pop scale, which it also
        // held when it last went.
        s.settled = fresh;
    } else if (drawn.x == s.last.x && drawn.y == s.last.y) {
        s.settled = drawn;
    }
    s.last = drawn;
    s.frame = frame;
    return s.settled;
}

void SettledScales::ForgetOlderThan(std::uint64_t frame) {
    if (count_ == 0) return;
    for (Slot& s : slots_)
        if (s.thing && s.frame < frame) s = Slot{};
    // Open addressing cannot just empty a slot: the ones still kept are placed again.
    Rehash(slots_.size());
}

}  // namespace engine
