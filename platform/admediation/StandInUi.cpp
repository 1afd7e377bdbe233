/*
 * Creates the canvases, images, texts and buttons from which the ad screen, the banner and the
 * debugger are painted. MakeCanvas gives a root object; MakeRect places a child under a parent,
 * MakeImage and MakeText add a graphic to such a child, and MakeButton combines the two. The
 * functions return references to objects that the engine holds, so callers adjust the result
 * afterwards or keep its address.
 */
#include "platform/admediation/StandInUi.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasScaler.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Sprite.h"
#include "engine/Text.h"

namespace admediation {

using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;

engine::GameObject& StandInUi::MakeCanvas(const std::string& name, int sortingOrder) {
    GameObject& root = engine::Engine::current().CreateObject(name);
    RectTransform::Of(root);
    auto& canvas = root.AddComponent<engine::Canvas>();
    // The order decides which canvas lies on top: the banner uses 900, the full-screen ad 1000 and
    // the debugger 1100.
    canvas.sortingOrder = sortingOrder;
    auto& scaler = root.AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // BannerView::HeightPixels computes with the same reference, mode and match, so a change to
    // the scaler here must be made there as well.
    scaler.referenceResolution = kReference;
    scaler.screenMatchMode = engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
    scaler.matchWidthOrHeight = kMatch;
    return root;
}

engine::GameObject& StandInUi::MakeRect(const std::string& name, GameObject& parent, Vec2 anchor, Vec2 position,
                                        Vec2 size) {
    GameObject& object = engine::Engine::current().CreateObject(name, &parent);
    // With the pivot in the middle, position is the offset from the anchor to the rect's centre. A
    // 130-wide button at x = -90 from the right edge thus spans -155 to -25 and stays on screen.
    RectTransform::Of(object).Place(anchor, {0.5f, 0.5f}, position, size);
    return object;
}

engine::Image& StandInUi::MakeImage(const std::string& name, GameObject& parent, Vec2 anchor, Vec2 position,
                                    Vec2 size, engine::Color color, const std::string& sprite) {
    GameObject& object = MakeRect(name, parent, anchor, position, size);
    auto& image = object.AddComponent<engine::Image>();
    image.color = color;
    // Without a sprite name the image stays a plain rectangle of its colour, as the backdrops and
    // bars use it.
    if (!sprite.empty()) {
        // The border of 40 on each side leaves a middle of 176 out of 256 to stretch, so rounded
        // corners keep their shape at any larger size.
        image.sprite = engine::Sprite::Create(sprite, {256, 256}, 100, {0.5f, 0.5f}, {40, 40, 40, 40});
        image.type = engine::Image::Type::Sliced;
    }
    return image;
}

engine::Text& StandInUi::MakeText(const std::string& name, GameObject& parent, Vec2 anchor, Vec2 position,
                                  Vec2 size, const std::string& text, int fontSize, engine::Color color) {
    GameObject& object = MakeRect(name, parent, anchor, position, size);
    auto& label = object.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = engine::TextAnchor::MiddleCenter;
    // Text must not catch presses, or a caption would take them from the button or strip beneath
    // it.
    label.raycastTarget = false;
    return label;
}

engine::Button& StandInUi::MakeButton(const std::string& name, GameObject& parent, Vec2 anchor, Vec2 position,
                                      Vec2 size, const std::string& label, engine::Color face,
                                      std::function<void()> onPress) {
    engine::Image& background = MakeImage(name, parent, anchor, position, size, face, "button_rounded");
    GameObject& object = background.gameObject();
    auto& button = object.AddComponent<engine::Button>();
    // The caption's size follows the button's height: 140 units give 58.8, cut to 58.
    engine::Text& text = MakeText("Text", object, {0.5f, 0.5f}, {0, 0}, size, label,
                                  static_cast<int>(size.y * 0.42f), engine::Color::White());
    text.rectTransform().Stretch();
    button.onClick.AddPersistentListener(std::move(onPress));
    return button;
}

}  // namespace admediation
