/*
 * Fills the shared dialog from a record and runs the action bound to the button pressed.
 * SetDialogueInfo translates the texts, stores the actions in the component's fields and picks the
 * visible buttons; the press handlers later read those same fields, so a record must be applied
 * before its buttons can answer for it. Each handler first asks ButtonOpening and does nothing
 * when that refuses the press.
 */
#include "screens/CommonMessageScreen.h"

#include "common/GameTexts.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Text.h"
#include "feedback/ButtonOpening.h"
#include "feedback/UIFeedback.h"
#include "gameplay/InputManager.h"
#include "screens/CommonDialogueInfo.h"
#include "screens/UIExtentions.h"

namespace {
void Show(engine::Button* button, bool visible) {
    if (button) button->gameObject().SetActive(visible);
}

void Label(engine::Text* label, const std::string& text) {
    if (label) label->text = GameTexts::Get(text);
}

// The action may open another dialog, which rebinds the actions while this one still runs: run a copy.
void Run(const std::function<void()>& action) {
    // Calling an empty std::function would throw, so a button with no action bound does nothing
    // when pressed.
    if (!action) return;
    std::function<void()> running = action;
    running();
}
}  // namespace

void CommonMessageScreen::SetDialogueInfo(const CommonDialogueInfo& info) {
    // Callers give the English texts; they are shown in the player's language.
    if (txtDescription) txtDescription->text = GameTexts::Get(info.GetMessage());

    // Action and label change together, per button. A record with just a confirm action leaves the
    // stored yes and no actions alone; the Info kind then hides those two buttons.
    if (info.GetOnPositiveButtonClickListener()) {
        OnPositiveButtonPressedAction = info.GetOnPositiveButtonClickListener();
        Label(btnPositiveText, info.GetPositiveButtonText());
    }
    if (info.GetOnNegativeButtonClickListener()) {
        OnNegativeButtonPressedAction = info.GetOnNegativeButtonClickListener();
        Label(btnNegativeText, info.GetNegativeButtonText());
    }
    if (info.GetOnConfirmButtonClickListener()) {
        OnConfirmButtonPressedAction = info.GetOnConfirmButtonClickListener();
        Label(btnConfirmText, info.GetConfirmButtonText());
    }

    switch (info.GetMessageType()) {
        case CommonDialogueMessageType::Confirmation:
            Show(btnNegative, true);
            Show(btnPositive, true);
            Show(btnConfirm, false);
            break;
        case CommonDialogueMessageType::Info:
            Show(btnConfirm, true);
            Show(btnPositive, false);
            Show(btnNegative, false);
            break;
        default:
            // A kind the dialog does not know keeps the buttons of the previous dialog.
            break;
    }
}

void CommonMessageScreen::OnYesButtonPressed() {
    if (!ButtonOpening()) return;
    Run(OnPositiveButtonPressedAction);
}

void CommonMessageScreen::OnNoButtonPressed() {
    if (!ButtonOpening()) return;
    Run(OnNegativeButtonPressedAction);
}

void CommonMessageScreen::OnOkButtonPressed() {
    if (!ButtonOpening()) return;
    Run(OnConfirmButtonPressedAction);
}

// Closes the dialog without running any of the three actions, so whoever opened it gets no answer.
void CommonMessageScreen::OnCloseButtonPressed() {
    if (!ButtonOpening()) return;
    UIExtentions::Deactivate(&gameObject(), false);
}
