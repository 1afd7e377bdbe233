/*
 * Separates callers from the class that runs the consent layers: they start a request, subscribe
 * for its result and read the current state.
 */
#pragma once

#include <functional>
#include <optional>

#include "consent/CMPRequestError.h"
#include "consent/CMPStatus.h"
#include "consent/GDPRStatus.h"
#include "engine/Routine.h"

namespace Selk::ConsentService {

class IConsentService {
public:
    virtual ~IConsentService() = default;
    // OnConsentRequestComplete(consent), keyed by the subscriber.
    virtual void SubscribeOnConsentRequestComplete(const void* owner, std::function<void(bool)> callback) = 0;
    virtual void UnsubscribeOnConsentRequestComplete(const void* owner) = 0;
    virtual GDPRStatus GdprStatus() const = 0;
    virtual CMPStatus CmpStatus() const = 0;
    virtual bool HasUserConsent() const = 0;
    // Read when RequestConsent reaches the platform, so set it before the request.
    virtual void SetTagForUnderAgeOfConsent(bool isSetTag) = 0;
    virtual engine::Task<> RequestConsent() = 0;
    virtual engine::Task<> ReRequestCMP() = 0;
    // Empty until an update or form has failed.
    virtual const std::optional<CMPRequestError>& RequestError() const = 0;
};

}  // namespace Selk::ConsentService
