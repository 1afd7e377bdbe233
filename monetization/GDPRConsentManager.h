#pragma once

#include "common/Singleton.h"
#include "common/StaticEvent.h"
#include "engine/Routine.h"

// The game's own consent gate beside the service pod. The pod asks for consent itself at start; this gate
// carries the notification that consent was settled and opens the consent window on request.
class GDPRConsentManager : public Singleton<GDPRConsentManager> {
public:
    // Consent given or not. The reporter and the attribution starter listen while they are active.
    static inline StaticEvent<bool> OnGDPRVerified;

    // The pod settles consent on its own, so there is nothing to wait for: done at once.
    engine::Task<> VerifyGDPRConsent();
    // The consent window, through the pod's consent settings.
    void ShowGDPRConsentWindow();
};
