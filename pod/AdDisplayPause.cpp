#include "pod/AdDisplayPause.h"

#include "engine/Time.h"

namespace RookGamePod {

void AdDisplayPause::AdDisplayed(const AdInfo& /*adInfo*/) {
    _timeScale = engine::Time::timeScale();
    engine::Time::SetTimeScale(0);
}

void AdDisplayPause::AdHidden(const AdInfo& /*adInfo*/) { engine::Time::SetTimeScale(_timeScale); }

}  // namespace RookGamePod
