#include "pod/AdTrace.h"

#include "engine/Trace.h"
#include "platform/sdkcore/Journal.h"

namespace RookGamePod {

void TraceAd(std::string_view event, const AdInfo& adInfo) {
    // The ad unit is masked as the journals mask it.
    engine::Trace::Event(event).Text("ad", sdk::Secret(adInfo.id)).Text("network", adInfo.networkName);
}

}  // namespace RookGamePod
