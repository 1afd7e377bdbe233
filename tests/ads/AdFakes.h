#pragma once

// A fake ad network whose formats behave like the pod's adapters towards the game: a show is asked for,
// then the test says when the ad is displayed, pays out and is hidden, and the fakes tell the pod's display
// listeners (and, for a hidden rewarded ad, the ad manager) as the real adapters do.

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "monetization/AppLovinAdManager.h"
#include "pod/IAdDisplayListener.h"
#include "pod/IAdNetwork.h"

namespace adtest {

using namespace RookGamePod;

struct FakeInterstitial : IAdInterstitial {
    std::shared_ptr<IAdDisplayListener> display;
    bool loaded = false;
    int loads = 0;
    std::vector<std::string> shows;  // placements asked for

    bool isInterstitialAvailable() const override { return loaded; }
    void LoadInterstitial() override { ++loads; }
    void ShowInterstitial(const std::string& adPlacement) override {
        shows.push_back(adPlacement);
        loaded = false;  // one loaded ad per unit, used up by the show
    }
    void Dispose() override {}

    AdInfo Info() const {
        AdInfo info;
        info.id = "interstitial-unit";
        return info;
    }
    void Displayed() { display->AdDisplayed(Info()); }
    void Hidden() { display->AdHidden(Info()); }
};

struct FakeRewarded : IAdRewarded {
    std::shared_ptr<IAdDisplayListener> display;
    bool loaded = false;
    std::vector<std::string> shows;
    std::any reward;
    RewardCallback onReward;

    bool isRewardedAvailable() const override { return loaded; }
    void LoadRewarded() override {}
    void ShowRewardedAd(std::any rewardToken, RewardCallback onComplete, const std::string& placement) override {
        reward = std::move(rewardToken);
        onReward = std::move(onComplete);
        shows.push_back(placement);
        loaded = false;
    }
    void Dispose() override {}

    AdInfo Info() const {
        AdInfo info;
        info.id = "rewarded-unit";
        return info;
    }
    void Displayed() { display->AdDisplayed(Info()); }
    // One show pays out at most once.
    void Earned() {
        if (!onReward) return;
        RewardCallback callback = std::move(onReward);
        onReward = nullptr;
        callback(reward);
    }
    void Hidden() {
        display->AdHidden(Info());
        AppLovinAdManager::Instance()->CallDismissedBeforeCompleting();
    }
};

struct FakeNetwork : IAdNetwork {
    std::unique_ptr<FakeInterstitial> interstitialAd;
    std::unique_ptr<FakeRewarded> rewardedAd;
    IAdBanner* banner() const override { return nullptr; }
    IAdInterstitial* interstitial() const override { return interstitialAd.get(); }
    IAdRewarded* rewarded() const override { return rewardedAd.get(); }
};

}  // namespace adtest
