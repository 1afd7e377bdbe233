#pragma once

// Stand-in for AppsFlyer's ad-revenue module: start, debug flag, and one revenue report per paid ad
// impression, journaled in the AppsFlyer journal as "ad_revenue.log".

#include <string>

#include "platform/appsflyer/AppsFlyer.h"

namespace appsflyer {

enum class MediationNetwork { ApplovinMax, GoogleAdMob, Custom };

// The module's own name of a mediation network ("applovinmax" for ApplovinMax).
std::string MediationNetworkName(MediationNetwork network);

class AppsFlyerAdRevenue {
  public:
    static constexpr const char* kVersion = "2.3.0";

    static std::string GetVersion() { return kVersion; }
    static void Start();
    static void SetIsDebug(bool debug);
    static void LogAdRevenue(const std::string& monetizationNetwork, MediationNetwork mediationNetwork,
                             double eventRevenue, const std::string& revenueCurrency,
                             const EventValues& additionalParameters);

    static bool isStarted();
    static void Reset();
};

}  // namespace appsflyer
