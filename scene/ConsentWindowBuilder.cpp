/*
 * Builds the consent window's object tree in code and hands its texts, buttons and blocks to the
 * GDPRWindowController on the root. Build makes the root and its canvas first, then the backdrop
 * and the panel, then the panel's parts roughly from top to bottom. The labels start empty and no
 * press handler is attached here: the controller gets the pointers to work with. Template wraps
 * Build as a recipe, and RegisterTemplate files that recipe with the engine's resources.
 */
#include "scene/ConsentWindowBuilder.h"

#include "consent/GDPRWindowController.h"
#include "consent/HindiBlockController.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasScaler.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/ModalOverlay.h"
#include "engine/RectMask2D.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/ScrollRect.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "feedback/CanvasScaleHandler.h"
#include "screens/ScreenBuilders.h"

using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::Vec2;

namespace {

// Anchors and pivots are fractions of a rectangle with y growing upwards, so places measured from
// the top carry a negative y.
constexpr Vec2 kTop{0.5f, 1};
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kPanelSize{960, 1600};
// Leaves a margin of 50 on each side of the 960 wide panel.
constexpr float kTextWidth = 860;
constexpr Color kLinkColor = ScreenBuilders::kButtonColor;
constexpr Color kAcceptColor = ScreenBuilders::kAccentColor;

// The text is drawn at size where it fits and shrinks down to minSize where it does not.
Text& Label(const char* name, GameObject& parent, int size, int minSize) {
    Text& text = ScreenBuilders::MakeText(name, &parent, "", size, Color::White());
    text.resizeTextForBestFit = true;
    text.resizeTextMinSize = minSize;
    text.resizeTextMaxSize = size;
    return text;
}

// Gives nullptr when the button has no child called "Text". The callers below use the result
// untested, so they rely on MakeButton creating that child with a Text component.
Text* LabelOf(Button& button) {
    GameObject* label = button.gameObject().Find("Text");
    return label ? label->GetComponent<Text>() : nullptr;
}

// The paired buttons sit at x -225 and 225: 450 apart and 420 wide, which leaves a gap of 30
// between them.
Button& LinkButton(const char* name, GameObject& panel, float x, float y) {
    Button& button = ScreenBuilders::MakeButton(name, &panel, kTop, {x, y}, {420, 150}, "", kLinkColor);
    Text* label = LabelOf(button);
    // The insets leave the label 384 by 130 inside the 420 by 150 button.
    label->rectTransform().Stretch({18, 10}, {-18, -10});
    // Lines are the label's own (long ones are broken at a space): a word is shrunk, never split.
    label->horizontalOverflow = Text::HorizontalWrap::Overflow;
    label->resizeTextForBestFit = true;
    label->resizeTextMinSize = 24;
    label->resizeTextMaxSize = 52;
    label->fontSize = 52;
    return button;
}

// One of the Hindi description's two blocks. The short one sets the name and the words after it side by
// side; the long one gives the name its own line.
GameObject& HindiBlock(const char* name, GameObject& parent, bool longName, Text*& nameView, Text*& phrase, Text*& body) {
    // The three text pointers are references, so the caller's own fields are filled while the
    // block is built.
    GameObject& block = ScreenBuilders::MakeUI(name, &parent);
    RectTransform::Of(block).Stretch();
    if (longName) {
        nameView = &Label("CompanyName", block, 52, 24);
        nameView->rectTransform().Place(kTop, kTop, {0, 0}, {kTextWidth, 80});
        phrase = &Label("Phrase", block, 44, 24);
        phrase->rectTransform().Place(kTop, kTop, {0, -80}, {kTextWidth, 70});
    } else {
        nameView = &Label("CompanyName", block, 48, 24);
        // The name's right edge is pinned 20 left of the centre and the phrase's left edge 10 left
        // of it, so the name spans -420 to -20 and the phrase -10 to 430. With the name aligned
        // right and the phrase left, the two stay 10 apart however short they are.
        nameView->rectTransform().Place(kTop, {1, 1}, {-20, 0}, {400, 80});
        nameView->alignment = engine::TextAnchor::MiddleRight;
        phrase = &Label("Phrase", block, 44, 24);
        phrase->rectTransform().Place(kTop, {0, 1}, {-10, 0}, {440, 80});
        phrase->alignment = engine::TextAnchor::MiddleLeft;
    }
    body = &Label("Body", block, 44, 24);
    body->horizontalOverflow = Text::HorizontalWrap::Wrap;
    body->alignment = engine::TextAnchor::UpperCenter;
    // The body starts 20 below what stands above it: the long form uses 80 for the name and 70 for
    // the phrase, hence 170; the short form has one row of 80, hence 100.
    body->rectTransform().Stretch({0, 0}, {0, longName ? -170.0f : -100.0f});
    return block;
}

}  // namespace

GameObject* ConsentWindowBuilder::Build(GameObject* parent) {
    GameObject& root = ScreenBuilders::MakeUI(kWindowName, parent);
    RectTransform::Of(root).Stretch();
    engine::Canvas& canvas = root.AddComponent<engine::Canvas>();
    // Under a parent the canvas is nested and has to override the sorting it would inherit;
    // without one there is nothing to override.
    canvas.overrideSorting = parent != nullptr;
    canvas.sortingOrder = kSortingOrder;
    engine::CanvasScaler& scaler = root.AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = ScreenBuilders::kReferenceResolution;
    scaler.screenMatchMode = engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
    // Width and height count equally when the layout is scaled to the screen.
    scaler.matchWidthOrHeight = 0.5f;
    // Laid out as the game's own canvas is, so that the whole panel fits a tablet's shape too.
    root.AddComponent<CanvasScaleHandler>();
    GDPRWindowController& window = root.AddComponent<GDPRWindowController>();
    // Asking for consent, its only way out is the accept button: the back key goes to the window, which does
    // nothing with it (the window from the settings closes with it), and no touch on it reaches play.
    root.AddComponent<engine::ModalOverlay>();

    // The game stays out of reach while the window is open: the backdrop takes every press.
    GameObject& backdrop = ScreenBuilders::MakeUI("Backdrop", &root);
    RectTransform::Of(backdrop).Stretch();
    backdrop.AddComponent<Image>().color = ScreenBuilders::kDimColor.WithAlpha(0.92f);
    GameObject& panel = ScreenBuilders::MakePanel(root, kPanelSize);

    GameObject& logo = ScreenBuilders::MakeUI("CompanyLogo", &panel);
    // The logos are placed by their centres: this one covers x -430 to 0 and the brand logo 0 to
    // 430, so together they fill the text width.
    RectTransform::Of(logo).Place(kTop, kCentre, {-215, -120}, {430, 150});
    window.logoImage = &logo.AddComponent<Image>();
    // A logo is decoration and must not take part in press detection.
    window.logoImage->raycastTarget = false;
    GameObject& brand = ScreenBuilders::MakeUI("BrandLogo", &panel);
    RectTransform::Of(brand).Place(kTop, kCentre, {215, -120}, {430, 150});
    window.brandImage = &brand.AddComponent<Image>();
    window.brandImage->raycastTarget = false;

    window._headerTextView = &Label("HeaderText", panel, 72, 32);
    window._headerTextView->rectTransform().Place(kTop, kCentre, {0, -290}, {kTextWidth, 130});
    window._headerTextView->color = ScreenBuilders::kAccentColor;

    // The description scrolls when it is longer than its view.
    GameObject& view = ScreenBuilders::MakeUI("DescriptionView", &panel);
    RectTransform::Of(view).Place(kTop, kTop, {0, -380}, {kTextWidth, 720});
    view.AddComponent<Image>().color = Color::Clear();  // catches drags between the lines
    view.AddComponent<engine::RectMask2D>();
    engine::ScrollRect& scroll = view.AddComponent<engine::ScrollRect>();
    scroll.horizontal = false;
    scroll.vertical = true;
    scroll.movementType = engine::ScrollRect::MovementType::Clamped;
    GameObject& content = ScreenBuilders::MakeUI("DescriptionContent", &view);
    RectTransform& contentRect = RectTransform::Of(content);
    // The content follows the view's width and hangs from its top edge, so added height grows
    // downwards and the first line stays in place. It starts at 720, the view's own height, which
    // leaves nothing to scroll until the content is made taller.
    contentRect.anchorMin = {0, 1};
    contentRect.anchorMax = {1, 1};
    contentRect.pivot = {0.5f, 1};
    contentRect.anchoredPosition = {0, 0};
    contentRect.sizeDelta = {0, 720};
    scroll.viewport = &RectTransform::Of(view);
    scroll.content = &contentRect;
    Text& description = ScreenBuilders::MakeText("DescriptionText", &content, "", 44, Color::White());
    description.rectTransform().Stretch();
    description.horizontalOverflow = Text::HorizontalWrap::Wrap;
    // Text longer than the content's current height is still drawn, not cut off; the mask on the
    // view does the clipping.
    description.verticalOverflow = Text::VerticalWrap::Overflow;
    description.alignment = engine::TextAnchor::UpperCenter;
    description.lineSpacing = 1.1f;
    window._gdprTextView = &description;
    // The controller gets both rectangles, so it can compare the content's height with the view's.
    window.descriptionViewport = &RectTransform::Of(view);
    window.descriptionContent = &contentRect;

    GameObject& hindi = ScreenBuilders::MakeUI("HindiBlock", &panel);
    // The same place and size as DescriptionView: the Hindi blocks stand in for the scrolling
    // description and do not share the panel with it.
    RectTransform::Of(hindi).Place(kTop, kTop, {0, -380}, {kTextWidth, 720});
    HindiBlockController& blocks = hindi.AddComponent<HindiBlockController>();
    // The block's texts land directly in the controller's short fields, and those of the next call
    // in its long ones.
    blocks.shortCompanyNameBlock = &HindiBlock("ShortCompanyNameBlock", hindi, false, blocks.shortCompanyNameTextView,
                                               blocks.shortPhraseTextView, blocks.shortBodyTextView);
    blocks.longCompanyNameBlock = &HindiBlock("LongCompanyNameBlock", hindi, true, blocks.longCompanyNameTextView,
                                              blocks.longPhraseTextView, blocks.longBodyTextView);
    // Starts inactive, as it would otherwise lie over the ordinary description.
    hindi.SetActive(false);
    window.hindiBlockController = &blocks;

    window._termsButton = &LinkButton("TermsButton", panel, -225, -1220);
    window._termsTextView = LabelOf(*window._termsButton);
    window._privacyButton = &LinkButton("PrivacyButton", panel, 225, -1220);
    window._privacyTextView = LabelOf(*window._privacyButton);

    window._acceptButton =
        &ScreenBuilders::MakeButton("AcceptButton", &panel, kTop, {0, -1440}, {700, 180}, "", kAcceptColor);
    window._acceptTextView = LabelOf(*window._acceptButton);
    // The insets leave 652 by 156 for the label inside the 700 by 180 button.
    window._acceptTextView->rectTransform().Stretch({24, 12}, {-24, -12});
    window._acceptTextView->resizeTextForBestFit = true;
    window._acceptTextView->resizeTextMinSize = 32;
    window._acceptTextView->resizeTextMaxSize = 72;
    // Its lines are its own, as the link buttons' are: right-to-left labels come in display order.
    window._acceptTextView->horizontalOverflow = Text::HorizontalWrap::Overflow;

    // Opened from the settings, a second button shares the accept button's row: withdraw, or close.
    window._withdrawButton = &LinkButton("WithdrawButton", panel, -225, -1440);
    // LinkButton makes its buttons 150 high; this one has to match the accept button beside it.
    RectTransform::Of(window._withdrawButton->gameObject()).sizeDelta.y = 180;
    window._withdrawTextView = LabelOf(*window._withdrawButton);
    // At its built width of 700 the accept button reaches into this button's place, so the row
    // must be rearranged before both are shown.
    window._withdrawButton->gameObject().SetActive(false);

    window.isoIosText = &ScreenBuilders::MakeText("IsoText", &panel, "", 28, Color::White().WithAlpha(0.4f));
    // Anchor and pivot are both the panel's lower right corner, so the text keeps 30 from the
    // right edge and 20 from the bottom.
    window.isoIosText->rectTransform().Place({1, 0}, {1, 0}, {-30, 20}, {200, 40});
    window.isoIosText->alignment = engine::TextAnchor::LowerRight;
    return &root;
}

std::shared_ptr<engine::Template> ConsentWindowBuilder::Template() {
    // The engine:: prefix is needed: inside this class, plain Template names the method.
    auto made = std::make_shared<engine::Template>();
    made->name = kWindowName;
    // The parent may be null, and Build then makes a window that stands on its own.
    made->build = [](GameObject* parent) { return Build(parent); };
    return made;
}

// Registering builds no objects: the tree is made when the template's build function is called,
// and each call makes a new one.
void ConsentWindowBuilder::RegisterTemplate() { engine::Resources::RegisterTemplate(kTemplatePath, Template()); }
