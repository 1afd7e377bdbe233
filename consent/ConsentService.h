#pragma once

#include <memory>
#include <optional>

#include "common/StaticEvent.h"
#include "consent/CmpEnableDate.h"
#include "consent/IConsentService.h"
#include "consent/IGDPRProvider.h"
#include "consent/INetworkStatusProvider.h"
#include "engine/Time.h"
#include "platform/consentplatform/ConsentPlatform.h"

namespace Selk::ConsentService {

// One consent answer from two layers: the publisher's GDPR window first, then the consent-management
// platform's form when the platform is enabled and says one is required. Subscribers hear the final answer
// through OnConsentRequestComplete. Keeps nothing of its own: each launch asks both layers again.
class ConsentService : public IConsentService {
public:
    static constexpr const char* kClassName = "ConsentService";
    // 16 January 2024, local midnight.
    using CMP_Enable_Date = CmpEnableDate;

    StaticEvent<bool> OnConsentRequestComplete;

    // Both are required: a null one is an argument error naming it.
    ConsentService(std::shared_ptr<IGDPRProvider> gdprProvider, std::shared_ptr<INetworkStatusProvider> networkStatusProvider);

    void SubscribeOnConsentRequestComplete(const void* owner, std::function<void(bool)> callback) override;
    void UnsubscribeOnConsentRequestComplete(const void* owner) override;
    GDPRStatus GdprStatus() const override;
    CMPStatus CmpStatus() const override;
    bool HasUserConsent() const override;
    void SetTagForUnderAgeOfConsent(bool isSetTag) override { _tagForUnderAgeOfConsent = isSetTag; }
    engine::Task<> RequestConsent() override;
    // Fails with "[ConsentService] CMP window not required." when online and the platform needs no form.
    engine::Task<> ReRequestCMP() override;
    const std::optional<CMPRequestError>& RequestError() const override { return _requestError; }

    bool IsCMPEnabled() const;
    bool requestInProgress() const { return _requestInProgress; }

private:
    engine::Task<bool> HasInternet();
    engine::Task<> WaitForComplete();
    engine::Task<> RequestPlatform();
    void OnGdprConfirmed();
    void OnFormClosed(const std::optional<cmp::FormError>& error);
    // Kept in RequestError and logged with its code and message.
    void KeepError(const cmp::FormError& error);
    void Complete();

    std::optional<CMPRequestError> _requestError;
    std::shared_ptr<IGDPRProvider> _gdprProvider;
    std::shared_ptr<INetworkStatusProvider> _networkStatusProvider;
    bool _tagForUnderAgeOfConsent = false;
    bool _requestInProgress = false;
};

}  // namespace Selk::ConsentService
