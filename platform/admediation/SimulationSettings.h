#pragma once

// Stand-in for the ad-mediation SDK: how its simulated ad exchange behaves. The defaults are an online
// device whose every request fills after a short latency; a profile (`gyrelance --ads PROFILE`) or the file
// <data dir>/simulation/admediation.json changes them, and tests set fields in code.
//
// The file's keys are the field names below; a profile named in the file ("profile": "slow") is applied
// first and the file's other keys on top of it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace admediation {

struct SimulationSettings {
    // Without internet (the engine's reachability) every load fails with -1009.
    bool internet = true;
    // Seconds after start with no internet, after which it comes back (0: as `internet` says).
    double offlineSeconds = 0;
    double initDelay = 0.3;   // real seconds from InitializeSdk to its callback
    double fillRate = 1.0;    // share of loads that fill, 0..1
    double loadLatency = 0.5; // real seconds from a load request to its answer
    // The codes of loads that do not fill, used in turn (204 no fill, -5001 load failed, ...).
    std::vector<int> failureCodes{204};
    double displayFailureRate = 0;  // share of shows that fail on screen, 0..1
    int displayFailureCode = -4205;
    // The amounts and networks of served ads, used in turn; a negative amount is passed on as the SDK would.
    std::vector<double> revenues{0.0125, 0.0042, 0.021};
    std::vector<std::string> networkNames{"Stand-in Exchange", "Practice Bidder", "House Ads"};
    std::string countryCode = "us";
    double interstitialLength = 5;  // seconds an interstitial plays
    double rewardedLength = 15;     // seconds a rewarded ad plays before it pays out
    double closeButtonDelay = 3;    // seconds before the close button appears
    double bannerRefresh = 30;      // seconds between banner ads
    unsigned seed = 7;              // the draws of fill and display failure

    // The named profile: "fill" (the defaults), "nofill", "offline", "slow", "flaky". Unknown: nothing.
    static std::optional<SimulationSettings> ForProfile(std::string_view profile);
    static std::vector<std::string> ProfileNames();
    // These settings with the object's keys applied; a key of the wrong type or an unknown key is named in
    // the error (and the rest still applied).
    SimulationSettings With(const nlohmann::json& object, std::string* error = nullptr) const;
    // From sdk::Simulation's profile and the settings file, errors logged in one line each.
    static SimulationSettings Load();
};

}  // namespace admediation
