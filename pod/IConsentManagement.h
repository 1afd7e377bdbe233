#pragma once

#include "pod/IConsentHandler.h"

namespace RookGamePod {

// The pod's way to consent and to the privacy and consent screens.
class IConsentManagement {
public:
    virtual ~IConsentManagement() = default;
    virtual IConsentHandler* GetHandler() = 0;
    // The consent-management platform's privacy settings.
    virtual void ShowPrivacySettings() = 0;
    // The consent window, opened from the settings.
    virtual void ShowConsentSettings() = 0;
};

}  // namespace RookGamePod
