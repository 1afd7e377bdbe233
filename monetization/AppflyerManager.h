#pragma once

#include <string>

#include "engine/Component.h"
#include "platform/appsflyer/AppsFlyer.h"

namespace Brenvik::Frameworks {

// The game's own AppsFlyer starter, on the consent gate's notification. Attribution and ad revenue normally
// go through the pod's AppsFlyer services; this starter and its revenue report stay silent until
// `sdkInitialized` is set, which nothing in the game does.
class AppflyerManager : public engine::Component {
  public:
    std::string devKey;  // a credential from the settings; never logged
    std::string appID;
    bool isDebug = false;
    static inline bool sdkInitialized = false;

    void OnEnable() override;
    void OnDisable() override;

    void OnGDPRVerifiedEvent(bool status);
    void InitAppsflyer();
    static void SendAdRevenue(const std::string& networkName, double revenue, const appsflyer::EventValues& data);
};

}  // namespace Brenvik::Frameworks
