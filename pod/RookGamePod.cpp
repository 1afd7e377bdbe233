#include "pod/RookGamePod.h"

#include "engine/Log.h"
#include "pod/AdDisplayPause.h"
#include "pod/custom/SelkCmpConsentManagement.h"
#include "pod/custom/SelkGdprConsentManagement.h"

namespace RookGamePod {

RookGamePod::RookGamePod() : _adDisplayReaction(std::make_shared<AdDisplayListenerComposite>()) {
    if (consentFlow == ConsentFlow::ConsentService)
        _consentManagement = std::make_shared<Custom::SelkCmpConsentManagement>();
    else
        _consentManagement = std::make_shared<Custom::SelkGdprConsentManagement>();
    _adDisplayReaction->AddListener(std::make_shared<AdDisplayPause>());
}

RookGamePod::~RookGamePod() {
    if (_instance == this) _instance = nullptr;
}

void RookGamePod::Awake() {
    // The engine keeps one scene for the whole run, so surviving scene changes needs nothing here.
    _instance = this;
}

void RookGamePod::Start() {
    IConsentHandler* handler = _consentManagement ? _consentManagement->GetHandler() : nullptr;
    if (handler) handler->HandleConsent([this](bool consent) { HandleConsent(consent); });
}

void RookGamePod::HandleConsent(bool consent) {
    _hasConsent = consent;
    engine::Log::Info(std::string("[RookGamePod] consent answer: ") + (consent ? "True" : "False"));
}

bool RookGamePod::isRewardedAdAvailable() {
    if (!_instance || !_instance->_adNetwork) return false;
    IAdRewarded* rewarded = _instance->_adNetwork->rewarded();
    return rewarded && rewarded->isRewardedAvailable();
}

void RookGamePod::SendProgression(const ProgressionEvent& progressionEvent) {
    if (_progressionAnalytics) _progressionAnalytics->SendEvent(&progressionEvent);
}

void RookGamePod::SendIap(const BusinessEvent& businessEvent) {
    if (_revenueAnalytics) _revenueAnalytics->SendEvent(&businessEvent);
}

void RookGamePod::SendDesign(const DesignEvent& designEvent) {
    if (_designAnalytics) _designAnalytics->SendEvent(&designEvent);
}

void RookGamePod::SendProperty(const UserPropertyEvent& userProperty) {
    if (_designAnalytics) _designAnalytics->SendEvent(&userProperty);
}

void RookGamePod::ShowPrivacySettings() {
    if (_consentManagement) _consentManagement->ShowPrivacySettings();
}

void RookGamePod::ShowConsentSettings() {
    if (_consentManagement) _consentManagement->ShowConsentSettings();
}

void RookGamePod::SetAdFree(bool adFree) {
    if (adFree == _isAdFree) return;
    _isAdFree = adFree;
}

void RookGamePod::AddAdDisplayListener(std::shared_ptr<IAdDisplayListener> displayListener) {
    _adDisplayReaction->AddListener(std::move(displayListener));
}

void RookGamePod::AddAdDisplayListener(IAdDisplayListener* sceneListener) {
    // Not owned: the scene owns the component. A null one stays null, so the composite refuses it.
    std::shared_ptr<IAdDisplayListener> borrowed;
    if (sceneListener) borrowed = std::shared_ptr<IAdDisplayListener>(std::shared_ptr<void>(), sceneListener);
    _adDisplayReaction->AddListener(std::move(borrowed));
}

void RookGamePod::RemoveAdDisplayListener(const IAdDisplayListener* displayListener) {
    _adDisplayReaction->RemoveListener(displayListener);
}

}  // namespace RookGamePod
