#pragma once

#include <memory>
#include <vector>

#include "pod/BusinessEvent.h"
#include "pod/IAnalytics.h"

namespace RookGamePod {

// Keeps purchases of some product types away from one service; everything else passes unchanged.
class AnExcludeProductType : public IAnalytics {
public:
    std::shared_ptr<IAnalytics> _analytics;
    std::vector<BusinessEvent::ProductType> _exclude;

    AnExcludeProductType(std::shared_ptr<IAnalytics> analytics, std::vector<BusinessEvent::ProductType> exclude);

    void SendEvent(const AnalyticsEvent* event) override;
};

}  // namespace RookGamePod
