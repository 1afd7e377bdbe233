#include "platform/purchasing/StoreDialog.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasScaler.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/ModalOverlay.h"
#include "engine/RectTransform.h"
#include "engine/Sprite.h"
#include "engine/Text.h"

namespace purchasing {
namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kBottomCentre{0.5f, 0};
constexpr Color kSheet = Color::Hex(0xF4F5F7);
constexpr Color kInk = Color::Hex(0x202124);
constexpr Color kMuted = Color::Hex(0x5F6368);
constexpr Color kBuy = Color::Hex(0x1A7F4B);
constexpr Color kCancel = Color::Hex(0x80868B);

// A null parent makes a top-level object, as for the dialog's root.
GameObject& MakeUI(const char* name, GameObject* parent) {
    GameObject& object = engine::Engine::current().CreateObject(name, parent);
    // The result is not used: the call is made for its effect on the object, before other
    // components are added.
    RectTransform::Of(object);
    return object;
}

engine::Text& MakeText(const char* name, GameObject& parent, const std::string& text, int size, Color color,
                       Vec2 position, Vec2 box) {
    GameObject& object = MakeUI(name, &parent);
    // Positions count from the top centre of the parent, so a text further down has a more
    // negative y. The title at -90 with a height of 90 covers -45 to -135, and the description at
    // -190 with a height of 110 starts right there.
    RectTransform::Of(object).Place({0.5f, 1}, kCentre, position, box);
    engine::Text& label = object.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = size;
    label.color = color;
    label.alignment = engine::TextAnchor::MiddleCenter;
    // The label must not take presses meant for what lies behind it.
    label.raycastTarget = false;
    return label;
}

engine::Button& MakeButton(const char* name, GameObject& parent, float x, const char* label, Color face) {
    GameObject& object = MakeUI(name, &parent);
    // Positions count from the bottom centre of the parent. With a width of 380, the buttons at x
    // -220 and 220 cover -410 to -30 and 30 to 410, which leaves a gap of 60 between them.
    RectTransform::Of(object).Place(kBottomCentre, kCentre, {x, 110}, {380, 130});
    engine::Image& image = object.AddComponent<engine::Image>();
    image.sprite = engine::Sprite::Create("button_rounded", {256, 256}, 100, {0.5f, 0.5f}, {40, 40, 40, 40});
    // Sliced drawing keeps the 40-wide borders of the sprite unstretched, so the rounded corners
    // hold their shape on a wide button.
    image.type = engine::Image::Type::Sliced;
    image.color = face;
    engine::Button& button = object.AddComponent<engine::Button>();
    GameObject& text = MakeUI("Text", &object);
    RectTransform::Of(text).Stretch();
    engine::Text& caption = text.AddComponent<engine::Text>();
    caption.text = label;
    caption.fontSize = 56;
    caption.color = Color::White();
    caption.alignment = engine::TextAnchor::MiddleCenter;
    // The caption covers the whole button, so it has to let presses through to it.
    caption.raycastTarget = false;
    return button;
}

}  // namespace

StoreDialog::Parts StoreDialog::Open(const Product& product, const std::string& account, std::function<void()> onBuy,
                                     std::function<void()> onCancel) {
    Parts parts;
    GameObject& root = MakeUI("StoreDialog", nullptr);
    parts.root = &root;
    engine::Canvas& canvas = root.AddComponent<engine::Canvas>();
    canvas.sortingOrder = kSortingOrder;
    engine::CanvasScaler& scaler = root.AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1080, 1920};
    scaler.screenMatchMode = engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
    scaler.matchWidthOrHeight = 0.5f;

    // The shade takes every press that misses the sheet: the game underneath is out of reach meanwhile.
    GameObject& shade = MakeUI("Shade", &root);
    RectTransform::Of(shade).Stretch();
    shade.AddComponent<engine::Image>().color = Color::Black().WithAlpha(0.55f);

    GameObject& sheet = MakeUI("Sheet", &root);
    RectTransform::Of(sheet).Place({0.5f, 0}, {0.5f, 0}, {0, 0}, {1080, 760});
    engine::Image& face = sheet.AddComponent<engine::Image>();
    face.sprite = engine::Sprite::Create("panel_rounded", {256, 256}, 100, {0.5f, 0.5f}, {48, 48, 48, 48});
    face.type = engine::Image::Type::Sliced;
    face.color = kSheet;

    const std::string& title =
        product.metadata.localizedTitle.empty() ? product.definition.id : product.metadata.localizedTitle;
    parts.title = &MakeText("Title", sheet, title, 64, kInk, {0, -90}, {960, 90});
    MakeText("Description", sheet, product.metadata.localizedDescription, 40, kMuted, {0, -190}, {960, 110});
    parts.price = &MakeText("Price", sheet, product.metadata.localizedPriceString, 72, kInk, {0, -320}, {960, 100});
    parts.account = &MakeText("Account", sheet, "Account: " + account, 36, kMuted, {0, -420}, {960, 60});

    // One answer only: whichever comes first closes the window.
    auto answered = std::make_shared<bool>(false);
    auto answer = [answered](const std::function<void()>& handler) {
        if (*answered) return;
        *answered = true;
        handler();
    };
    parts.cancel = &MakeButton("StoreBtnCancel", sheet, -220, "Cancel", kCancel);
    parts.cancel->onClick.AddPersistentListener([answer, onCancel] { answer(onCancel); });
    parts.buy = &MakeButton("StoreBtnBuy", sheet, 220, "Buy", kBuy);
    parts.buy->onClick.AddPersistentListener([answer, onBuy] { answer(onBuy); });
    // The player's input stays with the window while it is open; the back key cancels, as Cancel does.
    root.AddComponent<engine::ModalOverlay>().onBack = [answer, onCancel] { answer(onCancel); };
    return parts;
}

void StoreDialog::Close(Parts& parts) {
    // The root may have been destroyed by other means, so it is checked before it is destroyed
    // here.
    if (parts.root && !parts.root->isDestroyed()) engine::Engine::current().Destroy(*parts.root);
    // A second Close on the same Parts finds a null root and does nothing; other copies of the
    // Parts keep their old pointers.
    parts = Parts{};
}

}  // namespace purchasing
