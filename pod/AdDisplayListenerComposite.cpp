#include "pod/AdDisplayListenerComposite.h"

namespace RookGamePod {

void AdDisplayListenerComposite::AdDisplayed(const AdInfo& adInfo) {
    FanOut([&](IAdDisplayListener& l) { l.AdDisplayed(adInfo); });
}
void AdDisplayListenerComposite::AdHidden(const AdInfo& adInfo) {
    FanOut([&](IAdDisplayListener& l) { l.AdHidden(adInfo); });
}

}  // namespace RookGamePod
