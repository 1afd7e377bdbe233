#pragma once

#include <functional>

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
    // Told each time the player changes the answer from the settings (withdraws it, gives it again, chooses
    // anew in the platform's privacy options), with the new answer. The pod's set-up answer still comes
    // through the handler.
    virtual void SetConsentChangedListener(std::function<void(bool consent)> /*listener*/) {}
    // Whether ShowPrivacySettings opens a form of its own (the consent-management platform's privacy options);
    // otherwise the consent window is where the player changes the answer.
    virtual bool HasPrivacyOptions() const { return false; }
};

}  // namespace RookGamePod
