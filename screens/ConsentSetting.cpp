#include "screens/ConsentSetting.h"

#include "engine/Prefs.h"
#include "feedback/ButtonOpening.h"
#include "feedback/UIFeedback.h"
#include "gameplay/InputManager.h"
#include "pod/RookGamePod.h"
#include "screens/UIExtentions.h"

void ConsentSetting::Awake() { engine::Prefs::SetInt("ConsentRequired", 1); }

void ConsentSetting::OnPrivacyPolicyButtonPressed() {
    if (!ButtonOpening()) return;
    // The privacy policy is one of the consent window's links: the window opens from the settings.
    if (RookGamePod::RookGamePod* pod = RookGamePod::RookGamePod::instance()) pod->ShowConsentSettings();
}

void ConsentSetting::OnContinueButtonPressed() {
    if (!ButtonOpening()) return;
    UIExtentions::Deactivate(&gameObject(), false);
}

void ConsentSetting::OnNotNowButtonPressed() {
    if (!ButtonOpening()) return;
    UIExtentions::Deactivate(&gameObject(), false);
}
