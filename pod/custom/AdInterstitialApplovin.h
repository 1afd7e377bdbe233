#pragma once

#include <memory>
#include <string>

#include "pod/IAdDisplayListener.h"
#include "pod/IAdInterstitial.h"
#include "pod/IAdListener.h"
#include "pod/IAdRevenueListener.h"
#include "pod/custom/AdSubscriptions.h"
#include "pod/custom/FullScreenAdapter.h"

namespace RookGamePod {

// Interstitials over the ad SDK. A show with nothing ready loads one and shows it on arrival; every close or
// failure requests the next ad at once. Reacts to every interstitial callback (one per network).
class AdInterstitialApplovin : public IAdInterstitial {
public:
    AdInterstitialApplovin(std::string interstitialAdUnitId, std::shared_ptr<IAdListener> interstitialListener,
                           std::shared_ptr<IAdRevenueListener> interstitialRevenueListener,
                           std::shared_ptr<IAdDisplayListener> interstitialDisplayListener);

    bool isInterstitialAvailable() const override;
    void LoadInterstitial() override;
    void ShowInterstitial(const std::string& adPlacement) override;
    // Drops the SDK subscriptions.
    void Dispose() override;

    AdInfo GetAdInfo() const;

    std::string _interstitialAdUnitId;
    std::shared_ptr<IAdListener> _interstitialListener;
    std::shared_ptr<IAdRevenueListener> _interstitialRevenueListener;
    std::shared_ptr<IAdDisplayListener> _interstitialDisplayListener;
    bool _showOnLoad = false;
    bool _interstitialDisplayed = false;

private:
    FullScreenAdapter format_;
    AdSubscriptions subscriptions_;
};

}  // namespace RookGamePod
