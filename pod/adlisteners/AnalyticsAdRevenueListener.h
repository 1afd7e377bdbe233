#pragma once

#include <memory>

#include "pod/AnalyticAdType.h"
#include "pod/IAdRevenueListener.h"
#include "pod/IAnalytics.h"

namespace RookGamePod::AdListeners {

// Turns paid impressions into analytics records. Without a service it drops them.
class AnalyticsAdRevenueListener : public IAdRevenueListener {
public:
    const AnalyticAdType _analyticAdType;
    const std::shared_ptr<IAnalytics> _analytics;

    AnalyticsAdRevenueListener(std::shared_ptr<IAnalytics> analytics, AnalyticAdType analyticAdType);

    void AdRevenuePaid(const AdInfo& adInfo, double revenue) override;
};

}  // namespace RookGamePod::AdListeners
