#include "pod/adlisteners/AnalyticsAdRevenueListener.h"

#include "pod/AnalyticAdRevenueEvent.h"

namespace RookGamePod::AdListeners {

AnalyticsAdRevenueListener::AnalyticsAdRevenueListener(std::shared_ptr<IAnalytics> analytics,
                                                       AnalyticAdType analyticAdType)
    : _analyticAdType(analyticAdType), _analytics(std::move(analytics)) {}

void AnalyticsAdRevenueListener::AdRevenuePaid(const AdInfo& adInfo, double revenue) {
    if (!_analytics) return;
    AnalyticAdRevenueEvent record;
    record.adType = _analyticAdType;
    record.adInfo = adInfo;
    record.revenue = revenue;
    _analytics->SendEvent(&record);
}

}  // namespace RookGamePod::AdListeners
