/*
 * Hands loading, showing and the common ad callbacks of rewarded ads to format_, and adds the
 * reward on top. ShowRewardedAd stores a reward with its callback, and the SDK's reward event
 * later pays that pair out. format_ works on references to this object's own fields, so both see
 * the same ad unit id, listeners and flags. The event handlers capture this and stay registered
 * until subscriptions_ takes them away.
 */
#include "pod/custom/AdRewardedApplovin.h"

#include "platform/admediation/AdMediation.h"

namespace RookGamePod {

using admediation::AdMediation;

// The references given to format_ need fields that already exist, so those must stay declared
// ahead of it in the class. subscriptions_ is declared last and is therefore destroyed first,
// before the state its handlers use.
AdRewardedApplovin::AdRewardedApplovin(std::string rewardedAdUnitId, std::shared_ptr<IAdListener> rewardedListener,
                                       std::shared_ptr<IAdRevenueListener> rewardedRevenueListener,
                                       std::shared_ptr<IAdDisplayListener> rewardedDisplayListener,
                                       DismissedHook onDismissed, DismissedHook onDisplayFailed)
    : _rewardedAdUnitId(std::move(rewardedAdUnitId)),
      _rewardedListener(std::move(rewardedListener)),
      _rewardedRevenueListener(std::move(rewardedRevenueListener)),
      _rewardedDisplayListener(std::move(rewardedDisplayListener)),
      onDismissed_(std::move(onDismissed)),
      onDisplayFailed_(std::move(onDisplayFailed)),
      format_({&AdMediation::Rewarded, &AdMediation::IsRewardedAdReady, &AdMediation::LoadRewardedAd,
               &AdMediation::ShowRewardedAd},
              _rewardedAdUnitId, _rewardedListener, _rewardedRevenueListener, _rewardedDisplayListener,
              _rewardedDisplayed, _showOnLoad) {
    // A failed load or show keeps a pending reward: the ad shown on the next arrival may still pay it.
    format_.Subscribe(
            subscriptions_,
            [this] {
                if (onDismissed_) onDismissed_();
            },
            [this] {
                if (onDisplayFailed_) onDisplayFailed_();
            });
    subscriptions_.Add(AdMediation::Rewarded().OnAdReceivedRewardEvent,
                       [this](const std::string&, const admediation::Reward&, const admediation::AdInfo& info) {
                           if (_rewardedListener) _rewardedListener->AdRewardReceived(format_.ToAdInfo(info));
                           // One show grants at most one reward.
                           RewardCallback onReward = std::move(_onReward);
                           // Emptied before the call: a moved-from std::function has an
                           // unspecified value, and a callback that calls ShowRewardedAd again
                           // must not have its new callback wiped afterwards.
                           _onReward = nullptr;
                           if (onReward) onReward(_rewardId);
                       });
}

AdInfo AdRewardedApplovin::GetAdInfo() const { return format_.GetAdInfo(); }

bool AdRewardedApplovin::isRewardedAvailable() const { return format_.IsReady(); }

void AdRewardedApplovin::LoadRewarded() { format_.Load(); }

void AdRewardedApplovin::ShowRewardedAd(std::any reward, RewardCallback onComplete, const std::string& placement) {
    // Stored before the show, because with nothing ready the pair has to wait for the next ad that
    // loads. A second call before the reward arrives replaces both values, so just the later
    // callback is paid.
    _rewardId = std::move(reward);
    _onReward = std::move(onComplete);
    format_.Show(placement);
}

void AdRewardedApplovin::Dispose() { subscriptions_.RemoveAll(); }

}  // namespace RookGamePod
