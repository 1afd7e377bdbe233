/*
 * Writes each display start and end to the trace before the listeners hear of it, so the trace
 * line precedes anything they do.
 */
#include "pod/AdDisplayListenerComposite.h"

#include "pod/AdTrace.h"

namespace RookGamePod {

void AdDisplayListenerComposite::AdDisplayed(const AdInfo& adInfo) {
    TraceAd("ad_shown", adInfo);
    FanOut([&](IAdDisplayListener& l) { l.AdDisplayed(adInfo); });
}
void AdDisplayListenerComposite::AdHidden(const AdInfo& adInfo) {
    TraceAd("ad_closed", adInfo);
    FanOut([&](IAdDisplayListener& l) { l.AdHidden(adInfo); });
}

}  // namespace RookGamePod
