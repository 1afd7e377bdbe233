#pragma once

#include <memory>

#include "pod/custom/IAppsflyerAnalytics.h"

namespace engine {
class Component;
}

namespace RookGamePod::Custom {

// Configures AppsFlyer's purchase connector, which reports store purchases by itself once it observes
// transactions; every record passes unchanged to the wrapped service.
class AnAppsflyerPurchase : public IAppsflyerAnalytics {
  public:
    std::shared_ptr<IAppsflyerAnalytics> _baseAppsflyerAnalytics;

    AnAppsflyerPurchase(std::shared_ptr<IAppsflyerAnalytics> baseAppsflyerAnalytics, engine::Component* host,
                        bool isSandbox);

    // Observes transactions, then starts the wrapped service.
    void Start() override;
    void SendEvent(const AnalyticsEvent* event) override;
    void SetConsent(bool consent) override;
    void Dispose() override;
};

}  // namespace RookGamePod::Custom
