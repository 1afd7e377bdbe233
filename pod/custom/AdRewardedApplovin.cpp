/*
 * Shows rewarded ads and pays a stored reward at most once. ShowRewardedAd stores the reward and
 * its callback, then Show displays a ready ad or sets _showOnLoad and requests one, which the
 * loaded callback later shows. The SDK's reward event uses up the stored callback; closing is a
 * separate event that informs the display listener and the game's hook. Closing and failing both
 * request the next ad, until Dispose ends the callbacks.
 */
#include "pod/custom/AdRewardedApplovin.h"

#include "platform/admediation/AdMediation.h"
#include "pod/custom/ApplovinAdInfo.h"

namespace RookGamePod {

using admediation::AdMediation;

AdRewardedApplovin::AdRewardedApplovin(std::string rewardedAdUnitId, std::shared_ptr<IAdListener> rewardedListener,
                                       std::shared_ptr<IAdRevenueListener> rewardedRevenueListener,
                                       std::shared_ptr<IAdDisplayListener> rewardedDisplayListener,
                                       DismissedHook onDismissed)
    : _rewardedAdUnitId(std::move(rewardedAdUnitId)),
      _rewardedListener(std::move(rewardedListener)),
      _rewardedRevenueListener(std::move(rewardedRevenueListener)),
      _rewardedDisplayListener(std::move(rewardedDisplayListener)),
      onDismissed_(std::move(onDismissed)) {
    using admediation::ErrorInfo;
    using SdkAd = admediation::AdInfo;
    admediation::FormatCallbacks& sdk = AdMediation::Rewarded();
    subscriptions_.Add(sdk.OnAdLoadedEvent, [this](const std::string&, const SdkAd& info) {
        if (_rewardedListener) _rewardedListener->AdLoaded(ApplovinAdInfo::ToAdInfo(_rewardedAdUnitId, info));
        // Calls Show and not ShowRewardedAd, so that the reward and callback stored by the waiting
        // request stay in place.
        if (_showOnLoad) Show("ad_loaded");
        _showOnLoad = false;
    });
    subscriptions_.Add(sdk.OnAdLoadFailedEvent,
                       [this](const std::string&, const ErrorInfo& error) { OnFailed(error.code); });
    subscriptions_.Add(sdk.OnAdDisplayFailedEvent,
                       [this](const std::string&, const ErrorInfo& error, const SdkAd&) { OnFailed(error.code); });
    subscriptions_.Add(sdk.OnAdDisplayedEvent, [this](const std::string&, const SdkAd& info) {
        _rewardedDisplayed = true;
        const AdInfo adInfo = ApplovinAdInfo::ToAdInfo(_rewardedAdUnitId, info);
        if (_rewardedListener) _rewardedListener->AdShow(adInfo);
        if (_rewardedDisplayListener) _rewardedDisplayListener->AdDisplayed(adInfo);
    });
    subscriptions_.Add(sdk.OnAdReceivedRewardEvent,
                       [this](const std::string&, const admediation::Reward&, const SdkAd& info) {
                           if (_rewardedListener)
                               _rewardedListener->AdRewardReceived(ApplovinAdInfo::ToAdInfo(_rewardedAdUnitId, info));
                           // One show grants at most one reward.
                           RewardCallback onReward = std::move(_onReward);
                           // Moving from a std::function leaves it in an unspecified state, so it
                           // is emptied explicitly. This comes before the call, so that a callback
                           // which starts another ShowRewardedAd does not have its newly stored
                           // callback wiped.
                           _onReward = nullptr;
                           if (onReward) onReward(_rewardId);
                       });
    subscriptions_.Add(sdk.OnAdHiddenEvent, [this](const std::string&, const SdkAd& info) {
        _rewardedDisplayed = false;
        if (_rewardedDisplayListener)
            _rewardedDisplayListener->AdHidden(ApplovinAdInfo::ToAdInfo(_rewardedAdUnitId, info));
        // Runs after the display listener has heard of the close. An ad closed without a reward
        // leaves _onReward set until a later reward event uses it or the next ShowRewardedAd
        // replaces it.
        if (onDismissed_) onDismissed_();
        LoadRewarded();
    });
    subscriptions_.Add(sdk.OnAdClickedEvent, [this](const std::string&, const SdkAd& info) {
        if (_rewardedListener) _rewardedListener->AdClicked(ApplovinAdInfo::ToAdInfo(_rewardedAdUnitId, info));
    });
    subscriptions_.Add(sdk.OnAdRevenuePaidEvent, [this](const std::string&, const SdkAd& info) {
        // Negative revenue is dropped here, while zero is still reported.
        if (info.revenue < 0) return;
        if (_rewardedRevenueListener)
            _rewardedRevenueListener->AdRevenuePaid(ApplovinAdInfo::ToAdInfo(_rewardedAdUnitId, info), info.revenue);
    });
}

AdInfo AdRewardedApplovin::GetAdInfo() const { return ApplovinAdInfo::GetAdInfo(_rewardedAdUnitId); }

bool AdRewardedApplovin::isRewardedAvailable() const { return AdMediation::IsRewardedAdReady(_rewardedAdUnitId); }

void AdRewardedApplovin::LoadRewarded() {
    AdMediation::LoadRewardedAd(_rewardedAdUnitId);
    if (_rewardedListener) _rewardedListener->AdRequested(GetAdInfo());
}

void AdRewardedApplovin::ShowRewardedAd(std::any reward, RewardCallback onComplete, const std::string& placement) {
    // Both fields are stored before Show because the reward handler reads them once the ad is
    // running. A second call before the payout replaces them: with 5 and then 10, the reward event
    // hands 10 to the second callback.
    _rewardId = std::move(reward);
    _onReward = std::move(onComplete);
    Show(placement);
}

void AdRewardedApplovin::Show(const std::string& placement) {
    // With nothing ready the placement is not kept; the deferred show uses "ad_loaded" instead.
    if (!AdMediation::IsRewardedAdReady(_rewardedAdUnitId)) {
        _showOnLoad = true;
        LoadRewarded();
        return;
    }
    AdMediation::ShowRewardedAd(_rewardedAdUnitId, placement, "");
    if (_rewardedListener) _rewardedListener->AdShow(GetAdInfo());
}

void AdRewardedApplovin::OnFailed(int errorCode) {
    // Balances an AdDisplayed already sent, so a listener that paused something on display hears
    // of its end. A failed load with no ad on screen skips this.
    if (_rewardedDisplayed && _rewardedDisplayListener) _rewardedDisplayListener->AdHidden(GetAdInfo());
    _rewardedDisplayed = false;
    // A pending reward stays stored: the ad shown on the next arrival may still pay it.
    if (_rewardedListener) _rewardedListener->AdFailedShow(GetAdInfo(), ApplovinAdInfo::ToReason(errorCode));
    // _showOnLoad is unchanged here, so a waiting show carries over to the ad this request brings.
    LoadRewarded();
}

// A stored reward stays in its fields but can no longer be paid, since the handler that pays it is
// gone.
void AdRewardedApplovin::Dispose() { subscriptions_.RemoveAll(); }

}  // namespace RookGamePod
