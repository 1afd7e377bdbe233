#pragma once

#include <functional>
#include <vector>

#include "pod/IConsentManagement.h"

namespace RookGamePod::Custom {

// The pod's consent through the publisher's consent window alone. Callers who ask while a request runs
// wait for the same answer: the window's stored consent when its flow ends.
class SelkGdprConsentManagement : public IConsentManagement, public IConsentHandler {
public:
    bool _handleInProcess = false;
    std::vector<std::function<void(bool)>> _onConfirmed;

    SelkGdprConsentManagement();
    ~SelkGdprConsentManagement() override;
    SelkGdprConsentManagement(const SelkGdprConsentManagement&) = delete;
    SelkGdprConsentManagement& operator=(const SelkGdprConsentManagement&) = delete;

    IConsentHandler* GetHandler() override { return this; }
    void ShowPrivacySettings() override;
    void ShowConsentSettings() override;
    // Hears the window's changes from the settings.
    void SetConsentChangedListener(std::function<void(bool consent)> listener) override;

    bool hasUserConsent() const override;
    void HandleConsent(std::function<void(bool consent)> onConfirmed) override;
    // The window's flow is over.
    void HandleConsent();

private:
    std::function<void(bool)> _onConsentChanged;
};

}  // namespace RookGamePod::Custom
