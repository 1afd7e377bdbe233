/*
 * Wraps an AppsFlyer service in the purchase decorator and returns shared ownership of it; making
 * the wrapper configures the connector at once, before Start is called.
 */
#pragma once

#include <memory>

#include "pod/custom/AnAppsflyerPurchase.h"

namespace RookGamePod::Custom {

class AppsflyerPurchaseExt {
  public:
    // The service wrapped with the purchase connector.
    static std::shared_ptr<AnAppsflyerPurchase> WithSubscription(
            std::shared_ptr<IAppsflyerAnalytics> appsflyerAnalytics, engine::Component* host, bool isSandbox) {
        return std::make_shared<AnAppsflyerPurchase>(std::move(appsflyerAnalytics), host, isSandbox);
    }
};

}  // namespace RookGamePod::Custom
