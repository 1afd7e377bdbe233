#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/Sprite.h"

namespace engine {
class Button;
class Canvas;
class CanvasScaler;
class EventSystem;
class GameObject;
class Image;
class InputField;
class RectTransform;
class ScrollRect;
class Text;
struct Template;
}  // namespace engine

class GamePlayUI;
class HomeScreen;
class LevelButtonGrid;
class LevelSelection;
class LevelUnlocker;
class SettingsPanel;
class TopPanel;
class UIController;

// The object trees of the root canvas, the home screen, the level selection and the gameplay HUD, laid out
// on a 1080 x 1920 reference canvas, with their buttons bound to the screens' handlers. Screens are built
// inactive (the controller opens them); the scene sets the references that lead elsewhere.
class ScreenBuilders {
public:
    static constexpr engine::Vec2 kReferenceResolution{1080, 1920};
    static constexpr float kHeaderHeight = 240;
    // The smallest size (canvas units) a screen's text shrinks to so that it fits its box in every language:
    // 18 pixels on a 540 x 960 screen, 40 on a 1080 x 2400 one.
    static constexpr int kReadableTextSize = 36;
    static constexpr const char* kBackIcon = "icon_back";
    // The cells of the home screen's two bottom rows (the toggles and remove-ads, the links above), and the gap
    // between them.
    static constexpr engine::Vec2 kHomeRowCell{230, 170};
    static constexpr float kHomeRowGap = 30;
    // What a button's label keeps clear of the button's rounded edges (canvas units, each side).
    static constexpr engine::Vec2 kLabelMargin{16, 8};

    struct UICanvasParts {
        engine::GameObject* root = nullptr;
        engine::Canvas* canvas = nullptr;
        engine::CanvasScaler* scaler = nullptr;
        engine::Image* fadeImage = nullptr;  // drawn above every screen, inactive
        engine::GameObject* eventSystemObject = nullptr;
        engine::EventSystem* eventSystem = nullptr;
    };

    struct HomeScreenParts {
        engine::GameObject* root = nullptr;  // "HomeScreen"
        HomeScreen* screen = nullptr;
        engine::Text* txtTitle = nullptr;
        engine::Button* btnPlay = nullptr;        // OnPlayButtonPressed
        engine::Button* btnInfo = nullptr;        // OnInfoButtonPressed
        engine::Button* btnRemoveAds = nullptr;   // the purchase; bound by the scene
        engine::Button* btnSound = nullptr;       // the sound toggle's button
        engine::Button* btnHaptic = nullptr;      // the haptics toggle's button
        LevelUnlocker* levelUnlocker = nullptr;   // debug panel; its toggle sits in the top-right corner
        engine::Button* btnUnlockToggle = nullptr;
        engine::InputField* inputLevels = nullptr;
        engine::Button* btnUnlockLevels = nullptr;
    };

    struct LevelButtonLook {
        engine::SpritePtr lockSprite;
        engine::SpritePtr unlockSprite;
        engine::SpritePtr currentSprite;
        // The three faces of the level buttons, drawn by the backend from these names.
        static LevelButtonLook Default();
    };

    struct LevelSelectParts {
        engine::GameObject* root = nullptr;  // "LevelSelectScreen"
        LevelSelection* screen = nullptr;
        engine::Button* btnBack = nullptr;   // OnBackButtonPressed
        engine::ScrollRect* scroll = nullptr;
        engine::RectTransform* viewport = nullptr;
        engine::RectTransform* content = nullptr;  // the container of the level buttons
        LevelButtonGrid* grid = nullptr;
    };

    struct GamePlayHudParts {
        engine::GameObject* root = nullptr;  // "GamePlay"
        GamePlayUI* gamePlayUI = nullptr;
        engine::Text* txtCurrentLevel = nullptr;
        engine::Text* txtTapToPlay = nullptr;  // the gameplay controller's tap hint
        TopPanel* topPanel = nullptr;
        engine::Button* btnBack = nullptr;     // TopPanel::OnBackButtonPressed
        engine::Button* btnSettings = nullptr;
        engine::Button* btnShop = nullptr;     // the remove-ads purchase; bound by the scene
        engine::Canvas* shopButtonCanvas = nullptr;
        // The gear's panel over the paused level, inactive until opened.
        SettingsPanel* settingsPanel = nullptr;
        engine::Button* btnSettingsSound = nullptr;
        engine::Button* btnSettingsHaptic = nullptr;
        engine::Button* btnSettingsResume = nullptr;
    };

    // The root canvas "UICanvas" (canvas scaler on the reference resolution), its fade image and the scene's
    // event dispatcher.
    static UICanvasParts BuildUICanvas(engine::GameObject* parent = nullptr);
    static HomeScreenParts BuildHomeScreen(engine::GameObject* canvas);
    // With the scene's own buttons for levels 1 to `sceneButtons` (the pack) and the template for the rest.
    static LevelSelectParts BuildLevelSelectScreen(engine::GameObject* canvas, int sceneButtons = 240,
                                                   const LevelButtonLook& look = LevelButtonLook::Default());
    static GamePlayHudParts BuildGamePlayHud(engine::GameObject* canvas);
    // The gear's settings panel, last under the gameplay screen's root.
    static void BuildSettingsPanel(GamePlayHudParts& hud);
    static constexpr float kSettingsDim = 0.7f;

    // One level button, named "Level-" + level, non-interactable, locked face, label hidden; its press
    // passes the button's own object to the level selection. Built switched off when not `active`: then its
    // components hear nothing (no Awake, no OnEnable) until it is switched on.
    static engine::GameObject* BuildLevelButton(engine::GameObject* container, int level, LevelSelection* selection,
                                                const LevelButtonLook& look, bool active = true);
    // The template of the level buttons beyond the scene's own.
    static std::shared_ptr<engine::Template> LevelButtonTemplate(LevelSelection* selection,
                                                                 const LevelButtonLook& look);

    // A screen template for "Prefabs/UIScreens/" + name: each copy is a fresh tree from the builder.
    static std::shared_ptr<engine::Template> ScreenTemplate(
        std::string name, std::function<engine::GameObject*(engine::GameObject* parent)> build);

    // Gives the controller the canvas, the fade image and the three screens built here.
    static void Connect(UIController& controller, const UICanvasParts& canvas, const HomeScreenParts& home,
                        const LevelSelectParts& levelSelect, const GamePlayHudParts& hud);

    // --- small pieces the other screens' builders can share ---
    // The screens' one palette.
    static constexpr engine::Color kPanelColor = engine::Color::Hex(0x24385B);
    static constexpr engine::Color kAccentColor = engine::Color::Hex(0xF2A541);
    static constexpr engine::Color kButtonColor = engine::Color::Hex(0x3C5A8A);
    static constexpr engine::Color kDimColor = engine::Color::Hex(0x0B1220);

    // An inactive full-screen root whose dimmed backdrop (of this opacity) keeps presses from reaching what
    // lies beneath.
    static engine::GameObject& MakeDimmedScreen(const std::string& name, engine::GameObject* canvas, float dim);
    // The white rounded face the panels share, tinted by the image colour.
    static engine::SpritePtr RoundedPanelSprite();
    // A centred panel of that size with the rounded face, under the root.
    static engine::GameObject& MakePanel(engine::GameObject& root, engine::Vec2 size,
                                         const engine::SpritePtr& sprite = RoundedPanelSprite());

    // A UI object (rect transform) under the parent.
    static engine::GameObject& MakeUI(const std::string& name, engine::GameObject* parent);
    // An inactive full-screen screen root under the canvas.
    static engine::GameObject& MakeScreenRoot(const std::string& name, engine::GameObject* canvas);
    // Every text of a screen's tree keeps to its box in whatever language it shows: wrapped at the box's width,
    // cut at its height, and shrunk from its own size as far as kReadableTextSize (a text that already shrinks
    // to fit keeps its own settings). A button's label that fills the button keeps kLabelMargin from its edges.
    static void FitTexts(engine::GameObject& root);
    // Lays the tree out as a right-to-left reader reads it: every element's place mirrored left for right
    // (anchors, pivot, position), side-aligned texts aligned to the other side, grids filled from the right,
    // the back arrow pointing the way back.
    static void MirrorForRightToLeft(engine::GameObject& root);
    // What every screen's builder does last: FitTexts, and MirrorForRightToLeft in a right-to-left language.
    static void FinishScreen(engine::GameObject& root);

    static engine::Text& MakeText(const std::string& name, engine::GameObject* parent, const std::string& text,
                                  int fontSize, engine::Color color);
    // A button with an image face and a label as its first child ("Text").
    static engine::Button& MakeButton(const std::string& name, engine::GameObject* parent, engine::Vec2 anchor,
                                      engine::Vec2 position, engine::Vec2 size, const std::string& label,
                                      engine::Color face);
    // Shows a painted icon ("Icon", centred, 55% of the button's height) instead of the label's glyph:
    // the label stays, only its text is hidden.
    static engine::Image& MakeButtonIcon(engine::Button& button, const std::string& sprite);
};
