/*
 * Forwards vibration patterns to the one device installed for the whole process, and drops them
 * while none is installed.
 */
#include "engine/Rumble.h"

#include <algorithm>

namespace engine {
namespace {
RumbleDevice*& Installed() {
    static RumbleDevice* device = nullptr;
    return device;
}
}  // namespace

float RumblePattern::length() const {
    // Segments may overlap or stand in any order: 0 to 0.3 s followed by 0.1 to 0.2 s gives 0.3.
    float end = 0;
    for (int i = 0; i < std::min(count, kMaxSegments); ++i) {
        const RumbleSegment& s = segments[static_cast<std::size_t>(i)];
        end = std::max(end, s.start + s.duration);
    }
    return end;
}

void Rumble::SetDevice(RumbleDevice* device) { Installed() = device; }
RumbleDevice* Rumble::device() { return Installed(); }

void Rumble::Play(const RumblePattern& pattern) {
    if (RumbleDevice* d = Installed()) d->Play(pattern);
}

void Rumble::Stop() {
    if (RumbleDevice* d = Installed()) d->Stop();
}

}  // namespace engine
