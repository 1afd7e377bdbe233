#pragma once

#include <memory>

#include "pod/AnalyticAdAction.h"
#include "pod/AnalyticAdType.h"
#include "pod/IAdListener.h"
#include "pod/IAnalytics.h"

namespace RookGamePod::AdListeners {

// Turns the lifecycle moments of one ad format into analytics records. Without a service it drops them.
class AnalyticsAdListener : public IAdListener {
public:
    const AnalyticAdType _analyticAdType;
    const std::shared_ptr<IAnalytics> _analytics;

    AnalyticsAdListener(std::shared_ptr<IAnalytics> analytics, AnalyticAdType analyticAdType);

    void AdRequested(const AdInfo& adInfo) override;
    void AdLoaded(const AdInfo& adInfo) override;
    void AdFailedShow(const AdInfo& adInfo, AdFailedReason failedReason) override;
    void AdShow(const AdInfo& adInfo) override;
    void AdClicked(const AdInfo& adInfo) override;
    void AdRewardReceived(const AdInfo& adInfo) override;

private:
    void SendAction(const AdInfo& adInfo, AnalyticAdAction action);
};

}  // namespace RookGamePod::AdListeners
