/*
 * Builds the pod's ad records from what the mediation SDK reports and reduces its error codes to
 * the pod's failure reasons.
 */
#include "pod/custom/ApplovinAdInfo.h"

#include "platform/admediation/AdMediation.h"

namespace RookGamePod {

AdInfo ApplovinAdInfo::GetAdInfo(const std::string& adUnitId) {
    AdInfo info;
    info.adSdkName = "applovinmax";
    info.id = adUnitId;
    // Read afresh for each record, so a country code that the SDK learns later shows up only in
    // records made afterwards.
    info.location = admediation::AdMediation::GetSdkConfiguration().countryCode;
    return info;
}

AdInfo ApplovinAdInfo::ToAdInfo(const std::string& adUnitId, const admediation::AdInfo& info) {
    // GetAdInfo leaves networkName at its default, because only a callback knows which network
    // served the ad.
    AdInfo result = GetAdInfo(adUnitId);
    result.networkName = info.networkName;
    return result;
}

AdFailedReason ApplovinAdInfo::ToReason(int errorCode) {
    switch (errorCode) {
        case admediation::ErrorCode::NoFill: return AdFailedReason::NoFill;
        case admediation::ErrorCode::AdLoadFailed: return AdFailedReason::LoadFailed;
        case admediation::ErrorCode::NoNetwork: return AdFailedReason::Offline;
        default: return AdFailedReason::Unspecified;
    }
}

}  // namespace RookGamePod
