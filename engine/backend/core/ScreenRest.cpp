/*
 * Bounds the wait of a resting screen and the time its next frame covers.
 */
#include "engine/backend/core/ScreenRest.h"

#include <algorithm>

namespace engine {

double ScreenRest::Wait(double secondsToNextChange) {
    // Not `max` first: a NaN is no wait.
    if (!(secondsToNextChange > 0)) return 0;
    return std::min(secondsToNextChange, kLongestRestSeconds);
}

void ScreenRest::Rested(double seconds) {
    if (seconds > 0) restSeconds_ += seconds;
}

double ScreenRest::FrameSeconds(double elapsed) {
    // After a rest of 0.5 s a frame may cover 0.75 s; without one, 0.25 s.
    const double longest = kLongestStallSeconds + restSeconds_;
    // Cleared before the early return, so a rest counts for one frame only.
    restSeconds_ = 0;
    if (!(elapsed > 0)) return 0;
    return std::min(elapsed, longest);
}

}  // namespace engine
