#include "pod/custom/AnAppsflyerAdRevenue.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "engine/Log.h"
#include "platform/appsflyer/AppsFlyerAdRevenue.h"
#include "platform/sdkcore/Journal.h"
#include "pod/AnalyticAdRevenueEvent.h"

namespace RookGamePod::Custom {
namespace {

using appsflyer::AppsFlyerAdRevenue;

// The shortest text that reads back as the same double ("0.0015", "2", "1E-05" is written "1e-05").
std::string DefaultFormat(double value) {
    char text[32];
#ifdef __EMSCRIPTEN__
    // The browser build's C++ library has no floating-point to_chars: the fewest digits that read back.
    if (value != value) return "NaN";
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
#else
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string("NaN");
#endif
}

}  // namespace

AnAppsflyerAdRevenue::AnAppsflyerAdRevenue(std::shared_ptr<IAppsflyerAnalytics> baseAppsflyerAnalytics, bool debug) {
    engine::Log::Info("[AppsFlyerAdRevenue " + AppsFlyerAdRevenue::GetVersion() + "] Init start");
    _baseAppsflyerAnalytics = std::move(baseAppsflyerAnalytics);
    AppsFlyerAdRevenue::Start();
    AppsFlyerAdRevenue::SetIsDebug(debug);
}

void AnAppsflyerAdRevenue::Start() {
    _baseAppsflyerAnalytics->Start();
}

void AnAppsflyerAdRevenue::SendEvent(const AnalyticsEvent* event) {
    const auto* revenue = dynamic_cast<const AnalyticAdRevenueEvent*>(event);
    if (!revenue) {
        _baseAppsflyerAnalytics->SendEvent(event);
        return;
    }
    const AdInfo& ad = revenue->adInfo;
    // The ad unit identifier is a setting of the build: the log names it only as a secret.
    engine::Log::Info("af_ad_revenue: monetization_network: " + ad.networkName +
                      ", adUnitIdentifier: " + sdk::Secret(ad.id) +
                      ", event_revenue_currency: USD, Mediation_network: applovinmax, event_revenue : " +
                      DefaultFormat(revenue->revenue) + ", location: " + ad.location + "\n");
    AppsFlyerAdRevenue::LogAdRevenue(ad.networkName, appsflyer::MediationNetwork::ApplovinMax, revenue->revenue, "USD",
                                     {{"adUnitIdentifier", ad.id}, {"location", ad.location}});
}

void AnAppsflyerAdRevenue::SetConsent(bool consent) { _baseAppsflyerAnalytics->SetConsent(consent); }

void AnAppsflyerAdRevenue::Dispose() {
    _baseAppsflyerAnalytics->Dispose();
}

}  // namespace RookGamePod::Custom
