/*
 * Runs the two consent layers in order and raises one combined answer. RequestConsent starts with
 * the GDPR provider, and a confirmation there continues in OnGdprConfirmed. Platform requests
 * first check the connection, then set _requestInProgress, which the platform's handlers clear and
 * WaitForComplete watches. Complete works the answer out afresh from both layers at the moment it
 * raises the event, so no step passes a result along.
 */
#include "consent/ConsentService.h"

#include <stdexcept>

#include "consent/CmpEnableDate.h"
#include "engine/Log.h"

namespace Selk::ConsentService {

ConsentService::ConsentService(std::shared_ptr<IGDPRProvider> gdprProvider,
                               std::shared_ptr<INetworkStatusProvider> networkStatusProvider)
    : _gdprProvider(std::move(gdprProvider)), _networkStatusProvider(std::move(networkStatusProvider)) {
    // The members are checked, not the parameters, which have been moved from and are null by now.
    if (!_gdprProvider) throw std::invalid_argument("Value cannot be null. (Parameter 'gdprProvider')");
    if (!_networkStatusProvider) throw std::invalid_argument("Value cannot be null. (Parameter 'networkStatusProvider')");
}

void ConsentService::SubscribeOnConsentRequestComplete(const void* owner, std::function<void(bool)> callback) {
    OnConsentRequestComplete.Add(owner, std::move(callback));
}

void ConsentService::UnsubscribeOnConsentRequestComplete(const void* owner) { OnConsentRequestComplete.Remove(owner); }

// A refusal and a question not yet answered both read as Unknown here.
GDPRStatus ConsentService::GdprStatus() const {
    return _gdprProvider->HasUserConsent() ? GDPRStatus::Accepted : GDPRStatus::Unknown;
}

CMPStatus ConsentService::CmpStatus() const {
    switch (cmp::ConsentPlatform::consentStatus()) {
        // A platform that does not know yet is reported as still needing an answer.
        case cmp::ConsentStatus::Unknown: return CMPStatus::Required;
        case cmp::ConsentStatus::NotRequired: return CMPStatus::NotRequired;
        case cmp::ConsentStatus::Required: return CMPStatus::Required;
        case cmp::ConsentStatus::Obtained: return CMPStatus::Granted;
    }
    return CMPStatus::Unknown;
}

bool ConsentService::HasUserConsent() const {
    if (GdprStatus() != GDPRStatus::Accepted) return false;
    const cmp::ConsentStatus status = cmp::ConsentPlatform::consentStatus();
    // An answer given in the platform's form is the player's, whatever the connection or the date: "do not
    // consent" is never counted as consent, and an answer whose choice is unknown is not either.
    if (status == cmp::ConsentStatus::Obtained) return cmp::ConsentPlatform::consentChoice().value_or(false);
    // With the GDPR window accepted and the platform's status Unknown, the answer is true offline
    // or before the enable date, and false online after it.
    if (!IsCMPEnabled() || _networkStatusProvider->ConnectionStatus() == InternetConnectionStatus::NotConnected) return true;
    return status == cmp::ConsentStatus::NotRequired;
}

bool ConsentService::IsCMPEnabled() const { return CmpEnableDate::Reached(engine::WallClock::LocalNow()); }

void ConsentService::KeepError(const cmp::FormError& error) {
    _requestError = CMPRequestError(error.code, error.message);
    engine::Log::Warning(std::string("[") + kClassName + "] consent platform error " + std::to_string(error.code) + ": " +
                         error.message);
}

void ConsentService::Complete() { OnConsentRequestComplete.Raise(HasUserConsent()); }

engine::Task<bool> ConsentService::HasInternet() {
    const InternetConnectionStatus status = co_await _networkStatusProvider->CheckConnection();
    co_return status == InternetConnectionStatus::Connected;
}

engine::Task<> ConsentService::WaitForComplete() {
    // Cleared by the platform's handlers; no time limit.
    engine::WaitUntil done{[this] { return !_requestInProgress; }};
    co_await done;
}

// When the GDPR answer is missing, this task ends without waiting for the platform step; the
// result then reaches callers through the event, not through the end of the task.
engine::Task<> ConsentService::RequestConsent() {
    if (!_gdprProvider->HasUserConsent()) {
        _gdprProvider->HandleGdpr([this] { OnGdprConfirmed(); });
        co_return;
    }
    if (IsCMPEnabled() && cmp::ConsentPlatform::consentStatus() != cmp::ConsentStatus::NotRequired) {
        co_await RequestPlatform();
        co_return;
    }
    Complete();
}

// The same gate as in RequestConsent, repeated because the provider's callback enters here. This
// is no coroutine, so it cannot await the platform; RequestPlatform raises the event itself.
void ConsentService::OnGdprConfirmed() {
    if (IsCMPEnabled() && cmp::ConsentPlatform::consentStatus() != cmp::ConsentStatus::NotRequired) {
        RequestPlatform();  // nobody waits; a failure reaches the log
        return;
    }
    Complete();
}

engine::Task<> ConsentService::RequestPlatform() {
    if (!co_await HasInternet()) {
        Complete();
        co_return;
    }
    // Set before the platform is called: a handler that ran during the call would otherwise have
    // its clearing overwritten, and WaitForComplete would never end. The handlers capture this, so
    // the service must outlive the request.
    _requestInProgress = true;
    cmp::RequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = _tagForUnderAgeOfConsent;
    cmp::ConsentPlatform::RequestConsentInfoUpdate(parameters, [this](std::optional<cmp::FormError> error) {
        if (error) {
            KeepError(*error);
            // No form follows a failed update, so OnFormClosed will not run and the flag has to be
            // cleared here.
            _requestInProgress = false;
            return;
        }
        cmp::ConsentPlatform::LoadAndShowConsentFormIfRequired(
            [this](std::optional<cmp::FormError> formError) { OnFormClosed(formError); });
    });
    co_await WaitForComplete();
    Complete();
}

// Clears the flag with or without an error, since the waiting task must go on either way.
void ConsentService::OnFormClosed(const std::optional<cmp::FormError>& error) {
    if (error) KeepError(*error);
    _requestInProgress = false;
}

engine::Task<> ConsentService::ReRequestCMP() {
    if (!co_await HasInternet()) {
        Complete();
        co_return;
    }
    // Thrown before the flag is set and without raising the event, so the caller learns of this
    // case from the task alone.
    if (cmp::ConsentPlatform::consentStatus() == cmp::ConsentStatus::NotRequired)
        throw std::runtime_error(std::string("[") + kClassName + "] CMP window not required.");
    _requestInProgress = true;
    cmp::ConsentPlatform::ShowPrivacyOptionsForm([this](std::optional<cmp::FormError> error) { OnFormClosed(error); });
    co_await WaitForComplete();
    Complete();
}

}  // namespace Selk::ConsentService
