/*
 * Turns presses on the bar over play into screen changes, and raises the shop button by letting
 * its canvas override the sorting order. Both press handlers must pass a check before they act,
 * and act only while gameplay is the top screen.
 */
#include "screens/TopPanel.h"

#include "engine/Canvas.h"
#include "feedback/UIFeedback.h"
#include "feedback/ButtonOpening.h"
#include "gameplay/InputManager.h"
#include "screens/SettingsPanel.h"
#include "screens/UIController.h"

// A press the gate refuses gives no feedback; an accepted one does, even when gameplay is not on
// top.
void TopPanel::OnBackButtonPressed() {
    if (!InputManager::Instance()->canInput(0.25f, true)) return;
    UIFeedback::Instance()->PerformButtonPressEffect();
    UIController* ui = UIController::Instance();
    if (ui->IsGamePlay()) ui->OnBackButtonPressedFromGamePlay();
}

void TopPanel::OnSettingsButtonPressed() {
    if (!ButtonOpening()) return;
    if (settingsPanel && UIController::Instance()->IsGamePlay()) settingsPanel->Open();
}

void TopPanel::BringShopButtonToFront() {
    if (!ShopButtonCanvas) return;
    ShopButtonCanvas->overrideSorting = true;
    ShopButtonCanvas->sortingOrder = kShopSortingOrder;
}

void TopPanel::ResetShopButton() {
    if (ShopButtonCanvas) ShopButtonCanvas->overrideSorting = false;
}
