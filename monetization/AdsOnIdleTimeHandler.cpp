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
        ads->ShowInterstitialAppIdle();
        _isAdShownOnIdleTime = true;
        _lastIdleTime = now;
    }
}

void AdsOnIdleTimeHandler::OnDisable() { ResetData(false); }

void AdsOnIdleTimeHandler::ResetData(bool isSuccess) {
    if (isSuccess) AppLovinAdManager::Instance()->firstAdShown = true;
    _lastIdleTime = Now();
    _isAdShownOnIdleTime = false;
}
