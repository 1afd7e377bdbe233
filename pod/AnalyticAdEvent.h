#pragma once

#include "pod/AdInfo.h"
#include "pod/AnalyticAdType.h"
#include "pod/AnalyticsEvent.h"

namespace RookGamePod {

// An ad moment, as an analytics record.
class AnalyticAdEvent : public AnalyticsEvent {
public:
    AnalyticAdType adType = AnalyticAdType::Unknown;
    AdInfo adInfo;
};

}  // namespace RookGamePod
