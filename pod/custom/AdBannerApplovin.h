#pragma once

#include <memory>
#include <string>

#include "pod/IAdBanner.h"
#include "pod/IAdListener.h"
#include "pod/IAdRevenueListener.h"
#include "pod/custom/AdSubscriptions.h"

namespace RookGamePod {

// The banner over the ad SDK: created at the bottom centre on black with the first load, shown as soon as its
// first ad arrives and again with each later one. Reacts to every banner callback (one banner per network).
class AdBannerApplovin : public IAdBanner {
public:
    AdBannerApplovin(std::string bannerAdUnitId, std::shared_ptr<IAdListener> bannerListener,
                     std::shared_ptr<IAdRevenueListener> bannerRevenueListener);

    void LoadBanner() override;
    void ShowBanner() override;
    void HideBanner() override;
    // Drops the SDK subscriptions and hides the banner.
    void Dispose() override;

    AdInfo GetAdInfo() const;

    std::string _bannerAdUnitId;
    std::shared_ptr<IAdListener> _bannerListener;
    std::shared_ptr<IAdRevenueListener> _bannerRevenueListener;
    bool _bannerCreated = false;
    bool _bannerLoaded = false;

private:
    AdSubscriptions subscriptions_;
};

}  // namespace RookGamePod
