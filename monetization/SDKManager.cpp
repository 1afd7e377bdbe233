#include "monetization/SDKManager.h"

#include <cstdio>
#include <cstdlib>

#include "engine/Application.h"
#include "engine/Json.h"
#include "monetization/GDPRConsentManager.h"
#include "pod/DesignEvent.h"
#include "pod/ProgressionEvent.h"
#include "screens/GamePlayUI.h"

SDKManager::Receipt SDKManager::Receipt::FromJson(std::string_view json) {
    Receipt receipt;
    if (auto value = engine::Json::Parse(json)) {
        engine::Json::Read(*value, "Store", receipt.Store);
        engine::Json::Read(*value, "TransactionID", receipt.TransactionID);
        engine::Json::Read(*value, "Payload", receipt.Payload);
    }
    return receipt;
}

SDKManager::PayloadAndroid SDKManager::PayloadAndroid::FromJson(std::string_view text) {
    PayloadAndroid payload;
    if (auto value = engine::Json::Parse(text)) {
        engine::Json::Read(*value, "json", payload.json);
        engine::Json::Read(*value, "signature", payload.signature);
    }
    return payload;
}

void SDKManager::OnEnable() {
    GDPRConsentManager::OnGDPRVerified.Add(this, [this](bool status) { OnGDPRVerifiedEvent(status); });
    GamePlayUI::OnLevelStartedEvent.Add(this, [this](int level) { OnLevelStartedEvent(level); });
    GamePlayUI::OnLevelCompletedEvent.Add(this, [this](int level) { OnLevelCompletedEvent(level); });
    GamePlayUI::OnLevelFailEvent.Add(this, [this](int level) { OnLevelFailEvent(level); });
    // The display must not dim during play.
    engine::Application::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
}

void SDKManager::OnDisable() {
    GDPRConsentManager::OnGDPRVerified.Remove(this);
    GamePlayUI::OnLevelStartedEvent.Remove(this);
    GamePlayUI::OnLevelCompletedEvent.Remove(this);
    GamePlayUI::OnLevelFailEvent.Remove(this);
}

RookGamePod::RookGamePod* SDKManager::Pod() const {
    return rookGamePod ? rookGamePod : RookGamePod::RookGamePod::instance();
}

std::string SDKManager::FormatLevelNumber(int levelNumber) {
    char digits[16];
    const long long magnitude = std::llabs(static_cast<long long>(levelNumber));
    std::snprintf(digits, sizeof digits, "%s%04lld", levelNumber < 0 ? "-" : "", magnitude);
    return digits;
}

void SDKManager::SendProgression(RookGamePod::ProgressionEventStatus status, int levelIndex) {
    RookGamePod::RookGamePod* pod = Pod();
    if (!pod) return;
    RookGamePod::ProgressionEvent record;
    record.status = status;
    record.progression01 = "Level";
    record.progression02 = FormatLevelNumber(levelIndex);
    pod->SendProgression(record);
}

void SDKManager::SendDesign(const char* name, const char* paramName) {
    RookGamePod::RookGamePod* pod = Pod();
    if (!pod) return;
    RookGamePod::DesignEvent record;
    record.name = name;
    record.paramName = paramName;
    record.eventValue = 1;
    pod->SendDesign(record);
}

void SDKManager::OnLevelStartedEvent(int levelIndex) {
    SendProgression(RookGamePod::ProgressionEventStatus::Start, levelIndex);
}
void SDKManager::OnLevelCompletedEvent(int levelIndex) {
    SendProgression(RookGamePod::ProgressionEventStatus::Complete, levelIndex);
}
void SDKManager::OnLevelFailEvent(int levelIndex) {
    SendProgression(RookGamePod::ProgressionEventStatus::Fail, levelIndex);
}

void SDKManager::LobbyShownGA() { SendDesign("custom_design_event", "display:lobby"); }
void SDKManager::LevelShownGA() { SendDesign("custom_design_event", "display:level"); }
void SDKManager::GameEndInterestitialShownGA() { SendDesign("custom_ads_event", "ads:game_end:displayed"); }
void SDKManager::GameEndInterestitialNotShownGA() { SendDesign("custom_ads_event", "ads:game_end:not_displayed"); }
void SDKManager::OneMoreChanceShownGA() { SendDesign("custom_ads_event", "ads:omc:displayed"); }
void SDKManager::OneMoreChanceNotShownGA() { SendDesign("custom_ads_event", "ads:omc:not_displayed"); }

void SDKManager::SoundGA(int on_off) {
    if (!hasGAInitialized) return;
    if (on_off == 1) SendDesign("custom_option_event", "options:sound:off");
    else if (on_off == 0) SendDesign("custom_option_event", "options:sound:on");
}

void SDKManager::SetCurrentSplitDimension(const std::string& splitName) {
    dimensionToReport = splitName;
    if (hasGAInitialized) hasDimensionReported = true;
}

engine::Routine SDKManager::TryReportingDimension(std::string /*splitName*/) {
    co_await engine::WaitForSeconds{1};
    if (hasGAInitialized) hasDimensionReported = true;
}
