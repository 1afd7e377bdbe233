#pragma once

#include <functional>

#include "engine/Component.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class CommonDialogueInfo;

// The shared dialog: a message and either one confirm button (Info) or a positive and a negative one
// (Confirmation). It never closes itself after an action; the actions bound by the game do.
class CommonMessageScreen : public engine::Component {
public:
    engine::Text* txtDescription = nullptr;
    engine::Button* btnConfirm = nullptr;
    engine::Button* btnPositive = nullptr;
    engine::Button* btnNegative = nullptr;
    engine::Text* btnConfirmText = nullptr;
    engine::Text* btnPositiveText = nullptr;
    engine::Text* btnNegativeText = nullptr;
    std::function<void()> OnPositiveButtonPressedAction;
    std::function<void()> OnNegativeButtonPressedAction;
    std::function<void()> OnConfirmButtonPressedAction;

    // A record without one of the actions keeps the earlier action and label of that button.
    void SetDialogueInfo(const CommonDialogueInfo& info);

    void OnYesButtonPressed();
    void OnNoButtonPressed();
    void OnOkButtonPressed();
    void OnCloseButtonPressed();
};
