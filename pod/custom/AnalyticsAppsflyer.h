#pragma once

#include <string>

#include "pod/custom/IAppsflyerAnalytics.h"

namespace engine {
class Component;
}

namespace RookGamePod::Custom {

// The AppsFlyer core: attribution, and purchases as "af_purchase". Ad records are the ad-revenue
// decorator's business.
class AnalyticsAppsflyer : public IAppsflyerAnalytics {
  public:
    // Initialises the SDK; `host` receives its callbacks.
    AnalyticsAppsflyer(engine::Component* host, const std::string& devKey, const std::string& appID, bool isDebug);

    void Start() override;
    void SendEvent(const AnalyticsEvent* event) override;
    void SetConsent(bool consent) override;
    // Stops the SDK; repeating it is harmless.
    void Dispose() override;
};

}  // namespace RookGamePod::Custom
