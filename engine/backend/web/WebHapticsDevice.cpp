/*
 * Flattens a rumble pattern's timed segments into one list of alternating on and off milliseconds,
 * handed to the page in a single call.
 */
#include "engine/backend/web/WebHapticsDevice.h"

#include <algorithm>
#include <array>
#include <cmath>

extern "C" int gyre_web_vibrate(const int* pattern, int count);

namespace engine {

void WebHapticsDevice::Play(const RumblePattern& pattern) {
    // Alternating on and off times, starting with on; each segment's start decides the pause before it.
    std::array<int, 2 * RumblePattern::kMaxSegments> steps{};
    int count = 0;
    float at = 0;
    const int segments = std::clamp(pattern.count, 0, RumblePattern::kMaxSegments);
    for (int i = 0; i < segments; ++i) {
        const RumbleSegment& s = pattern.segments[static_cast<std::size_t>(i)];
        // A skipped segment leaves the end time alone, so its span joins the next pause.
        if (!(s.amplitude > 0) || !(s.duration > 0)) continue;
        // A segment starting at 0.25 s after one ending at 0.1 s gives 150; an overlap gives 0.
        const int gap = static_cast<int>(std::lround(std::max(0.0f, s.start - at) * 1000.0f));
        if (count > 0) steps[static_cast<std::size_t>(count++)] = gap;
        else if (gap > 0) {
            // The list must start with an on time: a first start at 0.2 s gives 0, 200.
            steps[static_cast<std::size_t>(count++)] = 0;
            steps[static_cast<std::size_t>(count++)] = gap;
        }
        steps[static_cast<std::size_t>(count++)] = std::max(1, static_cast<int>(std::lround(s.duration * 1000.0f)));
        at = std::max(at, s.start + s.duration);
        // A further segment needs two entries, pause and on time.
        if (count + 2 > static_cast<int>(steps.size())) break;
    }
    if (count > 0) gyre_web_vibrate(steps.data(), count);
}

void WebHapticsDevice::Stop() {
    const int none = 0;
    gyre_web_vibrate(&none, 1);
}

}  // namespace engine
