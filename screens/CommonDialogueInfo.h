#pragma once

#include <functional>
#include <string>

#include "screens/CommonDialogueMessageType.h"

// What the shared dialog is to show and do: filled by the caller, handed to the dialog by Show().
class CommonDialogueInfo {
public:
    using Action = std::function<void()>;

    CommonDialogueMessageType messageType = CommonDialogueMessageType::Info;
    std::string message;
    // The buttons' English labels; the dialog shows every text it is given in the player's language.
    static constexpr const char* kOkText = "Ok";
    static constexpr const char* kYesText = "Yes";
    static constexpr const char* kNoText = "No";

    std::string txtConfirmButtonText = kOkText;
    std::string txtPositiveButtonText = kYesText;
    std::string txtNegativeButtonText = kNoText;
    Action onPositiveButtonPressedAction;
    Action onNegativeButtonPressedAction;
    Action onConfirmButtonPressedAction;

    CommonDialogueMessageType GetMessageType() const { return messageType; }
    const std::string& GetMessage() const { return message; }
    const std::string& GetConfirmButtonText() const { return txtConfirmButtonText; }
    const std::string& GetPositiveButtonText() const { return txtPositiveButtonText; }
    const std::string& GetNegativeButtonText() const { return txtNegativeButtonText; }
    const Action& GetOnConfirmButtonClickListener() const { return onConfirmButtonPressedAction; }
    const Action& GetOnPositiveButtonClickListener() const { return onPositiveButtonPressedAction; }
    const Action& GetOnNegativeButtonClickListener() const { return onNegativeButtonPressedAction; }

    void SetMessageType(CommonDialogueMessageType type) { messageType = type; }
    void SetMessage(std::string text) { message = std::move(text); }
    // Whatever the action captures must still be valid at the press, which comes after Show() has
    // returned.
    void SetOnConfirmButtonClickListener(Action action) { onConfirmButtonPressedAction = std::move(action); }
    void SetOnPositiveButtonClickListener(Action action) { onPositiveButtonPressedAction = std::move(action); }
    void SetOnNegativeButtonClickListener(Action action) { onNegativeButtonPressedAction = std::move(action); }
    void SetConfirmButtonText(std::string text) { txtConfirmButtonText = std::move(text); }
    void SetPositiveButtomText(std::string text) { txtPositiveButtonText = std::move(text); }
    void SetNegativeButtonText(std::string text) { txtNegativeButtonText = std::move(text); }

    // Pops the dialog in over everything and fills it from this record.
    void Show() const;
};
