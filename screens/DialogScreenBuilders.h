#pragma once

#include <memory>

namespace engine {
class Button;
class Dropdown;
class GameObject;
class Text;
struct Template;
}  // namespace engine

class CommonMessageScreen;
class ConsentSetting;
class InfoScreen;
class UIController;

// The object trees of the shared dialog "CommonMessageScreen", the info screen "InfoScreen" and the small
// consent screen "ConsentSetting", on the 1080 x 1920 reference canvas (ScreenBuilders), buttons bound to the
// screens' handlers. All are built inactive and opened with the pop-in over whatever is beneath; their dimmed
// full-screen backdrop takes the presses meant for what lies under them.
class DialogScreenBuilders {
public:
    static constexpr const char* kDialogName = "CommonMessageScreen";
    static constexpr const char* kInfoName = "InfoScreen";
    static constexpr const char* kConsentName = "ConsentSetting";

    struct DialogParts {
        engine::GameObject* root = nullptr;
        CommonMessageScreen* screen = nullptr;
        engine::Text* txtDescription = nullptr;
        engine::Button* btnConfirm = nullptr;   // OnOkButtonPressed, centred
        engine::Button* btnPositive = nullptr;  // OnYesButtonPressed, on the left
        engine::Button* btnNegative = nullptr;  // OnNoButtonPressed, on the right
        engine::Text* btnConfirmText = nullptr;
        engine::Text* btnPositiveText = nullptr;
        engine::Text* btnNegativeText = nullptr;
    };

    struct InfoParts {
        engine::GameObject* root = nullptr;
        InfoScreen* screen = nullptr;
        engine::Text* txtTitle = nullptr;
        engine::Text* txtVersion = nullptr;
        engine::Button* btnClose = nullptr;             // OnCloseButtonPressed
        engine::Button* btnRestore = nullptr;           // OnRestoreButtonPressed
        engine::Button* btnManageGDPRConsent = nullptr;  // OnManageDataButtonPressed
        engine::Button* btnMediationDebugger = nullptr;  // ShowMediationDebugger; development builds only
        engine::Dropdown* dropdownSplitSelection = nullptr;  // development builds only
    };

    struct ConsentParts {
        engine::GameObject* root = nullptr;
        ConsentSetting* screen = nullptr;
        engine::Text* txtMessage = nullptr;
        engine::Button* btnPrivacyPolicy = nullptr;  // OnPrivacyPolicyButtonPressed
        engine::Button* btnContinue = nullptr;       // OnContinueButtonPressed
        engine::Button* btnNotNow = nullptr;         // OnNotNowButtonPressed
    };

    static DialogParts BuildCommonMessageScreen(engine::GameObject* canvas);
    static InfoParts BuildInfoScreen(engine::GameObject* canvas);
    static ConsentParts BuildConsentSettingScreen(engine::GameObject* canvas);

    // Templates for "Prefabs/UIScreens/" + the screen's name.
    static std::shared_ptr<engine::Template> CommonMessageTemplate();
    static std::shared_ptr<engine::Template> InfoTemplate();
    static std::shared_ptr<engine::Template> ConsentSettingTemplate();
    static void RegisterTemplates();

    // Gives the controller the dialog and the info screen.
    static void Connect(UIController& controller, const DialogParts& dialog, const InfoParts& info);
};
