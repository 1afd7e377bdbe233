#pragma once

#include <memory>

#include "pod/custom/IAppsflyerAnalytics.h"

namespace RookGamePod::Custom {

// Reports ad revenue through AppsFlyer's ad-revenue module and passes every other record to the service it
// wraps. Starting and disposing go to the wrapped service.
class AnAppsflyerAdRevenue : public IAppsflyerAnalytics {
  public:
    std::shared_ptr<IAppsflyerAnalytics> _baseAppsflyerAnalytics;

    // Starts the ad-revenue module.
    AnAppsflyerAdRevenue(std::shared_ptr<IAppsflyerAnalytics> baseAppsflyerAnalytics, bool debug);

    void Start() override;
    void SendEvent(const AnalyticsEvent* event) override;
    void SetConsent(bool consent) override;
    void Dispose() override;
};

}  // namespace RookGamePod::Custom
