/*
 * Turns ad-revenue calls into entries of the shared AppsFlyer journal and keeps two flags between
 * calls in one function-local state. LogAdRevenue writes its entry whether or not Start came
 * first; the started flag only decides the entry's "delivered" field. Reset clears the flags and
 * leaves the journal as it is.
 */
#include "platform/appsflyer/AppsFlyerAdRevenue.h"

#include <array>

namespace appsflyer {
namespace {

struct State {
    bool started = false;
    bool debug = false;
};

State& state() {
    static State s;
    return s;
}

// The game passes the ad unit identifier among the parameters: it is journaled as a secret.
nlohmann::json Masked(const EventValues& values) {
    // Works on a copy, so the caller's parameters keep the real identifier.
    EventValues masked = values;
    for (auto& [key, value] : masked)
        if (key == "adUnitIdentifier")
            value = sdk::Secret(value);
    return Pairs(masked);
}

}  // namespace

std::string MediationNetworkName(MediationNetwork network) {
    // Indexed by the enumerator's value, so the order must match MediationNetwork: GoogleAdMob is
    // 1 and gives "googleadmob".
    static constexpr std::array<const char*, 3> names = {"applovinmax", "googleadmob", "custom"};
    const auto index = static_cast<std::size_t>(network);
    // A value cast from outside the enum, such as 7, falls back to "custom" instead of reading
    // past the array.
    return index < names.size() ? names[index] : "custom";
}

void AppsFlyerAdRevenue::Start() {
    state().started = true;
    AppsFlyer::journal().Record("ad_revenue.start");
}

void AppsFlyerAdRevenue::SetIsDebug(bool debug) {
    state().debug = debug;
    AppsFlyer::journal().Record("ad_revenue.set_is_debug", {{"debug", debug}});
}

void AppsFlyerAdRevenue::LogAdRevenue(const std::string& monetizationNetwork, MediationNetwork mediationNetwork,
                                      double eventRevenue, const std::string& revenueCurrency,
                                      const EventValues& additionalParameters) {
    AppsFlyer::journal().Record("ad_revenue.log", {{"monetization_network", monetizationNetwork},
                                                   {"mediation_network", MediationNetworkName(mediationNetwork)},
                                                   {"revenue", eventRevenue},
                                                   {"currency", revenueCurrency},
                                                   {"additional_parameters", Masked(additionalParameters)},
                                                   {"delivered", state().started}});
}

bool AppsFlyerAdRevenue::isStarted() {
    return state().started;
}

void AppsFlyerAdRevenue::Reset() {
    state() = State{};
}

}  // namespace appsflyer
