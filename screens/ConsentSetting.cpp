#include "screens/ConsentSetting.h"

#include "engine/Prefs.h"
#include "feedback/ButtonOpening.h"
#include "feedback/UIFeedback.h"
#include "gameplay/InputManager.h"
#include "screens/UIExtentions.h"

void ConsentSetting::Awake() { engine::Prefs::SetInt("ConsentRequired", 1); }

void ConsentSetting::OnPrivacyPolicyButtonPressed() { ButtonOpening(); }

void ConsentSetting::OnContinueButtonPressed() {
    if (!ButtonOpening()) return;
    UIExtentions::Deactivate(&gameObject(), false);
}

void ConsentSetting::OnNotNowButtonPressed() {
    if (!ButtonOpening()) return;
    UIExtentions::Deactivate(&gameObject(), false);
}
