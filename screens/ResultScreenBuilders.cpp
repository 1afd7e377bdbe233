/*
 * Builds the widget trees of the level complete, level fail and rescue screens in code, and wraps
 * each builder in a template that can run it on demand. A builder makes a dimmed, inactive root,
 * adds the screen component, a panel and the widgets, binds the buttons, copies the pointers the
 * component needs into its fields and finishes with ScreenBuilders::FinishScreen. That call stays
 * last because it walks the finished tree to fit the texts and mirror it for right-to-left
 * languages. The returned parts only point into the tree, and a template keeps just the root from
 * them, so the wiring has to be complete inside the builder.
 */
#include "screens/ResultScreenBuilders.h"

#include "common/GameTexts.h"
#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "screens/GamePlayUI.h"
#include "screens/LevelComplete.h"
#include "screens/LevelFail.h"
#include "screens/RescueScreen.h"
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

// Opacity of the backdrop: at 0.78, about 22 percent of what lies beneath still shows through.
constexpr float kDim = 0.78f;
constexpr Color kAccent = ScreenBuilders::kAccentColor;
constexpr Color kButton = ScreenBuilders::kButtonColor;
constexpr Color kFail = Color::Hex(0xE0605A);
constexpr Color kRingTrack = Color::Hex(0x14213A);

// The screens' texts in English; each is shown in the player's language (GameTexts).
constexpr const char* kLevelCompleteText = "Level Complete!";
constexpr const char* kNextText = "NEXT";
constexpr const char* kHomeText = "HOME";
constexpr const char* kLevelsText = "LEVELS";
constexpr const char* kLevelFailedText = "Level Failed";
constexpr const char* kReplayText = "REPLAY";
constexpr const char* kSkipLevelText = "SKIP LEVEL";
constexpr const char* kContinueTitleText = "Continue?";
constexpr const char* kContinueText = "CONTINUE";

constexpr Vec2 kTopCentre{0.5f, 1};
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kMiddleLeft{0, 0.5f};

// A full-screen root whose dimmed backdrop keeps presses from reaching the play field beneath.
GameObject& MakeDimmedScreen(const char* name, GameObject* canvas) {
    return ScreenBuilders::MakeDimmedScreen(name, canvas, kDim);
}

GameObject& MakePanel(GameObject& root, Vec2 size, const engine::SpritePtr& sprite) {
    return ScreenBuilders::MakePanel(root, size, sprite);
}

// The pivot is the centre, so the position is that of the text's middle: a title at {0, -150} with
// a height of 160 covers 70 to 230 below the panel's top edge.
Text& PlaceText(Text& text, Vec2 anchor, Vec2 position, Vec2 size) {
    text.rectTransform().Place(anchor, kCentre, position, size);
    return text;
}

// Finds the label by the child name that ScreenBuilders::MakeButton gives it. The result is null
// when the child or its Text is absent.
Text* LabelOf(Button& button) {
    GameObject* label = button.gameObject().Find("Text");
    return label ? label->GetComponent<Text>() : nullptr;
}

// The mark sits at the button's left end; the label is centred in the rest of the button, clear of it.
Image& MakeVideoMark(const char* name, Button& button, const engine::SpritePtr& sprite) {
    GameObject& mark = ScreenBuilders::MakeUI(name, &button.gameObject());
    // 90 wide and centred 75 from the left edge, the mark covers 30 to 120, so the label's inset
    // of 120 starts where the mark ends.
    RectTransform::Of(mark).Place(kMiddleLeft, kCentre, {75, 0}, {90, 90});
    // These insets also keep ScreenBuilders::FitTexts from replacing the rectangle, as it puts its
    // own margin on labels that still fill the whole button. On the 600 wide skip button the label
    // runs from 120 to 580.
    if (Text* label = LabelOf(button)) label->rectTransform().Stretch({120, 0}, {-20, 0});
    Image& image = mark.AddComponent<Image>();
    image.sprite = sprite;
    image.preserveAspect = true;
    image.raycastTarget = false;
    return image;
}

}  // namespace

// Makes a new set of sprites per call; it is the builders' default argument, so each screen built
// without a look gets its own set.
ResultScreenBuilders::Look ResultScreenBuilders::Look::Default() {
    Look look;
    look.panel = ScreenBuilders::RoundedPanelSprite();
    look.ring = engine::Sprite::Create("ring_countdown", {512, 512});
    look.videoMark = engine::Sprite::Create("video_mark", {128, 128});
    return look;
}

ResultScreenBuilders::LevelCompleteParts ResultScreenBuilders::BuildLevelCompleteScreen(GameObject* canvas,
                                                                                      const Look& look) {
    LevelCompleteParts parts;
    GameObject& root = MakeDimmedScreen(kLevelCompleteName, canvas);
    parts.root = &root;
    parts.screen = &root.AddComponent<LevelComplete>();
    // The listeners copy this plain pointer. They must not capture parts by reference, since that
    // local is gone once the builder returns.
    LevelComplete* screen = parts.screen;

    // From the top: title, level, then the buttons 40 apart, and the panel's margin below the last one.
    GameObject& panel = MakePanel(root, {920, 940}, look.panel);
    parts.txtTitle = &PlaceText(ScreenBuilders::MakeText("TxtTitle", &panel, GameTexts::Get(kLevelCompleteText), 90, kAccent),
                                kTopCentre, {0, -150}, {800, 160});

    // The widgets of the normal mode; the screen switches the group on when it is filled.
    GameObject& normal = ScreenBuilders::MakeUI("NormalModeUI", &panel);
    RectTransform::Of(normal).Stretch();
    parts.normalModeUI = &normal;
    parts.txtLevel = &PlaceText(ScreenBuilders::MakeText("TxtLevel", &normal, GameTexts::Format(GamePlayUI::kLevelText, 1), 80, Color::White()),
                                kTopCentre, {0, -330}, {800, 120});

    // Measured from the panel's centre, 470 above its lower edge, this button spans 20 to -170 and
    // the level button -210 to -370. That gives the gap of 40 and a margin of 100, so a changed
    // height has to be carried through the positions below it.
    parts.btnNext = &ScreenBuilders::MakeButton("BtnNext", &normal, kCentre, {0, -75}, {600, 190}, GameTexts::Get(kNextText), kAccent);
    parts.btnNext->onClick.AddPersistentListener([screen] { screen->OnNextButtonPressed(); });
    // Past the last designed level the home button takes the next button's place.
    parts.btnHome = &ScreenBuilders::MakeButton("BtnHome", &normal, kCentre, {0, -75}, {600, 190}, GameTexts::Get(kHomeText), kAccent);
    parts.btnHome->onClick.AddPersistentListener([screen] { screen->OnHomeButtonPressed(); });
    // Both buttons share one rectangle and must not show together, or the home button, added
    // later, would cover the next button. The component is given both objects so that it can swap
    // them.
    parts.btnHome->gameObject().SetActive(false);
    parts.btnSelectLevel =
        &ScreenBuilders::MakeButton("BtnSelectLevel", &normal, kCentre, {0, -290}, {600, 160}, GameTexts::Get(kLevelsText), kButton);
    parts.btnSelectLevel->onClick.AddPersistentListener([screen] { screen->OnSelectLevelButtonPressed(); });

    // Template copies depend on these assignments: their parts are discarded, so nothing else
    // tells the component about its widgets.
    screen->txtLevel_NormalMode = parts.txtLevel;
    screen->normalModeUI = &normal;
    screen->btnNextNormal = &parts.btnNext->gameObject();
    screen->btnHomeNormal = &parts.btnHome->gameObject();
    ScreenBuilders::FinishScreen(root);
    return parts;
}

ResultScreenBuilders::LevelFailParts ResultScreenBuilders::BuildLevelFailScreen(GameObject* canvas,
                                                                              const Look& look) {
    LevelFailParts parts;
    GameObject& root = MakeDimmedScreen(kLevelFailName, canvas);
    parts.root = &root;
    parts.screen = &root.AddComponent<LevelFail>();
    LevelFail* screen = parts.screen;

    // Laid out as the level complete panel: title, level, buttons 40 apart, the same margin below.
    GameObject& panel = MakePanel(root, {920, 1140}, look.panel);
    parts.txtTitle = &PlaceText(ScreenBuilders::MakeText("TxtTitle", &panel, GameTexts::Get(kLevelFailedText), 100, kFail), kTopCentre,
                                {0, -150}, {860, 160});
    parts.txtLevel = &PlaceText(ScreenBuilders::MakeText("TxtLevel", &panel, GameTexts::Format(GamePlayUI::kLevelText, 1), 80, Color::White()),
                                kTopCentre, {0, -330}, {800, 120});

    // The panel reaches 570 below its centre. Replay spans 120 to -70, home -110 to -270 and skip
    // -310 to -470, so the margin is again 100. The skip button's room stays reserved while it is
    // invisible.
    parts.btnReplay = &ScreenBuilders::MakeButton("BtnReplay", &panel, kCentre, {0, 25}, {600, 190}, GameTexts::Get(kReplayText), kAccent);
    parts.btnReplay->onClick.AddPersistentListener([screen] { screen->OnReplayButtonPressed(); });
    parts.btnHome = &ScreenBuilders::MakeButton("BtnHome", &panel, kCentre, {0, -190}, {600, 160}, GameTexts::Get(kHomeText), kButton);
    parts.btnHome->onClick.AddPersistentListener([screen] { screen->OnHomeButtonPressed(); });

    parts.btnSkip =
        &ScreenBuilders::MakeButton("BtnSkip", &panel, kCentre, {0, -390}, {600, 160}, GameTexts::Get(kSkipLevelText), kButton);
    parts.btnSkip->onClick.AddPersistentListener([screen] { screen->OnSkipButtonPressed(); });
    // Invisible and shut until the screen opens for a player who may skip.
    parts.skipGroup = &parts.btnSkip->gameObject().AddComponent<engine::CanvasGroup>();
    parts.skipGroup->alpha = 0;
    // Zero alpha hides the button but does not make it non-interactable, so both are set here and
    // both must be raised to offer it. The group sits on the button's own object, so face, label
    // and mark fade as one.
    parts.btnSkip->interactable = false;
    parts.imgSkipVideo = &MakeVideoMark("ImgSkipVideo", *parts.btnSkip, look.videoMark);

    screen->txtLevel = parts.txtLevel;
    screen->btnSkip = parts.btnSkip;
    ScreenBuilders::FinishScreen(root);
    return parts;
}

ResultScreenBuilders::RescueParts ResultScreenBuilders::BuildRescueScreen(GameObject* canvas, const Look& look) {
    RescueParts parts;
    GameObject& root = MakeDimmedScreen(kRescueName, canvas);
    parts.root = &root;
    parts.screen = &root.AddComponent<RescueScreen>();
    RescueScreen* screen = parts.screen;

    // The restart button 40 below the rescue button and the panel's usual margin below it.
    GameObject& panel = MakePanel(root, {920, 1220}, look.panel);
    parts.txtTitle = &PlaceText(ScreenBuilders::MakeText("TxtTitle", &panel, GameTexts::Get(kContinueTitleText), 100, kAccent), kTopCentre,
                                {0, -130}, {860, 160});

    GameObject& ring = ScreenBuilders::MakeUI("RingBackground", &panel);
    RectTransform::Of(ring).Place(kCentre, kCentre, {0, 120}, {440, 440});
    parts.ringBackground = &ring.AddComponent<Image>();
    parts.ringBackground->sprite = look.ring;
    parts.ringBackground->color = kRingTrack;
    parts.ringBackground->raycastTarget = false;

    GameObject& counter = ScreenBuilders::MakeUI("RescueTimeCounter", &ring);
    // A child stretched over the track with the same sprite, so the coloured arc lies exactly on
    // it whatever size the ring is given.
    RectTransform::Of(counter).Stretch();
    parts.rescueTimeCounter = &counter.AddComponent<Image>();
    parts.rescueTimeCounter->sprite = look.ring;
    parts.rescueTimeCounter->color = kAccent;
    parts.rescueTimeCounter->type = Image::Type::Filled;
    parts.rescueTimeCounter->fillMethod = Image::FillMethod::Radial360;
    parts.rescueTimeCounter->fillOrigin = Image::Origin360Top;
    parts.rescueTimeCounter->fillClockwise = true;
    parts.rescueTimeCounter->raycastTarget = false;

    // Added after the counter so that it draws over it. The starting number is RescueScreen's own
    // constant, which keeps the first picture in step with its count.
    parts.txtTimeRemaining = &ScreenBuilders::MakeText("TxtTimeRemaining", &ring, GameTexts::Number(RescueScreen::kCountFrom), 170, Color::White());
    parts.txtTimeRemaining->rectTransform().Stretch();

    parts.btnRescue =
        &ScreenBuilders::MakeButton("BtnRescue", &panel, kCentre, {0, -240}, {640, 190}, GameTexts::Get(kContinueText), kAccent);
    parts.btnRescue->onClick.AddPersistentListener([screen] { screen->OnRescueButtonPressed(); });
    parts.imgRescueVideo = &MakeVideoMark("ImgRescueVideo", *parts.btnRescue, look.videoMark);

    // Spans -375 to -515 below the rescue button's -145 to -335; the panel ends at -610, which
    // leaves 95. The label starts empty and is handed to the screen as txtSkipRescueText.
    parts.btnRestart = &ScreenBuilders::MakeButton("BtnRestart", &panel, kCentre, {0, -445}, {640, 140}, "", kButton);
    parts.btnRestart->onClick.AddPersistentListener([screen] { screen->OnSkipRecueButtonPressed(); });
    parts.restartGroup = &parts.btnRestart->gameObject().AddComponent<engine::CanvasGroup>();
    parts.restartGroup->alpha = 0;
    // Hidden and shut in the same way as the skip button; RescueScreen expects the canvas group on
    // btnRestart itself.
    parts.btnRestart->interactable = false;
    parts.txtSkipRescueText = LabelOf(*parts.btnRestart);

    screen->rescueTimeCounter = parts.rescueTimeCounter;
    screen->imgRescueVideo = parts.imgRescueVideo;
    screen->txtTimeRemaining = parts.txtTimeRemaining;
    screen->btnRestart = parts.btnRestart;
    screen->txtSkipRescueText = parts.txtSkipRescueText;
    ScreenBuilders::FinishScreen(root);
    return parts;
}

// The same constant names the template and the root object. Each run of the lambda builds a new
// tree with a new default look and passes on only its root.
std::shared_ptr<engine::Template> ResultScreenBuilders::LevelCompleteTemplate() {
    return ScreenBuilders::ScreenTemplate(kLevelCompleteName,
                                          [](GameObject* parent) { return BuildLevelCompleteScreen(parent).root; });
}

std::shared_ptr<engine::Template> ResultScreenBuilders::LevelFailTemplate() {
    return ScreenBuilders::ScreenTemplate(kLevelFailName,
                                          [](GameObject* parent) { return BuildLevelFailScreen(parent).root; });
}

std::shared_ptr<engine::Template> ResultScreenBuilders::RescueTemplate() {
    return ScreenBuilders::ScreenTemplate(kRescueName, [](GameObject* parent) { return BuildRescueScreen(parent).root; });
}

// A load path is the controller's prefix followed by the screen's name, so the rescue screen's
// path ends in "RescueScreen". This has to run before a screen is loaded by such a path.
void ResultScreenBuilders::RegisterTemplates() {
    const std::string prefix = UIController::kScreenTemplatePath;
    engine::Resources::RegisterTemplate(prefix + kLevelCompleteName, LevelCompleteTemplate());
    engine::Resources::RegisterTemplate(prefix + kLevelFailName, LevelFailTemplate());
    engine::Resources::RegisterTemplate(prefix + kRescueName, RescueTemplate());
}

// For screens that were built directly: copies the three root pointers and nothing else. Parts
// that no builder has filled would hand over a null root.
void ResultScreenBuilders::Connect(UIController& controller, const LevelCompleteParts& complete,
                                   const LevelFailParts& fail, const RescueParts& rescue) {
    controller.levelCompleteScreen = complete.root;
    controller.levelFailScreen = fail.root;
    controller.rescueScreen = rescue.root;
}
