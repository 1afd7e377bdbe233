#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>

#include "pod/IAdDisplayListener.h"
#include "pod/IAdListener.h"
#include "pod/IAdRevenueListener.h"
#include "pod/IAdRewarded.h"
#include "pod/custom/AdSubscriptions.h"
#include "pod/custom/FullScreenAdapter.h"

namespace RookGamePod {

// Rewarded ads over the ad SDK. One show grants at most one reward, through the callback given with it; every
// close or failure requests the next ad at once. Reacts to every rewarded callback (one per network).
class AdRewardedApplovin : public IAdRewarded {
public:
    // Told after each rewarded ad has closed, whether or not it paid out; the game decides from its own flag.
    using DismissedHook = std::function<void()>;

    // `onDisplayFailed`: told when a show could not display (nothing ready, or the ad failed to come up), so
    // that whoever waits for the ad's outcome is not left waiting.
    AdRewardedApplovin(std::string rewardedAdUnitId, std::shared_ptr<IAdListener> rewardedListener,
                       std::shared_ptr<IAdRevenueListener> rewardedRevenueListener,
                       std::shared_ptr<IAdDisplayListener> rewardedDisplayListener,
                       DismissedHook onDismissed = nullptr, DismissedHook onDisplayFailed = nullptr);

    bool isRewardedAvailable() const override;
    void LoadRewarded() override;
    void ShowRewardedAd(std::any reward, RewardCallback onComplete, const std::string& placement) override;
    // Drops the SDK subscriptions.
    void Dispose() override;

    AdInfo GetAdInfo() const;

    std::string _rewardedAdUnitId;
    std::shared_ptr<IAdListener> _rewardedListener;
    std::shared_ptr<IAdRevenueListener> _rewardedRevenueListener;
    std::shared_ptr<IAdDisplayListener> _rewardedDisplayListener;
    bool _rewardedDisplayed = false;
    bool _showOnLoad = false;
    std::any _rewardId;
    RewardCallback _onReward;

private:
    DismissedHook onDismissed_;
    DismissedHook onDisplayFailed_;
    FullScreenAdapter format_;
    AdSubscriptions subscriptions_;
};

}  // namespace RookGamePod
