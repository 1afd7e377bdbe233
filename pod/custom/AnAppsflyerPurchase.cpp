/*
 * Sets up the AppsFlyer purchase connector at construction and starts it ahead of the wrapped
 * analytics service. Records, consent and disposal go straight to that service, so this layer adds
 * no event of its own.
 */
#include "pod/custom/AnAppsflyerPurchase.h"

#include "engine/Log.h"
#include "platform/appsflyer/AppsFlyerPurchaseConnector.h"

namespace RookGamePod::Custom {

using appsflyer::AppsFlyerPurchaseConnector;

AnAppsflyerPurchase::AnAppsflyerPurchase(std::shared_ptr<IAppsflyerAnalytics> baseAppsflyerAnalytics,
                                         engine::Component* host, bool isSandbox) {
    engine::Log::Info("[AppsFlyerPurchaseConnector " + AppsFlyerPurchaseConnector::GetVersion() + "] Init start");
    // Must not be null: the methods below call through it without a check.
    _baseAppsflyerAnalytics = std::move(baseAppsflyerAnalytics);
    AppsFlyerPurchaseConnector::Init(host, appsflyer::Store::Google);
    AppsFlyerPurchaseConnector::SetIsSandbox(isSandbox);
    AppsFlyerPurchaseConnector::SetAutoLogPurchaseRevenue(
            {appsflyer::AutoLogPurchaseRevenueOptions::AutoRenewableSubscriptions,
             appsflyer::AutoLogPurchaseRevenueOptions::InAppPurchases});
    AppsFlyerPurchaseConnector::SetPurchaseRevenueValidationListeners(true);
    // Comes after the settings above, since Build creates the connector from them. Start relies on
    // a built connector when it begins observing.
    AppsFlyerPurchaseConnector::Build();
}

void AnAppsflyerPurchase::Start() {
    AppsFlyerPurchaseConnector::StartObservingTransactions();
    _baseAppsflyerAnalytics->Start();
}

void AnAppsflyerPurchase::SendEvent(const AnalyticsEvent* event) {
    _baseAppsflyerAnalytics->SendEvent(event);
}

void AnAppsflyerPurchase::SetConsent(bool consent) { _baseAppsflyerAnalytics->SetConsent(consent); }

void AnAppsflyerPurchase::Dispose() {
    _baseAppsflyerAnalytics->Dispose();
}

}  // namespace RookGamePod::Custom
