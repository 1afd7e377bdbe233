#include "screens/InfoScreen.h"

#include "common/GameTexts.h"
#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/Text.h"
#include "feedback/ButtonOpening.h"
#include "feedback/UIFeedback.h"
#include "gameplay/InputManager.h"
#include "pod/RookGamePod.h"
#include "screens/UIController.h"
#include "screens/UIExtentions.h"

void InfoScreen::Start() {
    if (txtVersion) txtVersion->text = GameTexts::Get(kVersionText) + engine::Application::version();
}

void InfoScreen::OnEnable() {
    if (btnManageGDPRConsent) btnManageGDPRConsent->gameObject().SetActive(true);
}

void InfoScreen::OnCloseButtonPressed() {
    if (!ButtonOpening()) return;
    UIExtentions::Deactivate(&gameObject(), true);
}

void InfoScreen::OnRestoreButtonPressed() {
    InputManager* input = InputManager::Instance();
    if (!input->canInput(0.25f, true)) return;
    input->DisableTouchForDelay(0.25f);
    UIFeedback::Instance()->PerformButtonPressEffect();
    Invoke("ShowRestoreStatus", [this] { ShowRestoreStatus(); }, kRestoreStatusDelay);
}

void InfoScreen::ShowRestoreStatus() {
    if (engine::Prefs::GetInt("NoAdsPurchased", 0) == 1)
        UIController::Instance()->ShowMessage(kRestoredText);
    else
        UIController::Instance()->ShowMessage(kNothingToRestoreText);
}

void InfoScreen::ShowMediationDebugger() {
    if (!ButtonOpening()) return;
    if (RookGamePod::RookGamePod* pod = RookGamePod::RookGamePod::instance()) pod->ShowMediationDebugger();
}

void InfoScreen::OnManageDataButtonPressed() {
    if (!ButtonOpening()) return;
    // The player asked to review what they agreed to: the consent settings of the service pod.
    if (RookGamePod::RookGamePod* pod = RookGamePod::RookGamePod::instance()) pod->ShowConsentSettings();
}
