/*
 * Saves the clock's scale at the first display and restores it at the hide: 0.5 becomes 0, then
 * 0.5 again.
 */
#include "pod/AdDisplayPause.h"

#include "engine/Time.h"

namespace RookGamePod {

void AdDisplayPause::AdDisplayed(const AdInfo& /*adInfo*/) {
    if (!_displayed) _timeScale = engine::Time::timeScale();
    _displayed = true;
    engine::Time::SetTimeScale(0);
}

void AdDisplayPause::AdHidden(const AdInfo& /*adInfo*/) {
    _displayed = false;
    engine::Time::SetTimeScale(_timeScale);
}

}  // namespace RookGamePod
