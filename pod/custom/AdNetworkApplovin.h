#pragma once

#include <memory>
#include <string>

#include "engine/Routine.h"
#include "pod/IAdNetwork.h"
#include "pod/IAdDisplayListener.h"
#include "pod/IAdListener.h"
#include "pod/IAdRevenueListener.h"
#include "pod/IDisposable.h"
#include "pod/custom/AdRewardedApplovin.h"

namespace engine {
class Component;
}

namespace RookGamePod {

class AdBannerApplovin;
class AdInterstitialApplovin;

// The ad network over the ad-mediation SDK: starts the SDK once there is internet and owns at most one
// adapter per format, disposing one when it replaces or removes it.
class AdNetworkApplovin : public IAdNetwork, public virtual IDisposable {
public:
    AdNetworkApplovin(std::string sdkKey, std::string bannerId, std::string interstitialId, std::string rewardedId);
    ~AdNetworkApplovin() override;

    // Starts the initialisation routine on `runner` and answers its handle; it ends once the SDK has been asked
    // to initialise, which waits for internet, testing once a second. With isDebug the mediation debugger
    // opens when the SDK has initialised.
    engine::Coroutine Init(engine::Component& runner, bool isDebug);
    void SetUserConsent(bool hasConsent);
    // The SDK's panel of ad units and their states; it needs no initialised SDK.
    static void ShowMediationDebugger();

    // Each first removes the format's current adapter; an empty identifier logs an error and answers null.
    IAdBanner* InitBanner(std::shared_ptr<IAdListener> bannerListener,
                          std::shared_ptr<IAdRevenueListener> bannerRevenueListener);
    IAdInterstitial* InitInterstitial(std::shared_ptr<IAdListener> interstitialListener,
                                      std::shared_ptr<IAdRevenueListener> interstitialRevenueListener,
                                      std::shared_ptr<IAdDisplayListener> interstitialDisplayListener);
    IAdRewarded* InitRewarded(std::shared_ptr<IAdListener> rewardedListener,
                              std::shared_ptr<IAdRevenueListener> rewardedRevenueListener,
                              std::shared_ptr<IAdDisplayListener> rewardedDisplayListener);
    void RemoveBanner();
    void RemoveInterstitial();
    void RemoveRewarded();
    void Dispose() override;

    IAdBanner* banner() const override;
    IAdInterstitial* interstitial() const override;
    IAdRewarded* rewarded() const override;

    // Handed to each rewarded adapter made from now on: how the game hears that a rewarded ad closed.
    AdRewardedApplovin::DismissedHook rewardedDismissed;
    // And that a rewarded show could not display.
    AdRewardedApplovin::DismissedHook rewardedDisplayFailed;

    std::string _sdkKey;
    std::string _bannerId;
    std::string _interstitialId;
    std::string _rewardedId;
    std::unique_ptr<AdBannerApplovin> _banner;
    std::unique_ptr<AdInterstitialApplovin> _interstitial;
    std::unique_ptr<AdRewardedApplovin> _rewarded;
};

}  // namespace RookGamePod
