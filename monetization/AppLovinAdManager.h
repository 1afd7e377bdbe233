#pragma once

#include <any>
#include <string>

#include "common/Singleton.h"
#include "engine/Time.h"
#include "monetization/AppLovinAdsSettings.h"
#include "monetization/RewardedAdObjective.h"
#include "pod/IAdDisplayListener.h"
#include "pod/RookGamePod.h"

// When a full-screen ad may be shown (level end, return from the background, a period without input) and
// the rewarded flow that rescues or skips a level. Every ad goes through the service pod; nothing
// interstitial is shown while the player is ad-free.
class AppLovinAdManager : public Singleton<AppLovinAdManager>, public RookGamePod::IAdDisplayListener {
public:
    RookGamePod::RookGamePod* rookGamePod = nullptr;
    const AppLovinAdsSettings* settings = nullptr;
    int maxAdDelay = 25;                // seconds of play between paced level-end interstitials
    bool ShouldShowAppOpenAds = false;  // the resume rule's switch
    bool firstAdShown = false;          // a full-screen ad has been displayed in this run
    engine::WallClock::TimePoint pauseTime{};
    bool rewardedAdRewardGiven = false;
    RewardedAdObjective rewardedAdObjective = RewardedAdObjective::Unknown;
    int UserIdleTimer = 60000;  // idle seconds before the idle ad
    engine::GameObject* adsOnIdleTimeHandler = nullptr;

    ~AppLovinAdManager() override;

    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool pauseStatus) override;

    bool ShowInterstitialOnLevelFinish(const std::string& placement);
    bool ShowInterstitial(const std::string& placement);
    void ShowInterstitialAppIdle();
    void ShowInterstitialOnAppResume();
    bool IsTimeToShowInterstitial() const;
    bool IsInterstitialAvailable() const;
    bool IsRewardedAvailable() const;
    void ShowRewarded(RewardedAdObjective _rewardedAdObjective, const std::string& placement);
    void OnRewardComplete(const std::any& rewardId);
    void CallDismissedBeforeCompleting();
    // The rewarded ad asked for could not be shown: the screen that asked goes on (the rescue offer's
    // countdown resumes; the level-fail screen says no video is ready).
    void CallDisplayFailed();
    void SetAdFree(bool adFree);

    void AdDisplayed(const RookGamePod::AdInfo& adInfo) override;
    void AdHidden(const RookGamePod::AdInfo& adInfo) override;

private:
    RookGamePod::RookGamePod* Pod() const;
    RookGamePod::IAdInterstitial* Interstitial() const;
    RookGamePod::IAdRewarded* Rewarded() const;
    bool IsAdFree() const;
    RookGamePod::RookGamePod* registeredPod_ = nullptr;  // taken out again when this manager goes
    void LeavePod();
};
