/*
 * Leads from home to the level selection, the info screen or straight into a level. A press that
 * canInput refuses gives neither the button effect nor a change of screen.
 */
#include "screens/HomeScreen.h"

#include "feedback/UIFeedback.h"
#include "gameplay/InputManager.h"
#include "monetization/SDKManager.h"
#include "screens/GamePlayUI.h"
#include "screens/UIController.h"
#include "screens/UIExtentions.h"

void HomeScreen::OnEnable() { SDKManager::Instance()->LobbyShownGA(); }

void HomeScreen::OnPlayButtonPressed() {
    if (!InputManager::Instance()->canInput(0.25f, true)) return;
    UIFeedback::Instance()->PerformButtonPressEffect();
    UIController::Instance()->OpenLevelSelectionScreenFromHomeScreen();
}

void HomeScreen::OnInfoButtonPressed() {
    if (!InputManager::Instance()->canInput(0.25f, true)) return;
    UIFeedback::Instance()->PerformButtonPressEffect();
    UIExtentions::Activate(UIController::Instance()->infoScreen, true);
}

engine::Routine HomeScreen::DirectStartGameplay(int levelIndex) {
    UIController* ui = UIController::Instance();
    ui->FadeScreen(UIController::kTransitionFade);
    // The fade is started first and the screens change kTransitionSwap seconds into it. The game
    // screen is activated before its level is set, and home is closed last, so one of the two is
    // active throughout.
    co_await engine::WaitForSeconds{UIController::kTransitionSwap};
    UIExtentions::Activate(ui->gameScreen, false);
    if (ui->gameScreen) ui->gameScreen->SetLevel(levelIndex);
    UIExtentions::Deactivate(ui->homeScreen, false);
}

void HomeScreen::DeActivateHomeScreen() { UIExtentions::Deactivate(UIController::Instance()->homeScreen, false); }
