/*
 * Passes each ad report, from request to reward, to the contained listeners through FanOut with
 * its arguments unchanged. The lambdas hold those arguments by reference, so they may be used only
 * while the reporting call lasts.
 */
#include "pod/AdListenerComposite.h"

namespace RookGamePod {

void AdListenerComposite::AdRequested(const AdInfo& adInfo) {
    FanOut([&](IAdListener& l) { l.AdRequested(adInfo); });
}
void AdListenerComposite::AdLoaded(const AdInfo& adInfo) {
    FanOut([&](IAdListener& l) { l.AdLoaded(adInfo); });
}
void AdListenerComposite::AdFailedShow(const AdInfo& adInfo, AdFailedReason failedReason) {
    FanOut([&](IAdListener& l) { l.AdFailedShow(adInfo, failedReason); });
}
void AdListenerComposite::AdShow(const AdInfo& adInfo) {
    FanOut([&](IAdListener& l) { l.AdShow(adInfo); });
}
void AdListenerComposite::AdClicked(const AdInfo& adInfo) {
    FanOut([&](IAdListener& l) { l.AdClicked(adInfo); });
}
void AdListenerComposite::AdRewardReceived(const AdInfo& adInfo) {
    FanOut([&](IAdListener& l) { l.AdRewardReceived(adInfo); });
}

}  // namespace RookGamePod
