/*
 * Puts the pacing rules in front of the pod's ad network: the interstitial entry points check the
 * player's ad-free flags and whether an ad is loaded before asking the network to show one. Start
 * registers the manager as a display listener, and when the pod reports an ad hidden, the play
 * timer and the idle watcher are reset. The rewarded flow runs on two shared fields, the objective
 * and the reward-given mark: ShowRewarded sets both, and the dismissal and failure handlers read
 * them to decide which screen, if any, hears the outcome.
 */
#include "monetization/AppLovinAdManager.h"

#include <chrono>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "gameplay/GamePlay.h"
#include "monetization/AdsOnIdleTimeHandler.h"
#include "monetization/SDKManager.h"
#include "progress/ProfileManager.h"
#include "screens/GamePlayUI.h"
#include "screens/LevelFail.h"
#include "screens/RescueScreen.h"
#include "screens/UIController.h"

namespace {
const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// Does nothing when the fail screen is not set or carries no LevelFail component.
void TellLevelSkip(bool status) {
    engine::GameObject* screen = UIController::Instance()->levelFailScreen;
    if (LevelFail* levelFail = screen ? screen->GetComponent<LevelFail>() : nullptr)
        levelFail->OnLevelSkipStatusChanged(status);
}
}  // namespace

// A second LeavePod after OnDestroy is harmless, since the first one cleared registeredPod_.
AppLovinAdManager::~AppLovinAdManager() { LeavePod(); }

// Replaces the field's initial 25 on every enable; 20 applies when the preference has not been
// stored.
void AppLovinAdManager::OnEnable() { maxAdDelay = engine::Prefs::GetInt("int_ad_delay", 20); }

void AppLovinAdManager::Start() {
    RookGamePod::RookGamePod* pod = Pod();
    // registeredPod_ doubles as the mark that the listener is already added, so it is not added
    // twice.
    if (!pod || registeredPod_) return;
    pod->AddAdDisplayListener(static_cast<RookGamePod::IAdDisplayListener*>(this));
    registeredPod_ = pod;
}

void AppLovinAdManager::OnDestroy() { LeavePod(); }

void AppLovinAdManager::LeavePod() {
    // Only a pod that is still alive can be told; a destroyed one has given up its instance place.
    if (registeredPod_ && registeredPod_ == RookGamePod::RookGamePod::instance())
        registeredPod_->RemoveAdDisplayListener(this);
    registeredPod_ = nullptr;
}

// A pod set on the field wins over the global instance. The choice is made anew on each call, so a
// pod that appears later is picked up.
RookGamePod::RookGamePod* AppLovinAdManager::Pod() const {
    return rookGamePod ? rookGamePod : RookGamePod::RookGamePod::instance();
}

// Null as soon as any link of the chain is missing, so callers have a single pointer to test.
RookGamePod::IAdInterstitial* AppLovinAdManager::Interstitial() const {
    RookGamePod::RookGamePod* pod = Pod();
    RookGamePod::IAdNetwork* network = pod ? pod->adNetwork() : nullptr;
    return network ? network->interstitial() : nullptr;
}

RookGamePod::IAdRewarded* AppLovinAdManager::Rewarded() const {
    RookGamePod::RookGamePod* pod = Pod();
    RookGamePod::IAdNetwork* network = pod ? pod->adNetwork() : nullptr;
    return network ? network->rewarded() : nullptr;
}

bool AppLovinAdManager::IsAdFree() const {
    const ProfileManager* profile = ProfileManager::Instance();
    return profile->isUserAdFree || profile->isUserNBO;
}

bool AppLovinAdManager::IsInterstitialAvailable() const {
    RookGamePod::IAdInterstitial* interstitial = Interstitial();
    return interstitial && interstitial->isInterstitialAvailable();
}

bool AppLovinAdManager::IsRewardedAvailable() const {
    RookGamePod::IAdRewarded* rewarded = Rewarded();
    return rewarded && rewarded->isRewardedAvailable();
}

bool AppLovinAdManager::IsTimeToShowInterstitial() const { return GamePlay::Instance()->gamePlayTime >= maxAdDelay; }

// True only when a show was actually requested.
bool AppLovinAdManager::ShowInterstitialOnLevelFinish(const std::string& placement) {
    if (IsAdFree()) {
        SDKManager::Instance()->GameEndInterestitialNotShownGA();
        return false;
    }
    // Either condition is enough: with maxAdDelay at 20, 12 seconds of play are too few, yet a
    // count of 5 levels makes the ad due, while a count of 4 does not.
    const bool due = GamePlay::Instance()->gamePlayTime >= maxAdDelay ||
                     ProfileManager::Instance()->levelsPlayedOnAdInterval > 4;
    if (!due) {
        SDKManager::Instance()->GameEndInterestitialNotShownGA();
        return false;
    }
    // Time for one, but none loaded: say nothing, so the next level end tries again.
    RookGamePod::IAdInterstitial* interstitial = Interstitial();
    // The first test is false for a null interstitial, so the short circuit protects the
    // dereference after it.
    if (!IsInterstitialAvailable() || !interstitial->isInterstitialAvailable()) return false;
    interstitial->ShowInterstitial(placement);
    SDKManager::Instance()->GameEndInterestitialShownGA();
    return true;
}

// Has no pacing test, unlike the level-finish variant. An ad-free player is reported as not shown;
// a missing pod or ad returns false without a report.
bool AppLovinAdManager::ShowInterstitial(const std::string& placement) {
    if (IsAdFree()) {
        SDKManager::Instance()->GameEndInterestitialNotShownGA();
        return false;
    }
    RookGamePod::RookGamePod* pod = Pod();
    if (!pod || !pod->adNetwork()) return false;
    RookGamePod::IAdInterstitial* interstitial = Interstitial();
    if (!IsInterstitialAvailable() || !interstitial->isInterstitialAvailable()) return false;
    interstitial->ShowInterstitial(placement);
    SDKManager::Instance()->GameEndInterestitialShownGA();
    return true;
}

void AppLovinAdManager::ShowInterstitialAppIdle() {
    if (IsAdFree()) {
        if (adsOnIdleTimeHandler) adsOnIdleTimeHandler->SetActive(false);
        return;
    }
    if (IsInterstitialAvailable()) Interstitial()->ShowInterstitial("app_idle");
}

void AppLovinAdManager::OnApplicationPause(bool pauseStatus) {
    engine::Log::Dev(std::string("AppOpenAdsDebugging :: pauseStatus :: ") + TrueFalse(pauseStatus));
    if (pauseStatus) {
        // Taken from the wall clock, so the time away does not depend on how the game clock runs
        // in the background.
        pauseTime = engine::WallClock::Now();
        return;
    }
    if (!ShouldShowAppOpenAds) return;
    // The cast drops fractions: 59.9 seconds away count as 59 and miss the default delay of 60.
    const auto away = std::chrono::duration_cast<std::chrono::seconds>(engine::WallClock::Now() - pauseTime).count();
    const int delay = engine::Prefs::GetInt("app_open_ad_delay", 60);
    const bool available = IsInterstitialAvailable();
    engine::Log::Dev(std::string("AppOpenAdsDebugging :: IsInterstitialAvailable :: ") + TrueFalse(available));
    if (away >= delay && available) ShowInterstitialOnAppResume();
}

// Tests the switch and the availability itself, so it can also be called directly; the ad-free
// test for a resume is made only here.
void AppLovinAdManager::ShowInterstitialOnAppResume() {
    if (!ShouldShowAppOpenAds || IsAdFree()) return;
    RookGamePod::IAdInterstitial* interstitial = Interstitial();
    if (interstitial && interstitial->isInterstitialAvailable()) interstitial->ShowInterstitial("app_resume");
}

// Returns without telling the asking screen when no ad is ready, so callers need to check
// IsRewardedAvailable beforehand.
void AppLovinAdManager::ShowRewarded(RewardedAdObjective _rewardedAdObjective, const std::string& placement) {
    rewardedAdObjective = _rewardedAdObjective;
    // Cleared before the availability test: a reward granted to an earlier ad must not swallow the close
    // that belongs to this objective.
    rewardedAdRewardGiven = false;
    RookGamePod::IAdRewarded* rewarded = Rewarded();
    if (!rewarded || !rewarded->isRewardedAvailable()) return;
    // The objective is passed as the reward id, the value OnRewardComplete unpacks to pick the
    // screen.
    rewarded->ShowRewardedAd(
        _rewardedAdObjective, [this](const std::any& rewardId) { OnRewardComplete(rewardId); }, placement);
}

void AppLovinAdManager::OnRewardComplete(const std::any& rewardId) {
    // Set before anything else, so that a close or failure reported afterwards is ignored.
    rewardedAdRewardGiven = true;
    // The pointer form of any_cast yields null for another type instead of throwing; then no
    // screen is told, but the timer is still reset.
    const auto* objective = std::any_cast<RewardedAdObjective>(&rewardId);
    if (objective && *objective == RewardedAdObjective::Level_Skip) {
        TellLevelSkip(true);
    } else if (objective && *objective == RewardedAdObjective::Level_Rescue) {
        GamePlayUI::Instance()->OnRescueStatusChanged(true);
    }
    GamePlay::Instance()->ResetTimer();
}

// Reports a refusal only if no reward was given; an Unknown objective matches neither branch and
// passes silently.
void AppLovinAdManager::CallDismissedBeforeCompleting() {
    if (rewardedAdRewardGiven) return;
    if (rewardedAdObjective == RewardedAdObjective::Level_Skip) {
        TellLevelSkip(false);
    } else if (rewardedAdObjective == RewardedAdObjective::Level_Rescue) {
        GamePlayUI::Instance()->OnRescueStatusChanged(false);
    }
}

void AppLovinAdManager::CallDisplayFailed() {
    if (rewardedAdRewardGiven) return;
    // Copied because the field is cleared before the branches below choose the screen.
    const RewardedAdObjective objective = rewardedAdObjective;
    // Nothing is waiting for this show any more: a later close must not be taken for its outcome.
    rewardedAdObjective = RewardedAdObjective::Unknown;
    UIController* ui = UIController::Instance();
    if (objective == RewardedAdObjective::Level_Rescue) {
        if (RescueScreen* rescue = ui->rescueScreen ? ui->rescueScreen->GetComponent<RescueScreen>() : nullptr)
            rescue->ResumeOffer();
    } else if (objective == RewardedAdObjective::Level_Skip) {
        if (LevelFail* levelFail = ui->levelFailScreen ? ui->levelFailScreen->GetComponent<LevelFail>() : nullptr)
            levelFail->OnLevelSkipUnavailable();
    }
}

// Informs the pod only; IsAdFree goes by the profile's flags, which are not set here.
void AppLovinAdManager::SetAdFree(bool adFree) {
    if (RookGamePod::RookGamePod* pod = Pod()) pod->SetAdFree(adFree);
}

void AppLovinAdManager::AdDisplayed(const RookGamePod::AdInfo& /*adInfo*/) { firstAdShown = true; }

// Runs for whichever ad was hidden, as adInfo is not looked at. Resetting the watcher restarts its
// idle count and clears its shown mark, which allows the next idle ad.
void AppLovinAdManager::AdHidden(const RookGamePod::AdInfo& /*adInfo*/) {
    GamePlay::Instance()->ResetTimer();
    if (adsOnIdleTimeHandler)
        if (auto* watcher = adsOnIdleTimeHandler->GetComponent<AdsOnIdleTimeHandler>()) watcher->ResetData(true);
}
