/*
 * Reports consent verification as complete at once and sends window requests to the live pod;
 * without one, only a warning is logged.
 */
#include "monetization/GDPRConsentManager.h"

#include "engine/Log.h"
#include "pod/RookGamePod.h"

engine::Task<> GDPRConsentManager::VerifyGDPRConsent() { return engine::Task<>::CompletedTask(); }

void GDPRConsentManager::ShowGDPRConsentWindow() {
    RookGamePod::RookGamePod* pod = RookGamePod::RookGamePod::instance();
    if (!pod) {
        engine::Log::Warning("GDPRConsentManager: no service pod to open the consent window");
        return;
    }
    pod->ShowConsentSettings();
}
