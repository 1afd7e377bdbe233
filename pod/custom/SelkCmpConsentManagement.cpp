/*
 * Gathers consent questions from several callers into one request to the consent service and gives
 * its single answer to all of them. HandleConsent queues a callback and starts a request if none
 * is running; the service's completion event then empties the queue. ShowPrivacyOptions listens to
 * the same event under a second key, so a form opened from the settings does not answer the queue.
 * The one registered listener hears both the form's answer and changes announced by
 * UserConsentManager.
 */
#include "pod/custom/SelkCmpConsentManagement.h"

#include <exception>
#include <optional>

#include "consent/ConsentService.h"
#include "consent/UserConsentManager.h"
#include "engine/Log.h"

namespace RookGamePod::Custom {

bool SelkCmpConsentManagement::GdprProvider::HasUserConsent() const { return UserConsentManager::Instance().HasUserConsent(); }

void SelkCmpConsentManagement::GdprProvider::HandleGdpr(std::function<void()> onConfirmed) {
    // An empty onConfirmed is accepted: calling an empty std::function throws, so the wrapper
    // tests it first.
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

SelkCmpConsentManagement::SelkCmpConsentManagement() : _networkStatus(std::make_shared<NetworkStatus>()) {
    // Built in the body because _networkStatus is declared after _consentManagement and would
    // still be null in the initializer list. The service and ShowPrivacyOptions then read the same
    // connection status.
    _consentManagement = std::make_shared<Selk::ConsentService::ConsentService>(std::make_shared<GdprProvider>(), _networkStatus);
    Subscribe();
}

// _networkStatus stays null here, so ShowPrivacyOptions leaves out its connection test.
SelkCmpConsentManagement::SelkCmpConsentManagement(std::shared_ptr<Selk::ConsentService::IConsentService> service)
    : _consentManagement(std::move(service)) {
    Subscribe();
}

void SelkCmpConsentManagement::Subscribe() {
    // A change in the consent window from the settings changes the combined answer.
    UserConsentManager::OnConsentChanged.Add(this, [this](bool) {
        if (_onConsentChanged) _onConsentChanged(_consentManagement->HasUserConsent());
    });
}

SelkCmpConsentManagement::~SelkCmpConsentManagement() {
    // The event is static and outlives this object, while its handler holds a raw this.
    UserConsentManager::OnConsentChanged.Remove(this);
    if (_consentManagement) {
        _consentManagement->UnsubscribeOnConsentRequestComplete(this);
        _consentManagement->UnsubscribeOnConsentRequestComplete(&_onConsentChanged);
    }
}

void SelkCmpConsentManagement::SetConsentChangedListener(std::function<void(bool consent)> listener) {
    _onConsentChanged = std::move(listener);
}

void SelkCmpConsentManagement::ShowPrivacySettings() { ShowPrivacyOptions(); }

engine::Task<> SelkCmpConsentManagement::ShowPrivacyOptions() {
    // The options' answer comes through the service's completion event, heard under a key of its own (the
    // adapter's own key belongs to a consent request).
    auto answer = std::make_shared<std::optional<bool>>();
    const void* key = &_onConsentChanged;
    // The optional keeps "no answer came" apart from a refusal, which is stored as false.
    _consentManagement->SubscribeOnConsentRequestComplete(key, [answer](bool consent) { *answer = consent; });
    bool shown = true;
    try {
        co_await _consentManagement->ReRequestCMP();
    } catch (const std::exception& error) {
        engine::Log::Info(std::string("[SelkCmpConsentManagement] no privacy options: ") + error.what());
        shown = false;
    }
    _consentManagement->UnsubscribeOnConsentRequestComplete(key);
    // A request that ended without an exception still counts as not shown when the device is
    // offline.
    if (_networkStatus && _networkStatus->ConnectionStatus() != InternetConnectionStatus::Connected) shown = false;
    if (!shown) {
        // The platform has no form to show here: the answer is still the player's to change, in the window.
        ShowConsentSettings();
        co_return;
    }
    // The first star tests for an answer, the second reads it: a refusal reaches the listener as
    // false, an empty optional reaches nobody.
    if (*answer && _onConsentChanged) _onConsentChanged(**answer);
}

void SelkCmpConsentManagement::ShowConsentSettings() { UserConsentManager::Instance().ShowGdprFromSettings(); }

bool SelkCmpConsentManagement::hasUserConsent() const { return UserConsentManager::Instance().HasUserConsent(); }

void SelkCmpConsentManagement::HandleConsent(std::function<void(bool consent)> onConfirmed) {
    if (onConfirmed) _onConfirmed.push_back(std::move(onConfirmed));
    if (_handleInProcess) return;
    _handleInProcess = true;
    // The flag and the subscription come before the request, so a completion raised inside
    // RequestConsent is heard and a question asked meanwhile only joins the queue.
    _consentManagement->SubscribeOnConsentRequestComplete(this, [this](bool consent) { HandleConsent(consent); });
    _consentManagement->RequestConsent();
}

void SelkCmpConsentManagement::HandleConsent(bool consent) {
    _consentManagement->UnsubscribeOnConsentRequestComplete(this);
    // The queue is emptied and the flag lowered before the callbacks run: one that asks again
    // starts a new request and does not change the vector being walked.
    std::vector<std::function<void(bool)>> pending = std::move(_onConfirmed);
    _onConfirmed.clear();
    _handleInProcess = false;
    for (auto& callback : pending) callback(consent);
}

}  // namespace RookGamePod::Custom
