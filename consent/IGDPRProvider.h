#pragma once

#include <functional>

namespace Selk::ConsentService {

// The publisher's GDPR window, as the consent service sees it.
class IGDPRProvider {
public:
    virtual ~IGDPRProvider() = default;
    virtual bool HasUserConsent() const = 0;
    // Runs the window's flow; onConfirmed is called once it is confirmed.
    virtual void HandleGdpr(std::function<void()> onConfirmed) = 0;
};

}  // namespace Selk::ConsentService
