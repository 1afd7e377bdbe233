/*
 * Turns each ad callback into one analytics record. The callbacks that differ only in their action
 * share SendAction, while a failed show carries a reason and so builds its own record type; both
 * paths end in SendAdRecord, which adds the format and the ad before sending.
 */
#include "pod/adlisteners/AnalyticsAdListener.h"

#include "pod/AnalyticAdActionEvent.h"
#include "pod/AnalyticAdFailedEvent.h"
#include "pod/adlisteners/SendAdRecord.h"

namespace RookGamePod::AdListeners {

AnalyticsAdListener::AnalyticsAdListener(std::shared_ptr<IAnalytics> analytics, AnalyticAdType analyticAdType)
    : _analyticAdType(analyticAdType), _analytics(std::move(analytics)) {}

void AnalyticsAdListener::SendAction(const AdInfo& adInfo, AnalyticAdAction action) {
    // The record is a local whose address reaches SendEvent, so that pointer is valid only until
    // the call returns.
    AnalyticAdActionEvent record;
    record.adAction = action;
    SendAdRecord(_analytics.get(), _analyticAdType, adInfo, record);
}

void AnalyticsAdListener::AdRequested(const AdInfo& adInfo) { SendAction(adInfo, AnalyticAdAction::Request); }
void AnalyticsAdListener::AdLoaded(const AdInfo& adInfo) { SendAction(adInfo, AnalyticAdAction::Loaded); }
void AnalyticsAdListener::AdShow(const AdInfo& adInfo) { SendAction(adInfo, AnalyticAdAction::Show); }
void AnalyticsAdListener::AdClicked(const AdInfo& adInfo) { SendAction(adInfo, AnalyticAdAction::Clicked); }
void AnalyticsAdListener::AdRewardReceived(const AdInfo& adInfo) {
    SendAction(adInfo, AnalyticAdAction::RewardReceived);
}

// Bypasses SendAction because the reason needs a field of AnalyticAdFailedEvent.
void AnalyticsAdListener::AdFailedShow(const AdInfo& adInfo, AdFailedReason failedReason) {
    AnalyticAdFailedEvent record;
    record.adFailedReason = failedReason;
    SendAdRecord(_analytics.get(), _analyticAdType, adInfo, record);
}

}  // namespace RookGamePod::AdListeners
