#include "pod/adlisteners/AnalyticsAdListener.h"

#include "pod/AnalyticAdActionEvent.h"
#include "pod/AnalyticAdFailedEvent.h"

namespace RookGamePod::AdListeners {

AnalyticsAdListener::AnalyticsAdListener(std::shared_ptr<IAnalytics> analytics, AnalyticAdType analyticAdType)
    : _analyticAdType(analyticAdType), _analytics(std::move(analytics)) {}

void AnalyticsAdListener::SendAction(const AdInfo& adInfo, AnalyticAdAction action) {
    if (!_analytics) return;
    AnalyticAdActionEvent record;
    record.adType = _analyticAdType;
    record.adInfo = adInfo;
    record.adAction = action;
    _analytics->SendEvent(&record);
}

void AnalyticsAdListener::AdRequested(const AdInfo& adInfo) { SendAction(adInfo, AnalyticAdAction::Request); }
void AnalyticsAdListener::AdLoaded(const AdInfo& adInfo) { SendAction(adInfo, AnalyticAdAction::Loaded); }
void AnalyticsAdListener::AdShow(const AdInfo& adInfo) { SendAction(adInfo, AnalyticAdAction::Show); }
void AnalyticsAdListener::AdClicked(const AdInfo& adInfo) { SendAction(adInfo, AnalyticAdAction::Clicked); }
void AnalyticsAdListener::AdRewardReceived(const AdInfo& adInfo) {
    SendAction(adInfo, AnalyticAdAction::RewardReceived);
}

void AnalyticsAdListener::AdFailedShow(const AdInfo& adInfo, AdFailedReason failedReason) {
    if (!_analytics) return;
    AnalyticAdFailedEvent record;
    record.adType = _analyticAdType;
    record.adInfo = adInfo;
    record.adFailedReason = failedReason;
    _analytics->SendEvent(&record);
}

}  // namespace RookGamePod::AdListeners
