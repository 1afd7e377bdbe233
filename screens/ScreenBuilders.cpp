/*
 * Builds the canvas, the home, level select and gameplay screens and the settings panel as object
 * trees in code, and supplies the shared pieces other screen builders use: roots, panels, texts,
 * buttons, icons and templates. Each screen builder creates an inactive root, adds its component
 * and widgets, binds presses and stores widget pointers both in the component and in the returned
 * parts. FinishScreen then runs once over the whole tree, fitting texts and mirroring it where the
 * language reads right to left. Connect comes after the builders and passes the finished pieces to
 * the UIController.
 */
#include "screens/ScreenBuilders.h"

#include <algorithm>
#include <vector>

#include "common/GameTexts.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasScaler.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/GridLayoutGroup.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/ModalOverlay.h"
#include "engine/RectMask2D.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "feedback/FeedbackBuilders.h"
#include "feedback/HapticButton.h"
#include "feedback/SoundButton.h"
#include "screens/GamePlayUI.h"
#include "screens/HomeScreen.h"
#include "screens/LevelButtonGrid.h"
#include "screens/LevelSelection.h"
#include "screens/LevelUnlocker.h"
#include "screens/SettingsPanel.h"
#include "screens/TopPanel.h"
#include "screens/UIExtentions.h"
#include "screens/UIController.h"

using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::Vec2;

namespace {

constexpr Color kBackground = Color::Hex(0x1B2A41);
constexpr Color kPanel = ScreenBuilders::kPanelColor;
constexpr Color kAccent = ScreenBuilders::kAccentColor;
constexpr Color kButton = ScreenBuilders::kButtonColor;

// The screens' texts in English; each is shown in the player's language (GameTexts).
constexpr const char* kPlayText = "PLAY";
constexpr const char* kNoAdsText = "No Ads";
constexpr const char* kSelectLevelText = "Select Level";
constexpr const char* kTapToPlayText = "Tap to play";

// Anchors are fractions of the parent with y growing upwards, so widgets held at the top move down
// by a negative y and those at the bottom move up by a positive one.
constexpr Vec2 kTopLeft{0, 1};
constexpr Vec2 kTopCentre{0.5f, 1};
constexpr Vec2 kTopRight{1, 1};
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kBottomCentre{0.5f, 0};

// The image keeps its default raycastTarget, so even a fully transparent background can catch
// presses and drags.
Image& AddBackground(GameObject& object, Color color) {
    Image& image = object.AddComponent<Image>();
    image.color = color;
    return image;
}

}  // namespace

GameObject& ScreenBuilders::MakeUI(const std::string& name, GameObject* parent) {
    GameObject& object = engine::Engine::current().CreateObject(name, parent);
    // The result is dropped on purpose: the call is there to give the object its RectTransform,
    // which the layout code works on.
    RectTransform::Of(object);
    return object;
}

// Makes the texts shrink to fit their rectangles, so that a longer translation stays inside its
// widget. It reads each text's rectangle and font size as they stand, so changes to either belong
// before this call. The flag true takes in inactive objects, which matters because the screens are
// still inactive here.
void ScreenBuilders::FitTexts(GameObject& root) {
    std::vector<Text*> texts;
    root.GetComponentsInChildren<Text>(texts, true);
    for (Text* text : texts) {
        RectTransform& rect = text->rectTransform();
        const GameObject* parent = text->gameObject().parent();
        // Recognises a label just as MakeButton leaves it: directly under a button, stretched to
        // all four edges with no insets. A label with its own insets, such as one beside a video
        // mark, fails the test and keeps them.
        const bool fillsButton = parent && parent->GetComponent<Button>() && rect.anchorMin == Vec2{0, 0} &&
                                 rect.anchorMax == Vec2{1, 1} && rect.offsetMin() == Vec2{0, 0} &&
                                 rect.offsetMax() == Vec2{0, 0};
        if (fillsButton) rect.Stretch(kLabelMargin, Vec2{-kLabelMargin.x, -kLabelMargin.y});
        // A text that already has best fit on keeps the limits its builder chose, as the level
        // title does with 36 to 72.
        if (text->resizeTextForBestFit) continue;
        text->horizontalOverflow = Text::HorizontalWrap::Wrap;
        text->verticalOverflow = Text::VerticalWrap::Truncate;
        text->resizeTextForBestFit = true;
        text->resizeTextMaxSize = text->fontSize;
        // The designed size is the upper limit, so texts only ever shrink. Taking the smaller
        // value keeps the lower limit from exceeding the upper one when a text is designed below
        // the readable size.
        text->resizeTextMinSize = std::min(text->fontSize, kReadableTextSize);
    }
}

// Turns a left-to-right tree into its mirror image by flipping each rectangle within its own
// parent, then the things a rectangle does not express: text alignment, grid order and the back
// arrow. It toggles rather than sets, so a second run over the same tree would undo the first.
// Sizes and vertical positions stay as they are.
void ScreenBuilders::MirrorForRightToLeft(GameObject& root) {
    auto flip = [](float x) { return 1 - x; };
    std::vector<RectTransform*> rects;
    root.GetComponentsInChildren<RectTransform>(rects, true);
    for (RectTransform* rect : rects) {
        // Saved because the next line overwrites it: the mirrored left anchor comes from the old
        // right one, and the other way round. A back button anchored at 0 with x 110 ends up
        // anchored at 1 with x -110.
        const float minX = rect->anchorMin.x;
        rect->anchorMin.x = flip(rect->anchorMax.x);
        rect->anchorMax.x = flip(minX);
        rect->pivot.x = flip(rect->pivot.x);
        rect->anchoredPosition.x = -rect->anchoredPosition.x;
    }
    std::vector<Text*> texts;
    root.GetComponentsInChildren<Text>(texts, true);
    for (Text* text : texts) {
        // Relies on the anchors being numbered in rows of three, left, centre, right. The
        // remainder is the column, and 2 minus it is the mirrored column: 3 becomes 5, 4 stays 4
        // and 5 becomes 3.
        const int at = static_cast<int>(text->alignment);
        text->alignment = static_cast<engine::TextAnchor>(at - at % 3 + (2 - at % 3));
    }
    std::vector<engine::GridLayoutGroup*> grids;
    root.GetComponentsInChildren<engine::GridLayoutGroup>(grids, true);
    for (engine::GridLayoutGroup* grid : grids) {
        using Corner = engine::GridLayoutGroup::Corner;
        // Changing sides at the same height reverses the order within a row and leaves the order
        // of the rows alone.
        switch (grid->startCorner) {
            case Corner::UpperLeft: grid->startCorner = Corner::UpperRight; break;
            case Corner::UpperRight: grid->startCorner = Corner::UpperLeft; break;
            case Corner::LowerLeft: grid->startCorner = Corner::LowerRight; break;
            case Corner::LowerRight: grid->startCorner = Corner::LowerLeft; break;
        }
        const int at = static_cast<int>(grid->childAlignment);
        grid->childAlignment = static_cast<engine::TextAnchor>(at - at % 3 + (2 - at % 3));
        // Lays the cells out again, since their positions follow from the corner and alignment
        // just changed, not from the flip of the rectangles above.
        grid->SetLayout();
    }
    std::vector<LevelButtonGrid*> levels;
    root.GetComponentsInChildren<LevelButtonGrid>(levels, true);
    for (LevelButtonGrid* grid : levels) {
        // This grid has a direction flag of its own, and its layout must be run again for the flag
        // to take effect.
        grid->rightToLeft = !grid->rightToLeft;
        grid->Layout();
    }
    std::vector<Image*> images;
    root.GetComponentsInChildren<Image>(images, true);
    // Finds the back arrow by its sprite's name and turns it to point the other way. Other icons
    // move with their buttons but keep their drawing unflipped.
    for (Image* image : images)
        if (image->sprite && image->sprite->name() == kBackIcon) image->transform().localScale.x *= -1;
}

// To be called once per screen, after its last widget: objects added later are neither fitted nor
// mirrored. The direction is read at this moment, so a tree already built does not follow a later
// change of language.
void ScreenBuilders::FinishScreen(GameObject& root) {
    FitTexts(root);
    if (GameTexts::rightToLeft()) MirrorForRightToLeft(root);
}

GameObject& ScreenBuilders::MakeScreenRoot(const std::string& name, GameObject* canvas) {
    GameObject& root = engine::Engine::current().CreateObject(name, canvas);
    // Built inactive: screens are opened by the controller, and their notifications wait until then.
    root.SetActive(false);
    RectTransform::Of(root).Stretch();
    return root;
}

// Overflow is a starting value that FitTexts replaces with wrapping, unless best fit is already
// on. Presses pass through the text to whatever lies behind it, such as the face of a button.
Text& ScreenBuilders::MakeText(const std::string& name, GameObject* parent, const std::string& text, int fontSize,
                               Color color) {
    GameObject& object = MakeUI(name, parent);
    Text& label = object.AddComponent<Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = engine::TextAnchor::MiddleCenter;
    label.horizontalOverflow = Text::HorizontalWrap::Overflow;
    label.raycastTarget = false;
    return label;
}

GameObject& ScreenBuilders::MakeDimmedScreen(const std::string& name, GameObject* canvas, float dim) {
    GameObject& root = MakeScreenRoot(name, canvas);
    root.AddComponent<Image>().color = kDimColor.WithAlpha(dim);
    return root;
}

engine::SpritePtr ScreenBuilders::RoundedPanelSprite() {
    return engine::Sprite::Create("panel_rounded", {256, 256}, 100, {0.5f, 0.5f}, {48, 48, 48, 48});
}

// The name comes from UIExtentions' own constant, so that both sides agree on what the panel child
// is called. Sliced drawing lets one sprite serve panels of different sizes without stretching its
// rounded corners.
GameObject& ScreenBuilders::MakePanel(GameObject& root, Vec2 size, const engine::SpritePtr& sprite) {
    GameObject& panel = MakeUI(UIExtentions::kPanelName, &root);
    RectTransform::Of(panel).Place(kCentre, kCentre, {0, 0}, size);
    Image& face = panel.AddComponent<Image>();
    face.sprite = sprite;
    face.type = Image::Type::Sliced;
    face.color = kPanel;
    return panel;
}

// The position is that of the button's centre, measured from the anchor. No listener is bound
// here; callers add their own to onClick.
Button& ScreenBuilders::MakeButton(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 position,
                                   Vec2 size, const std::string& label, Color face) {
    GameObject& object = MakeUI(name, parent);
    RectTransform::Of(object).Place(anchor, kCentre, position, size);
    // The white rounded face, tinted by the button's colour, as the panels and level tiles are rounded.
    Image& background = AddBackground(object, face);
    background.sprite = engine::Sprite::Create("button_rounded", {256, 256}, 100, {0.5f, 0.5f}, {40, 40, 40, 40});
    background.type = Image::Type::Sliced;
    Button& button = object.AddComponent<Button>();
    // The child's name is relied on elsewhere: MakeButtonIcon looks for "Text" to hide the label,
    // and other builders look for it to resize or move it. The font size is 0.4 of the height, so
    // a button 190 high starts at 76. It has to be added after the face to draw over it.
    Text& text = MakeText("Text", &object, label, static_cast<int>(size.y * 0.4f), Color::White());
    text.rectTransform().Stretch();
    return button;
}

// Puts a picture in place of the label. The label is made transparent, not removed, so the button
// still has its text child; a button without one simply gets the icon.
Image& ScreenBuilders::MakeButtonIcon(Button& button, const std::string& sprite) {
    GameObject& object = button.gameObject();
    if (GameObject* label = object.Find("Text"))
        if (Text* text = label->GetComponent<Text>()) text->color = text->color.WithAlpha(0);
    // sizeDelta is the real height only when the anchors coincide, as they do after MakeButton. A
    // button 140 high gets an icon 77 on each side.
    const float side = RectTransform::Of(object).sizeDelta.y * 0.55f;
    GameObject& iconObject = MakeUI("Icon", &object);
    RectTransform::Of(iconObject).Place(kCentre, kCentre, {0, 0}, {side, side});
    Image& icon = iconObject.AddComponent<Image>();
    icon.sprite = engine::Sprite::Create(sprite, {side, side});
    icon.preserveAspect = true;
    // Presses go through to the button.
    icon.raycastTarget = false;
    return icon;
}

ScreenBuilders::UICanvasParts ScreenBuilders::BuildUICanvas(GameObject* parent) {
    UICanvasParts parts;
    GameObject& root = MakeUI("UICanvas", parent);
    parts.root = &root;
    parts.canvas = &root.AddComponent<engine::Canvas>();
    parts.scaler = &root.AddComponent<engine::CanvasScaler>();
    parts.scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    parts.scaler->referenceResolution = kReferenceResolution;
    parts.scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
    // Weighs width and height equally when the screen's shape differs from the reference
    // resolution.
    parts.scaler->matchWidthOrHeight = 0.5f;

    // Its own canvas sorted above the screens: opening a screen moves it to the last place among the
    // canvas's children, and the black must still cover it.
    GameObject& fade = MakeUI("FadeImage", &root);
    RectTransform::Of(fade).Stretch();
    engine::Canvas& fadeCanvas = fade.AddComponent<engine::Canvas>();
    fadeCanvas.overrideSorting = true;
    fadeCanvas.sortingOrder = 100;
    parts.fadeImage = &AddBackground(fade, Color::Black().WithAlpha(0));
    // Off as well as transparent: an active full-screen image would take presses even at zero
    // alpha. A fade therefore has to switch the object on before its alpha can be seen.
    fade.SetActive(false);

    // Placed beside the canvas under the same parent, not inside it.
    GameObject& events = engine::Engine::current().CreateObject("EventSystem", parent);
    parts.eventSystemObject = &events;
    parts.eventSystem = &events.AddComponent<engine::EventSystem>();
    return parts;
}

ScreenBuilders::HomeScreenParts ScreenBuilders::BuildHomeScreen(GameObject* canvas) {
    HomeScreenParts parts;
    GameObject& root = MakeScreenRoot("HomeScreen", canvas);
    parts.root = &root;
    AddBackground(root, kBackground);
    parts.screen = &root.AddComponent<HomeScreen>();
    // The listeners copy this plain pointer, since parts is a local that does not outlast the
    // builder. The component sits on the root of the same tree as the buttons.
    HomeScreen* home = parts.screen;

    parts.txtTitle = &MakeText("TxtTitle", &root, "Gyrelance", 150, kAccent);
    parts.txtTitle->rectTransform().Place(kTopCentre, kCentre, {0, -460}, {1000, 220});

    parts.btnPlay = &MakeButton("BtnPlay", &root, kCentre, {0, -120}, {560, 190}, GameTexts::Get(kPlayText), kAccent);
    parts.btnPlay->onClick.AddPersistentListener([home] { home->OnPlayButtonPressed(); });
    parts.btnInfo = &MakeButton("BtnInfo", &root, kTopLeft, {110, -110}, {140, 140}, "i", kButton);
    MakeButtonIcon(*parts.btnInfo, "icon_info");
    parts.btnInfo->onClick.AddPersistentListener([home] { home->OnInfoButtonPressed(); });

    // The toggles and the remove-ads button in a row that stays centred on what it shows: once ads are removed
    // the two toggles close up in the middle instead of leaving a hole on the right.
    // Wider than high, so that the remove-ads label (and the link row's above) holds a word of every language.
    GameObject& row = MakeUI("ToggleRow", &root);
    // Exactly three cells and the two gaps between them, so the full row has no slack and two
    // remaining cells are centred by the alignment below.
    RectTransform::Of(row).Place(kBottomCentre, kCentre, {0, 260}, {3 * kHomeRowCell.x + 2 * kHomeRowGap, kHomeRowCell.y});
    auto& rowLayout = row.AddComponent<engine::GridLayoutGroup>();
    rowLayout.cellSize = kHomeRowCell;
    rowLayout.spacing = {kHomeRowGap, 0};
    rowLayout.childAlignment = engine::TextAnchor::MiddleCenter;
    rowLayout.constraint = engine::GridLayoutGroup::Constraint::FixedRowCount;
    rowLayout.constraintCount = 1;
    // Distance between the centres of neighbouring cells. The buttons start one such step left of
    // the middle, in the middle and one step right, the same order in which the grid takes them as
    // children.
    const float column = kHomeRowCell.x + kHomeRowGap;
    parts.btnSound = &MakeButton("BtnSound", &row, kBottomCentre, {-column, 0}, kHomeRowCell, "", kButton);
    parts.btnHaptic = &MakeButton("BtnHaptic", &row, kBottomCentre, {0, 0}, kHomeRowCell, "", kButton);
    parts.btnRemoveAds =
            &MakeButton("BtnRemoveAds", &row, kBottomCentre, {column, 0}, kHomeRowCell, GameTexts::Get(kNoAdsText), kButton);
    rowLayout.SetLayout();
    // A small button: its label takes the size of the link buttons' beside it, so that it fits.
    if (GameObject* label = parts.btnRemoveAds->gameObject().Find("Text")) label->GetComponent<Text>()->fontSize = 44;

    // Debug panel: a bare corner button toggles it (in development builds only).
    GameObject& unlocker = MakeUI("LevelUnlocker", &root);
    RectTransform::Of(unlocker).Stretch();
    parts.levelUnlocker = &unlocker.AddComponent<LevelUnlocker>();
    LevelUnlocker* debug = parts.levelUnlocker;
    // The face is transparent rather than left out, so the corner can still be pressed though
    // nothing is drawn there.
    parts.btnUnlockToggle =
        &MakeButton("BtnUnlockToggle", &unlocker, kTopRight, {-70, -70}, {140, 140}, "", Color::Clear());
    parts.btnUnlockToggle->onClick.AddPersistentListener([debug] { debug->ToggleUnlockPanel(); });

    GameObject& panel = MakeUI("UnlockLevelPanel", &unlocker);
    RectTransform::Of(panel).Place(kTopCentre, kCentre, {0, -760}, {900, 300});
    AddBackground(panel, kPanel);
    GameObject& field = MakeUI("InputLevels", &panel);
    RectTransform::Of(field).Place({0.5f, 0.5f}, kCentre, {-170, 0}, {480, 140});
    AddBackground(field, Color::White());
    parts.inputLevels = &field.AddComponent<engine::InputField>();
    parts.inputLevels->contentType = engine::InputField::ContentType::IntegerNumber;
    // The input field shows what is typed through this text, black on the white background given
    // to the field. It starts empty and is not a button label, so FitTexts leaves its rectangle
    // alone.
    Text& typed = MakeText("Text", &field, "", 64, Color::Black());
    typed.rectTransform().Stretch();
    parts.inputLevels->textComponent = &typed;
    parts.btnUnlockLevels =
        &MakeButton("BtnUnlockLevels", &panel, kCentre, {270, 0}, {260, 140}, "Unlock", kAccent);
    parts.btnUnlockLevels->onClick.AddPersistentListener([debug] { debug->OnUnlockLevelButtonPressed(); });
    // Starts closed; the corner button stays outside this panel so that it can open it again.
    panel.SetActive(false);
    debug->unlockLevelPanel = &panel;
    debug->input_Levels = parts.inputLevels;
    FinishScreen(root);
    return parts;
}

ScreenBuilders::LevelButtonLook ScreenBuilders::LevelButtonLook::Default() {
    LevelButtonLook look;
    look.lockSprite = engine::Sprite::Create("level_locked", {180, 180});
    look.unlockSprite = engine::Sprite::Create("level_completed", {180, 180});
    look.currentSprite = engine::Sprite::Create("level_current", {180, 180});
    return look;
}

// Makes one tile in its locked look, with the label hidden. The level is carried in the object's
// name, prefix plus number, and the press handler receives the object itself. Selection is held as
// a plain pointer, so it has to live as long as the tile.
GameObject* ScreenBuilders::BuildLevelButton(GameObject* container, int level, LevelSelection* selection,
                                             const LevelButtonLook& look, bool active) {
    GameObject& object =
        engine::Engine::current().CreateObject(LevelSelection::kButtonPrefix + std::to_string(level), container);
    // Off before its first component, so that none of them is woken and enabled only to be switched off.
    if (!active) object.SetActive(false);
    // The tile is symmetric about its centre, as are its label's insets, so copies made from the
    // template later look right without going through MirrorForRightToLeft. The grid decides where
    // a tile stands.
    RectTransform::Of(object).Place(kTopCentre, kCentre, {0, 0}, {180, 180});
    Image& face = object.AddComponent<Image>();
    face.sprite = look.lockSprite;
    Button& button = object.AddComponent<Button>();
    // Locked until the screen says otherwise; it only ever switches interactability on.
    button.interactable = false;
    GameObject* self = &object;
    button.onClick.AddPersistentListener([selection, self] { selection->OnLevelSelected(self); });
    Text& label = MakeText("Text", &object, GameTexts::Number(level), 72, Color::White());
    // Inside the tile's face and clear of its corner badge: numbers of three digits and more take a smaller size.
    label.rectTransform().Stretch({28, 0}, {-28, 0});
    label.resizeTextForBestFit = true;
    label.resizeTextMinSize = 36;
    label.resizeTextMaxSize = 72;
    label.gameObject().SetActive(false);
    return &object;
}

// Makes the template for tiles beyond those built with the screen. The lambda copies look, so it
// can run after the caller's look is gone, but selection is only pointed at and must still exist
// whenever a copy is made.
std::shared_ptr<engine::Template> ScreenBuilders::LevelButtonTemplate(LevelSelection* selection,
                                                                      const LevelButtonLook& look) {
    auto made = std::make_shared<engine::Template>();
    made->name = "LevelButton";
    made->build = [selection, look](GameObject* parent) {
        // Copies are switched on by the screen once named and labelled.
        GameObject* button = BuildLevelButton(parent, 0, selection, look, false);
        button->SetName("LevelButton");
        return button;
    };
    return made;
}

// Builds a fixed header with a scrolling list below it. The nesting is scroll area, then masked
// viewport, then content with the tiles, so that tiles scrolled out of the area are clipped. With
// sceneButtons at 0 the list starts empty, and further tiles come from the template.
ScreenBuilders::LevelSelectParts ScreenBuilders::BuildLevelSelectScreen(GameObject* canvas, int sceneButtons,
                                                                        const LevelButtonLook& look) {
    LevelSelectParts parts;
    GameObject& root = MakeScreenRoot("LevelSelectScreen", canvas);
    parts.root = &root;
    AddBackground(root, kBackground);
    parts.screen = &root.AddComponent<LevelSelection>();
    LevelSelection* selection = parts.screen;

    GameObject& header = MakeUI("Header", &root);
    RectTransform& headerRect = RectTransform::Of(header);
    headerRect.anchorMin = {0, 1};
    headerRect.anchorMax = {1, 1};
    headerRect.pivot = {0.5f, 1};
    headerRect.anchoredPosition = {0, 0};
    // With the anchors at both sides, a width of 0 here means as wide as the parent; the height is
    // absolute.
    headerRect.sizeDelta = {0, kHeaderHeight};
    AddBackground(header, kPanel);
    Text& title = MakeText("TxtTitle", &header, GameTexts::Get(kSelectLevelText), 90, Color::White());
    title.rectTransform().Stretch();
    parts.btnBack = &MakeButton("BtnBack", &header, {0, 0.5f}, {110, 0}, {150, 150}, "<", kButton);
    MakeButtonIcon(*parts.btnBack, kBackIcon);
    parts.btnBack->onClick.AddPersistentListener([selection] { selection->OnBackButtonPressed(); });

    GameObject& scrollObject = MakeUI("LevelScroll", &root);
    // The upper inset equals the header's height, so the list begins right below it on any screen.
    RectTransform::Of(scrollObject).Stretch({0, 0}, {0, -kHeaderHeight});
    // Catches drags that start between the buttons.
    AddBackground(scrollObject, Color::Clear());
    parts.scroll = &scrollObject.AddComponent<engine::ScrollRect>();
    parts.scroll->horizontal = false;
    parts.scroll->vertical = true;
    // A wheel's notch moves the list by a row.
    parts.scroll->scrollSensitivity = LevelSelection::kRowPitch;
    // Off until the opening routine has placed the content.
    parts.scroll->SetEnabled(false);

    GameObject& viewport = MakeUI("Viewport", &scrollObject);
    parts.viewport = &RectTransform::Of(viewport);
    parts.viewport->Stretch();
    viewport.AddComponent<engine::RectMask2D>();

    GameObject& content = MakeUI("Content", &viewport);
    parts.content = &RectTransform::Of(content);
    // Hung from the viewport's top edge with the pivot there too, so that added height extends the
    // content downwards and level 1 stays at the top.
    parts.content->anchorMin = {0, 1};
    parts.content->anchorMax = {1, 1};
    parts.content->pivot = {0.5f, 1};
    parts.content->anchoredPosition = {0, 0};
    parts.content->sizeDelta = {0, 0};
    parts.grid = &content.AddComponent<LevelButtonGrid>();

    parts.scroll->viewport = parts.viewport;
    parts.scroll->content = parts.content;

    // Levels count from 1 and the last is included: a sceneButtons of 3 makes tiles 1, 2 and 3.
    // The grid is laid out after the loop, once all of them exist.
    for (int level = 1; level <= sceneButtons; ++level) BuildLevelButton(&content, level, selection, look);
    parts.grid->Layout();

    // The template and the tiles above share one look, and selection gets the same sprites below,
    // so a tile has the same pictures whichever way it was made.
    selection->levelButtonTemplate = LevelButtonTemplate(selection, look);
    selection->levelButtonContainer = &content.transform();
    selection->levelScroll = parts.scroll;
    selection->levelScrollContent = parts.content;
    selection->levelLockSprite = look.lockSprite;
    selection->levelUnlockSprite = look.unlockSprite;
    selection->currentLevelSprite = look.currentSprite;
    FinishScreen(root);
    return parts;
}

ScreenBuilders::GamePlayHudParts ScreenBuilders::BuildGamePlayHud(GameObject* canvas) {
    GamePlayHudParts parts;
    // The gameplay test of the controller compares the top of the stack with this name.
    GameObject& root = MakeScreenRoot("GamePlay", canvas);
    parts.root = &root;
    parts.gamePlayUI = &root.AddComponent<GamePlayUI>();

    GameObject& top = MakeUI("TopPanel", &root);
    RectTransform& topRect = RectTransform::Of(top);
    topRect.anchorMin = {0, 1};
    topRect.anchorMax = {1, 1};
    topRect.pivot = {0.5f, 1};
    topRect.anchoredPosition = {0, 0};
    // A bar 200 high across the full width; the level title further down uses the same 200 for its
    // own height.
    topRect.sizeDelta = {0, 200};
    parts.topPanel = &top.AddComponent<TopPanel>();
    TopPanel* panel = parts.topPanel;
    parts.btnBack = &MakeButton("BtnBack", &top, {0, 0.5f}, {110, 0}, {150, 150}, "<", kButton);
    MakeButtonIcon(*parts.btnBack, kBackIcon);
    parts.btnBack->onClick.AddPersistentListener([panel] { panel->OnBackButtonPressed(); });
    parts.btnSettings = &MakeButton("BtnSettings", &top, {1, 0.5f}, {-110, 0}, {150, 150}, "=", kButton);
    parts.btnSettings->onClick.AddPersistentListener([panel] { panel->OnSettingsButtonPressed(); });
    // The settings button covers 35 to 185 from the right edge and this one 215 to 365, which
    // leaves 30 between them. Its presses are not bound here; the button reaches the controller
    // through Connect.
    parts.btnShop = &MakeButton("BtnShop", &top, {1, 0.5f}, {-290, 0}, {150, 150}, "$", kAccent);
    MakeButtonIcon(*parts.btnSettings, "icon_settings");
    MakeButtonIcon(*parts.btnShop, "icon_shop");
    parts.shopButtonCanvas = &parts.btnShop->gameObject().AddComponent<engine::Canvas>();
    panel->ShopButtonCanvas = parts.shopButtonCanvas;
    panel->btnSettings = &parts.btnSettings->gameObject();
    panel->btnBack = &parts.btnBack->gameObject();

    // In the top bar, after the back button, as a header: arrows standing at the top of the disc reach up to
    // the bar, and would cross a title below it. Long numbers and narrow screens take a smaller size.
    parts.txtCurrentLevel = &MakeText("TxtCurrentLevel", &root, GameTexts::Format(GamePlayUI::kLevelText, 1), 72, Color::White());
    parts.txtCurrentLevel->alignment = engine::TextAnchor::MiddleLeft;
    RectTransform& levelRect = parts.txtCurrentLevel->rectTransform();
    levelRect.anchorMin = {0, 1};
    levelRect.anchorMax = {1, 1};
    levelRect.pivot = {0.5f, 1};
    // From 20 right of the back button to 20 left of the shop button.
    levelRect.SetOffsetMin({205, -200});
    // The shop button begins 365 from the right edge, and 20 more gives 385. Moving or resizing
    // either button means working these insets out again.
    levelRect.SetOffsetMax({-385, 0});
    parts.txtCurrentLevel->resizeTextForBestFit = true;
    parts.txtCurrentLevel->resizeTextMinSize = 36;
    parts.txtCurrentLevel->resizeTextMaxSize = 72;
    parts.gamePlayUI->txtCurrentLevel = parts.txtCurrentLevel;

    parts.txtTapToPlay = &MakeText("TxtTapToPlay", &root, GameTexts::Get(kTapToPlayText), 64, Color::White().WithAlpha(0.85f));
    // Below the bow, at a height in proportion to the screen's, as the world's view scales with it: clear of
    // the bow above and of the waiting arrow's head below on every screen shape.
    parts.txtTapToPlay->rectTransform().Place({0.5f, 0.14f}, kCentre, {0, 0}, {900, 110});

    // Built last so that it lies over its siblings, and before FinishScreen, which covers the
    // panel as part of this tree. BuildSettingsPanel must not call FinishScreen itself, or a
    // right-to-left panel would be mirrored twice and end up the wrong way round.
    BuildSettingsPanel(parts);
    panel->settingsPanel = parts.settingsPanel;
    FinishScreen(root);
    return parts;
}

// Adds the panel under parts.root, which must already be set, and records its widgets in parts.
// Like a screen root it starts inactive.
void ScreenBuilders::BuildSettingsPanel(GamePlayHudParts& parts) {
    // Over everything of the gameplay screen, the top bar included; its dimmer takes the presses meant for
    // what lies beneath.
    GameObject& root = MakeDimmedScreen("SettingsPanel", parts.root, kSettingsDim);
    root.AddComponent<engine::ModalOverlay>();
    SettingsPanel* settings = &root.AddComponent<SettingsPanel>();
    parts.settingsPanel = settings;
    GameObject& body = MakePanel(root, {820, 880});
    settings->panel = &body;

    Text& title = MakeText("TxtTitle", &body, GameTexts::Get(SettingsPanel::kTitle), 90, kAccent);
    // The rows stand at centre heights 315, 120, -90 and -315 in a body reaching 440 each way. The
    // resume button's lower edge is at -390, which leaves 50 below it.
    title.rectTransform().Place(kCentre, kCentre, {0, 315}, {700, 130});

    // A switch and its name per row; the switch's face shows the setting, as the home screen's do.
    auto row = [&body](const char* name, const char* label, float y) -> Button& {
        Button& button = MakeButton(name, &body, kCentre, {-200, y}, {170, 170}, "", kButton);
        Text& text = MakeText(std::string(name) + "Label", &body, GameTexts::Get(label), 72, Color::White());
        text.alignment = engine::TextAnchor::MiddleLeft;
        text.rectTransform().Place(kCentre, kCentre, {110, y}, {420, 130});
        // Longer names in some languages take a smaller size.
        text.resizeTextForBestFit = true;
        text.resizeTextMinSize = 40;
        text.resizeTextMaxSize = 72;
        return button;
    };
    parts.btnSettingsSound = &row("BtnSettingsSound", SettingsPanel::kSoundLabel, 120);
    parts.btnSettingsHaptic = &row("BtnSettingsHaptic", SettingsPanel::kHapticsLabel, -90);
    // The faces only: a press here is the panel's, which answers while the level (and the input gate) waits.
    FeedbackBuilders::AttachSoundButton(*parts.btnSettingsSound).btnSound = nullptr;
    FeedbackBuilders::AttachHapticButton(*parts.btnSettingsHaptic).btnHaptic = nullptr;
    parts.btnSettingsSound->onClick.AddPersistentListener([settings] { settings->OnSoundPressed(); });
    parts.btnSettingsHaptic->onClick.AddPersistentListener([settings] { settings->OnHapticPressed(); });

    parts.btnSettingsResume =
        &MakeButton("BtnSettingsResume", &body, kCentre, {0, -315}, {560, 150}, GameTexts::Get(SettingsPanel::kResumeLabel), kAccent);
    parts.btnSettingsResume->onClick.AddPersistentListener([settings] { settings->OnResumePressed(); });
    // SettingsPanel receives the same buttons as parts, so it can reach them without searching the
    // tree.
    settings->btnSound = parts.btnSettingsSound;
    settings->btnHaptic = parts.btnSettingsHaptic;
    settings->btnResume = parts.btnSettingsResume;
}

// Wraps a builder so that each use of the template can make a new tree under a given parent. The
// builder returns the root and must not rely on locals of its caller, as it runs later.
std::shared_ptr<engine::Template> ScreenBuilders::ScreenTemplate(std::string name,
                                                                 std::function<GameObject*(GameObject*)> build) {
    auto made = std::make_shared<engine::Template>();
    made->name = std::move(name);
    made->build = std::move(build);
    return made;
}

// Only copies pointers, so the four parts must come from finished builders and their trees must
// outlive the controller's use of them. The kinds differ: home and gameplay are passed as
// components, level select as its root object.
void ScreenBuilders::Connect(UIController& controller, const UICanvasParts& canvas, const HomeScreenParts& home,
                             const LevelSelectParts& levelSelect, const GamePlayHudParts& hud) {
    controller.UICanvas = canvas.canvas;
    controller.fadeImage = canvas.fadeImage;
    controller.homeScreen = home.screen;
    controller.btnRemoveAds = home.btnRemoveAds;
    controller.btnShop = hud.btnShop;
    controller.levelSelectionScreen = levelSelect.root;
    controller.gameScreen = hud.gamePlayUI;
}
