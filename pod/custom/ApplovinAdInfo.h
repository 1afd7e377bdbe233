#pragma once

#include <string>

#include "pod/AdFailedReason.h"
#include "pod/AdInfo.h"

namespace admediation {
struct AdInfo;
}

namespace RookGamePod {

// What the three ad adapters report of an ad and of a failure, in one place.
class ApplovinAdInfo {
public:
    // A fresh record for the ad unit: the SDK's short name and the country code it currently reports.
    static AdInfo GetAdInfo(const std::string& adUnitId);
    // The same, with the network that served the ad in a callback.
    static AdInfo ToAdInfo(const std::string& adUnitId, const admediation::AdInfo& info);
    // 204 no fill, -5001 load failed, -1009 no network; any other code is unspecified.
    static AdFailedReason ToReason(int errorCode);
};

}  // namespace RookGamePod
