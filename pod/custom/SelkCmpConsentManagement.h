#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "consent/IConsentService.h"
#include "consent/IGDPRProvider.h"
#include "consent/INetworkStatusProvider.h"
#include "consent/NetworkStatusProvider.h"
#include "pod/IConsentManagement.h"

namespace RookGamePod::Custom {

// The pod's consent through the consent service: the publisher's window, then the consent-management
// platform's form where it is needed. The answer is the one the service's completion event carries.
class SelkCmpConsentManagement : public IConsentManagement, public IConsentHandler {
public:
    // The consent window as the service's GDPR layer.
    class GdprProvider : public Selk::ConsentService::IGDPRProvider {
    public:
        bool HasUserConsent() const override;
        void HandleGdpr(std::function<void()> onConfirmed) override;
    };

    // The consent window package's connectivity check, passed through unchanged.
    class NetworkStatus : public Selk::ConsentService::INetworkStatusProvider {
    public:
        NetworkStatus();
        explicit NetworkStatus(std::shared_ptr<NetworkStatusProvider> provider);
        InternetConnectionStatus ConnectionStatus() const override;
        engine::Task<InternetConnectionStatus> CheckConnection() override;

    private:
        std::shared_ptr<NetworkStatusProvider> _networkStatusProvider;
    };

    // Builds its ConsentService over a new GdprProvider and NetworkStatus.
    SelkCmpConsentManagement();
    // Over a service of the caller's (tests).
    explicit SelkCmpConsentManagement(std::shared_ptr<Selk::ConsentService::IConsentService> service);
    ~SelkCmpConsentManagement() override;
    SelkCmpConsentManagement(const SelkCmpConsentManagement&) = delete;
    SelkCmpConsentManagement& operator=(const SelkCmpConsentManagement&) = delete;

    std::shared_ptr<Selk::ConsentService::IConsentService> _consentManagement;
    bool _handleInProcess = false;
    std::vector<std::function<void(bool)>> _onConfirmed;

    IConsentHandler* GetHandler() override { return this; }
    // The platform's privacy options, where the player can consent or refuse anew; where the platform has
    // no form to show (none required, or offline) the consent window from the settings instead.
    void ShowPrivacySettings() override;
    void ShowConsentSettings() override;
    void SetConsentChangedListener(std::function<void(bool consent)> listener) override;
    bool HasPrivacyOptions() const override { return true; }
    // ShowPrivacySettings as a task, ending when the form (or the window) is answered or turned away.
    engine::Task<> ShowPrivacyOptions();

    bool hasUserConsent() const override;
    void HandleConsent(std::function<void(bool consent)> onConfirmed) override;
    // The service's completion event.
    void HandleConsent(bool consent);

private:
    void Subscribe();

    std::shared_ptr<NetworkStatus> _networkStatus;  // the service's own, when this adapter made it
    std::function<void(bool)> _onConsentChanged;
};

}  // namespace RookGamePod::Custom
