/*
 * Keeps the player's switches and ad-free purchase in step between Prefs and the public fields.
 * InitProfileStatus fills the fields from the store; the toggles and the ad-free methods then
 * change both together, while the NBO standing is kept in memory only. Each way of losing the ads
 * ends in UpdateUIAferRemovingAds, which informs the pod and hides the shop buttons, so
 * UIController's instance must exist by then.
 */
#include "progress/ProfileManager.h"

#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "monetization/AppLovinAdManager.h"
#include "monetization/SDKManager.h"
#include "pod/RookGamePod.h"
#include "screens/UIController.h"

namespace {

// The sound and haptics keys hold the inverse of their names: 1 means off.
constexpr const char* kSoundKey = "isSoundEnabled";
constexpr const char* kHapticKey = "isHapticEnabled";
constexpr const char* kAdFreeKey = "isUserAdFree";
constexpr const char* kRatedKey = "Rated";

constexpr const char* kStoreDetailsPage = "https://play.google.com/store/apps/details?id=";

void Hide(engine::Component* widget) {
    if (widget) widget->gameObject().SetActive(false);
}

}  // namespace

void ProfileManager::Start() { InitProfileStatus(); }

void ProfileManager::Initialise() { InitProfileStatus(); }

void ProfileManager::InitProfileStatus() {
    // A missing key reads as 0, so sound and haptics are on for a new player.
    isSoundEnabled = engine::Prefs::GetInt(kSoundKey, 0) == 0;
    isHapticEnabled = engine::Prefs::GetInt(kHapticKey, 0) == 0;
    if (!isSoundEnabled) OnSoundStatusChangedEvent.Raise(false);
    if (!isHapticEnabled) OnHapticStatusChangedEvent.Raise(false);
    // This key is not inverted: 1 means ad-free, and a missing key means ads.
    isUserAdFree = engine::Prefs::GetInt(kAdFreeKey, 0) == 1;
    if (isUserAdFree) UpdateUIAferRemovingAds();
}

void ProfileManager::ToggleSoundStatus() {
    const bool old = isSoundEnabled;
    isSoundEnabled = !old;
    // The old state is also the inverted new one: switching off from true stores 1, which the next
    // InitProfileStatus reads as off. SoundGA below takes the same inverted form.
    engine::Prefs::SetInt(kSoundKey, old ? 1 : 0);
    OnSoundStatusChangedEvent.Raise(isSoundEnabled);
    SDKManager::Instance()->SoundGA(isSoundEnabled ? 0 : 1);
}

void ProfileManager::TogglHapticStatus() {
    const bool old = isHapticEnabled;
    isHapticEnabled = !old;
    engine::Prefs::SetInt(kHapticKey, old ? 1 : 0);
    OnHapticStatusChangedEvent.Raise(isHapticEnabled);
}

void ProfileManager::SetAppAsAdFree() {
    engine::Prefs::SetInt(kAdFreeKey, 1);
    isUserAdFree = true;
    UpdateUIAferRemovingAds();
    if (RookGamePod::RookGamePod* pod = AppLovinAdManager::Instance()->rookGamePod) pod->SetAdFree(isUserAdFree);
}

void ProfileManager::RevokeAdFreeStatus() {
    // With the key gone, the next InitProfileStatus falls back to its default of 0.
    engine::Prefs::DeleteKey(kAdFreeKey);
    isUserAdFree = false;
}

void ProfileManager::SetUserAsNBO() {
    if (!appSubscribedForNBO) return;
    isUserNBO = true;
    UpdateUIAferRemovingAds();
}

// Of the levels from 1 up, 10, 20, 30, 40 and 50 pass; 15 fails the remainder and 60 the bound.
bool ProfileManager::MayAskForReviewAfter(int levelIndex) { return levelIndex % 10 == 0 && levelIndex <= 50; }

bool ProfileManager::DoShowReviewPopup(int levelIndex) const {
    return MayAskForReviewAfter(levelIndex) && !engine::Prefs::HasKey(kRatedKey);
}

void ProfileManager::NavigateToRateURL() {
    engine::Application::OpenURL(std::string(kStoreDetailsPage) + engine::Application::identifier());
    // Set once the page has been requested, whether or not a rating follows. DoShowReviewPopup
    // looks only for the key's presence, so the prompt does not come back.
    engine::Prefs::SetInt(kRatedKey, 1);
}

void ProfileManager::UpdateUIAferRemovingAds() {
    engine::Log::Info("Removing Ads");
    if (RookGamePod::RookGamePod* pod = RookGamePod::RookGamePod::instance()) pod->SetAdFree(true);
    UIController* ui = UIController::Instance();
    Hide(ui->btnRemoveAds);
    Hide(ui->btnRestoreAds);
    Hide(ui->btnShop);
}
