/*
 * Answers consent questions straight from UserConsentManager, with no consent service in between.
 * Questions asked during a HandleGdpr flow are queued, and the flow's end answers them together.
 * The manager's static change event is passed on to one listener for as long as this object lives.
 */
#include "pod/custom/SelkGdprConsentManagement.h"

#include "consent/UserConsentManager.h"

namespace RookGamePod::Custom {

SelkGdprConsentManagement::SelkGdprConsentManagement() {
    UserConsentManager::OnConsentChanged.Add(this, [this](bool consent) {
        if (_onConsentChanged) _onConsentChanged(consent);
    });
}

SelkGdprConsentManagement::~SelkGdprConsentManagement() { UserConsentManager::OnConsentChanged.Remove(this); }

void SelkGdprConsentManagement::SetConsentChangedListener(std::function<void(bool consent)> listener) {
    _onConsentChanged = std::move(listener);
}

void SelkGdprConsentManagement::ShowPrivacySettings() { UserConsentManager::Instance().ShowCMPFromSettings(nullptr); }

void SelkGdprConsentManagement::ShowConsentSettings() { UserConsentManager::Instance().ShowGdprFromSettings(); }

bool SelkGdprConsentManagement::hasUserConsent() const { return UserConsentManager::Instance().HasUserConsent(); }

void SelkGdprConsentManagement::HandleConsent(std::function<void(bool consent)> onConfirmed) {
    if (onConfirmed) _onConfirmed.push_back(std::move(onConfirmed));
    if (_handleInProcess) return;
    _handleInProcess = true;
    try {
        UserConsentManager::Instance().HandleGdpr([this] { HandleConsent(); });
    } catch (...) {
        // No window to ask with (its settings are missing): the next request may try again.
        _handleInProcess = false;
        // Callbacks queued so far stay in _onConfirmed and are answered when a later flow ends.
        throw;
    }
}

void SelkGdprConsentManagement::HandleConsent() {
    // Queue and flag are reset before the callbacks run, so one that asks again starts a new flow.
    std::vector<std::function<void(bool)>> pending = std::move(_onConfirmed);
    _onConfirmed.clear();
    _handleInProcess = false;
    // Read once, so that every waiting callback gets the same value.
    const bool consent = hasUserConsent();
    for (auto& callback : pending) callback(consent);
}

}  // namespace RookGamePod::Custom
