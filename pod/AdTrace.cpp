#include "pod/AdTrace.h"

#include "engine/Trace.h"

namespace RookGamePod {

void TraceAd(std::string_view event, const AdInfo& adInfo) {
    engine::Trace::Event(event).Text("ad", adInfo.id).Text("network", adInfo.networkName);
}

}  // namespace RookGamePod
