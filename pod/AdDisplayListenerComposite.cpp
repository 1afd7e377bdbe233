#include "pod/AdDisplayListenerComposite.h"

#include "engine/Trace.h"
#include "platform/sdkcore/Journal.h"

namespace RookGamePod {

void AdDisplayListenerComposite::AdDisplayed(const AdInfo& adInfo) {
    engine::Trace::Event("ad_shown").Text("ad", sdk::Secret(adInfo.id)).Text("network", adInfo.networkName);
    FanOut([&](IAdDisplayListener& l) { l.AdDisplayed(adInfo); });
}
void AdDisplayListenerComposite::AdHidden(const AdInfo& adInfo) {
    engine::Trace::Event("ad_closed").Text("ad", sdk::Secret(adInfo.id)).Text("network", adInfo.networkName);
    FanOut([&](IAdDisplayListener& l) { l.AdHidden(adInfo); });
}

}  // namespace RookGamePod
