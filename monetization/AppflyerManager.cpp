/*
 * Starts AppsFlyer once consent is reported as given and forwards ad revenue to it. The consent
 * listener lives from OnEnable to OnDisable, so a notification sent while the component is
 * disabled is missed. Revenue reports depend on the shared static flag, not on a particular
 * instance.
 */
#include "monetization/AppflyerManager.h"

#include "engine/Log.h"
#include "monetization/GDPRConsentManager.h"
#include "platform/appsflyer/AppsFlyerAdRevenue.h"

namespace Brenvik::Frameworks {

using appsflyer::AppsFlyer;
using appsflyer::AppsFlyerAdRevenue;

void AppflyerManager::OnEnable() {
    GDPRConsentManager::OnGDPRVerified.Add(this, [this](bool status) { OnGDPRVerifiedEvent(status); });
}

void AppflyerManager::OnDisable() {
    GDPRConsentManager::OnGDPRVerified.Remove(this);
}

void AppflyerManager::OnGDPRVerifiedEvent(bool status) {
    if (status)
        InitAppsflyer();
}

void AppflyerManager::InitAppsflyer() {
    if (sdkInitialized)
        return;
    engine::Log::Info("[Appsflyer] Init start");
    // Key and application identifier must be in place before StartSDK.
    AppsFlyer::InitSDK(devKey, appID, this);
    AppsFlyer::SetIsDebug(isDebug);
    AppsFlyerAdRevenue::Start();
    AppsFlyerAdRevenue::SetIsDebug(isDebug);
    AppsFlyer::StartSDK();
    engine::Log::Info("[Appsflyer] Init complete");
}

void AppflyerManager::SendAdRevenue(const std::string& networkName, double revenue,
                                    const appsflyer::EventValues& data) {
    // Reports made while the flag is down are dropped, not queued.
    if (!sdkInitialized)
        return;
    AppsFlyerAdRevenue::LogAdRevenue(networkName, appsflyer::MediationNetwork::ApplovinMax, revenue, "USD", data);
}

}  // namespace Brenvik::Frameworks
