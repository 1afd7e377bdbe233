/*
 * Builds the object trees of three dialogs in code and offers each one as a template. Each builder
 * makes a dimmed root, adds the screen's component, hangs a panel of texts and buttons below it,
 * binds the clicks to the component's handlers and finishes with FinishScreen. The parts struct
 * hands the pieces to a caller that builds directly, while the template route keeps just the root,
 * so whatever a component uses later must also be copied into its own fields. RegisterTemplates
 * files the templates by path, and Connect gives a controller two of the roots.
 */
#include "screens/DialogScreenBuilders.h"

#include <string>

#include "common/GameTexts.h"
#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/Dropdown.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "screens/CommonDialogueInfo.h"
#include "screens/CommonMessageScreen.h"
#include "screens/ConsentSetting.h"
#include "screens/InfoScreen.h"
#include "screens/PanelColumn.h"
#include "screens/ScreenBuilders.h"
#include "screens/UIController.h"

using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::Vec2;

namespace {

constexpr float kDim = 0.7f;
constexpr Color kAccent = ScreenBuilders::kAccentColor;
constexpr Color kButton = ScreenBuilders::kButtonColor;

// The screens' texts in English; each is shown in the player's language (GameTexts). The shared dialog's
// message and labels are set by whoever opens it, and translated as it shows them.
constexpr const char* kInfoText = "Info";
constexpr const char* kRestorePurchasesText = "Restore Purchases";
constexpr const char* kManageDataText = "Manage Data";
constexpr const char* kPrivacyMessageText =
    "Your privacy matters to us. Read how the game uses your data, or decide later.";
constexpr const char* kPrivacyPolicyText = "Privacy Policy";
constexpr const char* kContinueText = "Continue";
constexpr const char* kNotNowText = "Not Now";

// Anchors are fractions of the parent, with x counted from the left and y from the bottom. Offsets
// from the top anchors are therefore negative to go down, and negative x goes left from the right
// edge: {-80, -80} at kTopRight lies inside the panel.
constexpr Vec2 kTopCentre{0.5f, 1};
constexpr Vec2 kTopRight{1, 1};
constexpr Vec2 kTopLeft{0, 1};
constexpr Vec2 kCentre{0.5f, 0.5f};

// The info panel's column of rows: where the first starts below the panel's top, the space between rows, and
// the panel's margin below the last.
constexpr float kInfoRowsTop = 430;
// The fixed row positions and panel heights in BuildInfoScreen are worked out from these three
// numbers, so a change here has to be carried over there.
constexpr float kInfoRowSpacing = 50;
constexpr float kInfoBottomMargin = 110;

GameObject& MakeDimmedScreen(const char* name, GameObject* canvas) {
    return ScreenBuilders::MakeDimmedScreen(name, canvas, kDim);
}

// With the rounded face of the result screens' panels.
GameObject& MakePanel(GameObject& root, Vec2 size) { return ScreenBuilders::MakePanel(root, size); }

// Gives null when the button has no child named "Text" or that child has no text component.
// BuildInfoScreen uses the result without a check, so its buttons must be made with such a label.
Text* LabelOf(Button& button) {
    GameObject* label = button.gameObject().Find("Text");
    return label ? label->GetComponent<Text>() : nullptr;
}

// A message of any length: wrapped, and shrunk to fit its box when long.
Text& MakeMessage(const char* name, GameObject& parent, const std::string& text, Vec2 position, Vec2 size) {
    // The starting size equals the upper limit of the best fit: a short message stays at 64, and a
    // longer one may shrink down to 36. Change the two 64s together.
    Text& message = ScreenBuilders::MakeText(name, &parent, text, 64, Color::White());
    message.rectTransform().Place(kCentre, kCentre, position, size);
    message.horizontalOverflow = Text::HorizontalWrap::Wrap;
    message.resizeTextForBestFit = true;
    message.resizeTextMinSize = 36;
    message.resizeTextMaxSize = 64;
    return message;
}

}  // namespace

DialogScreenBuilders::DialogParts DialogScreenBuilders::BuildCommonMessageScreen(GameObject* canvas) {
    DialogParts parts;
    GameObject& root = MakeDimmedScreen(kDialogName, canvas);
    parts.root = &root;
    parts.screen = &root.AddComponent<CommonMessageScreen>();
    CommonMessageScreen* screen = parts.screen;

    // The buttons keep the same margin from the panel's bottom as from its sides.
    GameObject& panel = MakePanel(root, {900, 660});
    // Reaches from 250 above the panel's centre to 70 below it, which leaves 50 above the buttons,
    // whose tops are at -120. It starts empty because SetDialogueInfo writes the message.
    parts.txtDescription = &MakeMessage("TxtDescription", panel, "", {0, 90}, {800, 320});

    // Sits in the same row as the other two buttons and overlaps both: it spans -210 to 210, they
    // span -400 to -20 and 20 to 400. Either this one or the pair may be visible, which
    // SetDialogueInfo arranges by message type. The default labels stay until a record brings an
    // action for the button.
    parts.btnConfirm = &ScreenBuilders::MakeButton("BtnConfirm", &panel, kCentre, {0, -200}, {420, 160}, GameTexts::Get(CommonDialogueInfo::kOkText), kAccent);
    // The handler captures the component pointer by value. A reference to the local parts would
    // dangle once the builder returns, long before the first press.
    parts.btnConfirm->onClick.AddPersistentListener([screen] { screen->OnOkButtonPressed(); });
    // Its left edge is at -210 - 190 = -400, 50 inside the panel's edge at -450; its bottom is at
    // -200 - 80 = -280, 50 above the panel's bottom at -330. A new panel or button size needs
    // these offsets worked out again.
    parts.btnPositive =
        &ScreenBuilders::MakeButton("BtnPositive", &panel, kCentre, {-210, -200}, {380, 160}, GameTexts::Get(CommonDialogueInfo::kYesText), kAccent);
    parts.btnPositive->onClick.AddPersistentListener([screen] { screen->OnYesButtonPressed(); });
    parts.btnNegative =
        &ScreenBuilders::MakeButton("BtnNegative", &panel, kCentre, {210, -200}, {380, 160}, GameTexts::Get(CommonDialogueInfo::kNoText), kButton);
    parts.btnNegative->onClick.AddPersistentListener([screen] { screen->OnNoButtonPressed(); });
    parts.btnConfirmText = LabelOf(*parts.btnConfirm);
    parts.btnPositiveText = LabelOf(*parts.btnPositive);
    parts.btnNegativeText = LabelOf(*parts.btnNegative);

    // The component works from its own pointers, not from parts. SetDialogueInfo skips null ones
    // silently, so a field forgotten here shows up as a text or button that does not change.
    screen->txtDescription = parts.txtDescription;
    screen->btnConfirm = parts.btnConfirm;
    screen->btnPositive = parts.btnPositive;
    screen->btnNegative = parts.btnNegative;
    screen->btnConfirmText = parts.btnConfirmText;
    screen->btnPositiveText = parts.btnPositiveText;
    screen->btnNegativeText = parts.btnNegativeText;
    ScreenBuilders::FinishScreen(root);
    return parts;
}

DialogScreenBuilders::InfoParts DialogScreenBuilders::BuildInfoScreen(GameObject* canvas) {
    InfoParts parts;
    GameObject& root = MakeDimmedScreen(kInfoName, canvas);
    parts.root = &root;
    parts.screen = &root.AddComponent<InfoScreen>();
    InfoScreen* screen = parts.screen;

    // Laid out from the top; the panel ends below the last row shown (the split selection only in
    // development builds).
    const bool withSplit = engine::Application::isDevelopmentBuild();
    // With the split row: 430 + 160 + 50 + 160 + 50 + 130 + 110 = 1090. Without it, its 130 and
    // one spacing of 50 fall away, which gives 910.
    GameObject& panel = MakePanel(root, {920, withSplit ? 1090.0f : 910.0f});
    parts.txtTitle = &ScreenBuilders::MakeText("TxtTitle", &panel, GameTexts::Get(kInfoText), 96, kAccent);
    parts.txtTitle->rectTransform().Place(kTopCentre, kCentre, {0, -120}, {600, 150});
    // The centre is 80 from both edges and half the size is 60, so the button keeps 20 to the
    // panel's corner. The debugger button mirrors this on the left.
    parts.btnClose = &ScreenBuilders::MakeButton("BtnClose", &panel, kTopRight, {-80, -80}, {120, 120}, "X", kButton);
    ScreenBuilders::MakeButtonIcon(*parts.btnClose, "icon_close");
    parts.btnClose->onClick.AddPersistentListener([screen] { screen->OnCloseButtonPressed(); });
    // The ad SDK's debugger, in the corner opposite the close button: a tool for the team.
    parts.btnMediationDebugger =
        &ScreenBuilders::MakeButton("BtnMediationDebugger", &panel, kTopLeft, {80, -80}, {120, 120}, "AD", kButton);
    LabelOf(*parts.btnMediationDebugger)->fontSize = 44;
    parts.btnMediationDebugger->onClick.AddPersistentListener([screen] { screen->ShowMediationDebugger(); });
    parts.btnMediationDebugger->gameObject().SetActive(withSplit);

    parts.txtVersion = &ScreenBuilders::MakeText("TxtVersion", &panel, GameTexts::Get(InfoScreen::kVersionText), 56, Color::White());
    parts.txtVersion->rectTransform().Place(kTopCentre, kCentre, {0, -300}, {800, 100});

    // Rows are placed by their centres: the first starts at 430 and is 160 high, so its centre is
    // at -510. The next starts at 430 + 160 + 50 = 640, centre -720, and the split row at 850,
    // centre -915 with its height of 130.
    parts.btnRestore = &ScreenBuilders::MakeButton("BtnRestore", &panel, kTopCentre, {0, -510}, {640, 160},
                                                   GameTexts::Get(kRestorePurchasesText), kAccent);
    // A size down from the buttons' own, so that the longest label keeps a margin; the next button matches.
    LabelOf(*parts.btnRestore)->fontSize = 56;
    parts.btnRestore->onClick.AddPersistentListener([screen] { screen->OnRestoreButtonPressed(); });
    parts.btnManageGDPRConsent =
        &ScreenBuilders::MakeButton("BtnManageData", &panel, kTopCentre, {0, -720}, {640, 160}, GameTexts::Get(kManageDataText), kButton);
    LabelOf(*parts.btnManageGDPRConsent)->fontSize = 56;
    parts.btnManageGDPRConsent->onClick.AddPersistentListener([screen] { screen->OnManageDataButtonPressed(); });

    // A tool for the team: which split a test device plays. Players never see it.
    GameObject& split = ScreenBuilders::MakeUI("DropdownSplitSelection", &panel);
    RectTransform::Of(split).Place(kTopCentre, kCentre, {0, -915}, {640, 130});
    split.AddComponent<Image>().color = Color::White();
    parts.dropdownSplitSelection = &split.AddComponent<engine::Dropdown>();
    Text& caption = ScreenBuilders::MakeText("Label", &split, "", 52, Color::Black());
    caption.rectTransform().Stretch();
    parts.dropdownSplitSelection->captionText = &caption;
    parts.dropdownSplitSelection->options = {"Default"};
    // Built in every build but active just in development builds, so parts and the component hold
    // a valid pointer either way.
    split.SetActive(withSplit);

    // The rows below the version close up when one of them is hidden (the restore button, once the player
    // is ad-free), and the panel ends below the last one shown.
    auto& column = panel.AddComponent<PanelColumn>();
    // The order of the rows is their order from top to bottom. The split row is switched on or off
    // before Arrange runs, so that the first layout already sees which rows are shown.
    column.panel = &RectTransform::Of(panel);
    column.rows = {&RectTransform::Of(parts.btnRestore->gameObject()),
                   &RectTransform::Of(parts.btnManageGDPRConsent->gameObject()), &RectTransform::Of(split)};
    column.top = kInfoRowsTop;
    column.spacing = kInfoRowSpacing;
    column.bottomMargin = kInfoBottomMargin;
    column.Arrange();

    screen->txtVersion = parts.txtVersion;
    screen->btnManageGDPRConsent = parts.btnManageGDPRConsent;
    screen->dropdown_splitSelection = parts.dropdownSplitSelection;
    ScreenBuilders::FinishScreen(root);
    return parts;
}

DialogScreenBuilders::ConsentParts DialogScreenBuilders::BuildConsentSettingScreen(GameObject* canvas) {
    ConsentParts parts;
    GameObject& root = MakeDimmedScreen(kConsentName, canvas);
    parts.root = &root;
    parts.screen = &root.AddComponent<ConsentSetting>();
    ConsentSetting* screen = parts.screen;

    GameObject& panel = MakePanel(root, {920, 900});
    // Everything hangs from the panel's centre, whose edges are at 450 and -450. The message ends
    // at 50 and the buttons follow from 30 to -110, -135 to -285 and -310 to -430, which leaves 20
    // below the last. A taller button would need the ones beneath it moved.
    parts.txtMessage = &MakeMessage("TxtMessage", panel, GameTexts::Get(kPrivacyMessageText), {0, 200}, {820, 300});
    parts.btnPrivacyPolicy = &ScreenBuilders::MakeButton("BtnPrivacyPolicy", &panel, kCentre, {0, -40}, {640, 140},
                                                         GameTexts::Get(kPrivacyPolicyText), kButton);
    parts.btnPrivacyPolicy->onClick.AddPersistentListener([screen] { screen->OnPrivacyPolicyButtonPressed(); });
    parts.btnContinue =
        &ScreenBuilders::MakeButton("BtnContinue", &panel, kCentre, {0, -210}, {640, 150}, GameTexts::Get(kContinueText), kAccent);
    parts.btnContinue->onClick.AddPersistentListener([screen] { screen->OnContinueButtonPressed(); });
    parts.btnNotNow =
        &ScreenBuilders::MakeButton("BtnNotNow", &panel, kCentre, {0, -370}, {640, 120}, GameTexts::Get(kNotNowText), kButton);
    parts.btnNotNow->onClick.AddPersistentListener([screen] { screen->OnNotNowButtonPressed(); });
    ScreenBuilders::FinishScreen(root);
    return parts;
}

// The callback builds the tree under the parent it is given and passes on the root alone; the
// other parts stay reachable through the objects and the component's fields.
std::shared_ptr<engine::Template> DialogScreenBuilders::CommonMessageTemplate() {
    return ScreenBuilders::ScreenTemplate(kDialogName,
                                          [](GameObject* parent) { return BuildCommonMessageScreen(parent).root; });
}

std::shared_ptr<engine::Template> DialogScreenBuilders::InfoTemplate() {
    return ScreenBuilders::ScreenTemplate(kInfoName, [](GameObject* parent) { return BuildInfoScreen(parent).root; });
}

std::shared_ptr<engine::Template> DialogScreenBuilders::ConsentSettingTemplate() {
    return ScreenBuilders::ScreenTemplate(kConsentName,
                                          [](GameObject* parent) { return BuildConsentSettingScreen(parent).root; });
}

// The lookup path is the controller's prefix plus the same name that the builder gives the root,
// so renaming a screen constant changes both together.
void DialogScreenBuilders::RegisterTemplates() {
    const std::string prefix = UIController::kScreenTemplatePath;
    engine::Resources::RegisterTemplate(prefix + kDialogName, CommonMessageTemplate());
    engine::Resources::RegisterTemplate(prefix + kInfoName, InfoTemplate());
    engine::Resources::RegisterTemplate(prefix + kConsentName, ConsentSettingTemplate());
}

// Stores the roots, not the components; the controller does not take them over from parts, which
// keeps its own copies of the pointers. The consent screen is not passed here.
void DialogScreenBuilders::Connect(UIController& controller, const DialogParts& dialog, const InfoParts& info) {
    controller.commonMessageScreen = dialog.root;
    controller.infoScreen = info.root;
}
