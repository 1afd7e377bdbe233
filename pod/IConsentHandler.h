#pragma once

#include <functional>

namespace RookGamePod {

// Obtains the user's consent.
class IConsentHandler {
public:
    virtual ~IConsentHandler() = default;
    virtual bool hasUserConsent() const = 0;
    // Calls onConfirmed once with the answer.
    virtual void HandleConsent(std::function<void(bool consent)> onConfirmed) = 0;
};

}  // namespace RookGamePod
