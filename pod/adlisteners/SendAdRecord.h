#pragma once

#include "pod/AdInfo.h"
#include "pod/AnalyticAdEvent.h"
#include "pod/AnalyticAdType.h"
#include "pod/IAnalytics.h"

namespace RookGamePod::AdListeners {

// Stamps an ad record with its format and the ad, and sends it. Without a service the record is dropped.
inline void SendAdRecord(IAnalytics* analytics, AnalyticAdType adType, const AdInfo& adInfo, AnalyticAdEvent& record) {
    if (!analytics) return;
    record.adType = adType;
    record.adInfo = adInfo;
    analytics->SendEvent(&record);
}

}  // namespace RookGamePod::AdListeners
