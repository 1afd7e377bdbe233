/*
 * Answers the pod's consent questions through the consent service, with the user consent manager
 * behind its GDPR layer. Callers of HandleConsent queue up behind one running request; the
 * service's completion event ends it and hands each queued callback the same answer. The stored
 * consent and the settings window bypass the service and go to the manager directly.
 */
#include "pod/custom/SelkCmpConsentManagement.h"

#include "consent/ConsentService.h"
#include "consent/UserConsentManager.h"

namespace RookGamePod::Custom {

bool SelkCmpConsentManagement::GdprProvider::HasUserConsent() const { return UserConsentManager::Instance().HasUserConsent(); }

void SelkCmpConsentManagement::GdprProvider::HandleGdpr(std::function<void()> onConfirmed) {
    // The manager receives a callable even when onConfirmed is empty; the emptiness check happens
    // when the flow ends.
    UserConsentManager::Instance().HandleGdpr([onConfirmed = std::move(onConfirmed)] {
        if (onConfirmed) onConfirmed();
    });
}

SelkCmpConsentManagement::NetworkStatus::NetworkStatus() : _networkStatusProvider(std::make_shared<NetworkStatusProvider>()) {}

SelkCmpConsentManagement::NetworkStatus::NetworkStatus(std::shared_ptr<NetworkStatusProvider> provider)
    : _networkStatusProvider(std::move(provider)) {}

InternetConnectionStatus SelkCmpConsentManagement::NetworkStatus::ConnectionStatus() const {
    return _networkStatusProvider->ConnectionStatus();
}

engine::Task<InternetConnectionStatus> SelkCmpConsentManagement::NetworkStatus::CheckConnection() {
    // Its failure, if any, reaches whoever awaits this one.
    co_return co_await _networkStatusProvider->CheckConnection();
}

SelkCmpConsentManagement::SelkCmpConsentManagement()
    : _consentManagement(std::make_shared<Selk::ConsentService::ConsentService>(std::make_shared<GdprProvider>(),
                                                                              std::make_shared<NetworkStatus>())) {}

SelkCmpConsentManagement::SelkCmpConsentManagement(std::shared_ptr<Selk::ConsentService::IConsentService> service)
    : _consentManagement(std::move(service)) {}

SelkCmpConsentManagement::~SelkCmpConsentManagement() {
    // The subscribed handler captures this object, so it must not outlive it. The constructor that
    // takes a service may have been given null, hence the check.
    if (_consentManagement) _consentManagement->UnsubscribeOnConsentRequestComplete(this);
}

void SelkCmpConsentManagement::ShowPrivacySettings() { _consentManagement->ReRequestCMP(); }

void SelkCmpConsentManagement::ShowConsentSettings() { UserConsentManager::Instance().ShowGdprFromSettings(); }

bool SelkCmpConsentManagement::hasUserConsent() const { return UserConsentManager::Instance().HasUserConsent(); }

void SelkCmpConsentManagement::HandleConsent(std::function<void(bool consent)> onConfirmed) {
    // An empty callback is not queued, yet the call still starts a request if none is running.
    if (onConfirmed) _onConfirmed.push_back(std::move(onConfirmed));
    if (_handleInProcess) return;
    _handleInProcess = true;
    // Subscribing comes before the request, so an answer delivered during RequestConsent itself is
    // not missed.
    _consentManagement->SubscribeOnConsentRequestComplete(this, [this](bool consent) { HandleConsent(consent); });
    _consentManagement->RequestConsent();
}

void SelkCmpConsentManagement::HandleConsent(bool consent) {
    // Each request subscribes anew, so leaving this subscription in place would let handlers pile
    // up.
    _consentManagement->UnsubscribeOnConsentRequestComplete(this);
    std::vector<std::function<void(bool)>> pending = std::move(_onConfirmed);
    _onConfirmed.clear();
    // The flag and the queue are reset before the callbacks run. A callback that calls
    // HandleConsent again therefore starts a fresh request and is not added to the list being
    // walked.
    _handleInProcess = false;
    for (auto& callback : pending) callback(consent);
}

}  // namespace RookGamePod::Custom
