/*
 * Switches on the controller's shared dialog screen, then has its component copy this record's
 * message and actions; with no such screen it logs an error and returns.
 */
#include "screens/CommonDialogueInfo.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "screens/CommonMessageScreen.h"
#include "screens/UIController.h"
#include "screens/UIExtentions.h"

void CommonDialogueInfo::Show() const {
    engine::GameObject* screen = UIController::Instance()->commonMessageScreen;
    if (!screen) {
        engine::Log::Error("CommonDialogueInfo.Show: the scene has no dialog screen");
        return;
    }
    UIExtentions::Activate(screen, true);
    if (auto* dialog = screen->GetComponent<CommonMessageScreen>()) dialog->SetDialogueInfo(*this);
}
