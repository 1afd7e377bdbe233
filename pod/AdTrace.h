#pragma once

#include <string_view>

#include "pod/AdInfo.h"

namespace RookGamePod {

// The ad moments of a tester's trace ("ad_requested", "ad_shown", "ad_closed"), with the ad (its unit masked)
// and its network, written in one place.
void TraceAd(std::string_view event, const AdInfo& adInfo);

}  // namespace RookGamePod
