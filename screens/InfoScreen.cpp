/*
 * Handles the info screen's buttons and writes its version label. Close, the debugger and the data
 * settings go through ButtonOpening() and stop when it returns false, while restore does its own
 * input check with a short touch block. A restore is handed to the purchase listener, whose
 * callback picks the message by result; when no listener is found, the stored preference picks it
 * instead. Either way the player is told through UIController.
 */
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
    // Switched on at each enable, so a button hidden in the meantime is back when the screen opens
    // again.
    if (btnManageGDPRConsent) btnManageGDPRConsent->gameObject().SetActive(true);
}

void InfoScreen::OnCloseButtonPressed() {
    if (!ButtonOpening()) return;
    UIExtentions::Deactivate(&gameObject(), true);
}

void InfoScreen::OnRestoreButtonPressed() {
    InputManager* input = InputManager::Instance();
    // A refused press ends here, before the touch block, the button effect and the request to the
    // store.
    if (!input->canInput(0.25f, true)) return;
    input->DisableTouchForDelay(0.25f);
    UIFeedback::Instance()->PerformButtonPressEffect();
    TarnIAPListener* purchases = gameObject().engine().FindObjectOfType<TarnIAPListener>(true);
    if (!purchases) {
        ShowRestoreStatus();
        return;
    }
    // The callback holds a bare pointer to this screen, so the object has to outlive the wait for
    // the answer.
    purchases->RestorePurchases([this](TarnIAPListener::RestoreResult result) { ShowRestoreStatus(result); });
}

void InfoScreen::ShowRestoreStatus(TarnIAPListener::RestoreResult result) {
    using Result = TarnIAPListener::RestoreResult;
    // Set before the switch so that a value outside the four cases still has a message to show.
    const char* message = kNothingToRestoreText;
    switch (result) {
        case Result::Restored: message = kRestoredText; break;
        case Result::NothingToRestore: message = kNothingToRestoreText; break;
        case Result::Pending: message = TarnIAPListener::kPendingMessage; break;
        case Result::Failed: message = kRestoreFailedText; break;
    }
    UIController::Instance()->ShowMessage(message);
}

void InfoScreen::ShowRestoreStatus() {
    // A missing key reads as 0 through the default, which gives the nothing-to-restore text.
    UIController::Instance()->ShowMessage(engine::Prefs::GetInt("NoAdsPurchased", 0) == 1 ? kRestoredText
                                                                                           : kNothingToRestoreText);
}

void InfoScreen::ShowMediationDebugger() {
    if (!ButtonOpening()) return;
    if (RookGamePod::RookGamePod* pod = RookGamePod::RookGamePod::instance()) pod->ShowMediationDebugger();
}

void InfoScreen::OnManageDataButtonPressed() {
    if (!ButtonOpening()) return;
    // The player asked to review, change or withdraw what they agreed to.
    if (RookGamePod::RookGamePod* pod = RookGamePod::RookGamePod::instance()) pod->ShowDataSettings();
}
