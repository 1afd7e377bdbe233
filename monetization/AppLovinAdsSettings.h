#pragma once

#include <string>

#include "monetization/BannerAdPosition.h"
#include "platform/admediation/BannerAnchor.h"

// The ad settings asset: SDK key and ad unit identifiers per platform, banner placement and colour. The
// game reads none of it at run time (the pod carries its own copy); this build answers the Android values.
struct AppLovinAdsSettings {
    std::string sdkKey_android;
    std::string bannerId_android;
    std::string interstitialId_android;
    std::string rewardedId_android;
    std::string sdkKey_iOS;
    std::string bannerId_iOS;
    std::string interstitialId_iOS;
    std::string rewardedId_iOS;
    BannerAdPosition bannerAdPosition = BannerAdPosition::BOTTOM_CENTER;
    std::string bannerBGColor;

    const std::string& GetSDkKey() const { return sdkKey_android; }
    const std::string& GetBannetAdUnitId() const { return bannerId_android; }
    const std::string& GetInterstitialAdUnitId() const { return interstitialId_android; }
    const std::string& GetRewardedAdUnitId() const { return rewardedId_android; }
    const std::string& GetBannerBgColor() const { return bannerBGColor; }
    // The mediation SDK's banner position of the same name; a value outside the enumeration (asset data
    // of another build) gives the bottom centre.
    admediation::BannerAnchor GetBannerPosition() const;
};
