#pragma once

#include <memory>

#include "pod/custom/AnAppsflyerAdRevenue.h"

namespace RookGamePod::Custom {

class AppsflyerAdExt {
  public:
    // The service wrapped so that ad revenue goes through the ad-revenue module.
    static std::shared_ptr<AnAppsflyerAdRevenue> WithAdRevenue(std::shared_ptr<IAppsflyerAnalytics> appsflyerAnalytics,
                                                               bool isDebug) {
        return std::make_shared<AnAppsflyerAdRevenue>(std::move(appsflyerAnalytics), isDebug);
    }
};

}  // namespace RookGamePod::Custom
