/*
 * Drives the AppsFlyer SDK directly: construction initialises it, Start begins its session, and
 * SendEvent turns purchase records into SDK events. Start must follow construction, which supplies
 * the keys.
 */
#include "pod/custom/AnalyticsAppsflyer.h"

#include "engine/Log.h"
#include "platform/appsflyer/AppsFlyer.h"
#include "pod/BusinessEvent.h"

namespace RookGamePod::Custom {

using appsflyer::AppsFlyer;

AnalyticsAppsflyer::AnalyticsAppsflyer(engine::Component* host, const std::string& devKey, const std::string& appID,
                                       bool isDebug) {
    engine::Log::Info("[Appsflyer " + AppsFlyer::GetPluginVersion() + "] Init start");
    AppsFlyer::InitSDK(devKey, appID, host);
    AppsFlyer::SetIsDebug(isDebug);
}

void AnalyticsAppsflyer::Start() {
    AppsFlyer::StartSDK();
    engine::Log::Info("[Appsflyer] Init complete");
}

void AnalyticsAppsflyer::SendEvent(const AnalyticsEvent* event) {
    // The cast gives null for a null event as well as for other record types, so both are ignored
    // without an error.
    const auto* purchase = dynamic_cast<const BusinessEvent*>(event);
    if (!purchase)
        return;
    // AppsFlyer takes event values as strings, so the decimal revenue is sent as its own text and
    // never passes through a float here.
    AppsFlyer::SendEvent("af_purchase", {{"af_currency", purchase->currency},
                                         {"af_revenue", purchase->revenue.ToString()},
                                         {"af_content_type", purchase->cartType},
                                         {"af_content_id", purchase->itemId}});
}

void AnalyticsAppsflyer::SetConsent(bool consent) { AppsFlyer::SetConsentData(consent); }

void AnalyticsAppsflyer::Dispose() {
    AppsFlyer::StopSDK(true);
}

}  // namespace RookGamePod::Custom
