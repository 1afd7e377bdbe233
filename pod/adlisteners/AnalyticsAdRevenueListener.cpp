/*
 * Wraps the amount of a paid impression in a revenue record and leaves it to SendAdRecord to add
 * the format and the ad.
 */
#include "pod/adlisteners/AnalyticsAdRevenueListener.h"

#include "pod/AnalyticAdRevenueEvent.h"
#include "pod/adlisteners/SendAdRecord.h"

namespace RookGamePod::AdListeners {

AnalyticsAdRevenueListener::AnalyticsAdRevenueListener(std::shared_ptr<IAnalytics> analytics,
                                                       AnalyticAdType analyticAdType)
    : _analyticAdType(analyticAdType), _analytics(std::move(analytics)) {}

void AnalyticsAdRevenueListener::AdRevenuePaid(const AdInfo& adInfo, double revenue) {
    AnalyticAdRevenueEvent record;
    // The amount is passed on unchanged; the adapters in pod/custom drop negative values before
    // they call this.
    record.revenue = revenue;
    SendAdRecord(_analytics.get(), _analyticAdType, adInfo, record);
}

}  // namespace RookGamePod::AdListeners
