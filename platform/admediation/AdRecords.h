#pragma once

// Stand-in for the ad-mediation SDK: what its callbacks carry.

#include <string>

namespace admediation {

// The SDK's error codes that callers tell apart; any other code is a plain failure.
struct ErrorCode {
    static constexpr int NoFill = 204;
    static constexpr int AdLoadFailed = -5001;
    static constexpr int NoNetwork = -1009;
    static constexpr int AdNotReady = -24;
    static constexpr int DisplayFailed = -4205;
};

enum class AdFormat { Banner, Interstitial, Rewarded };

const char* FormatName(AdFormat format);

// One served ad as the callbacks describe it.
struct AdInfo {
    std::string adUnitIdentifier;
    AdFormat format = AdFormat::Interstitial;
    std::string networkName;
    std::string placement;
    double revenue = 0;  // US dollars for one impression
};

struct ErrorInfo {
    int code = 0;
    std::string message;
};

struct Reward {
    std::string label;
    int amount = 0;
};

struct SdkConfiguration {
    bool isSuccessfullyInitialized = false;
    std::string countryCode;  // empty until the SDK has initialised
};

}  // namespace admediation
