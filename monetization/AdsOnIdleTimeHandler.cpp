#include "monetization/AdsOnIdleTimeHandler.h"

#include "engine/Input.h"
#include "engine/Time.h"
#include "monetization/AppLovinAdManager.h"

namespace {
float Now() { return static_cast<float>(engine::Time::time()); }
}  // namespace

void AdsOnIdleTimeHandler::Start() { _lastIdleTime = Now(); }

void AdsOnIdleTimeHandler::Update() {
    const float now = Now();
    if (engine::Input::anyKey()) {
        _lastIdleTime = now;
        return;
    }
    AppLovinAdManager* ads = AppLovinAdManager::Instance();
    if (now - _lastIdleTime > static_cast<float>(ads->UserIdleTimer) && !_isAdShownOnIdleTime &&
        ads->IsInterstitialAvailable()) {
        // Marked before the call: for an ad-free player it switches this watcher off, whose reset must be
        // the last word, so that the watcher fires again once it is switched back on.
        _isAdShownOnIdleTime = true;
        _lastIdleTime = now;
        ads->ShowInterstitialAppIdle();
    }
}

void AdsOnIdleTimeHandler::OnDisable() { ResetData(false); }

void AdsOnIdleTimeHandler::ResetData(bool isSuccess) {
    if (isSuccess) AppLovinAdManager::Instance()->firstAdShown = true;
    _lastIdleTime = Now();
    _isAdShownOnIdleTime = false;
}
