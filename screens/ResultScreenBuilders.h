#pragma once

#include <memory>

#include "engine/Sprite.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Text;
struct Template;
}  // namespace engine

class LevelComplete;
class LevelFail;
class RescueScreen;
class UIController;

// The object trees of the three screens that close an attempt: "LevelComplete", "LevelFail" and
// "RescueScreen", laid out on the 1080 x 1920 reference canvas (ScreenBuilders), each a dimmed full-screen
// root with a centred panel, its buttons bound to the screen's handlers. Screens are built inactive; the level
// lifecycle opens them with the pop-in.
class ResultScreenBuilders {
public:
    static constexpr const char* kLevelCompleteName = "LevelComplete";
    static constexpr const char* kLevelFailName = "LevelFail";
    static constexpr const char* kRescueName = "RescueScreen";

    struct LevelCompleteParts {
        engine::GameObject* root = nullptr;
        LevelComplete* screen = nullptr;
        engine::Text* txtTitle = nullptr;
        engine::GameObject* normalModeUI = nullptr;
        engine::Text* txtLevel = nullptr;
        engine::Button* btnNext = nullptr;         // OnNextButtonPressed
        engine::Button* btnHome = nullptr;         // OnHomeButtonPressed; in the next button's place, hidden
        engine::Button* btnSelectLevel = nullptr;  // OnSelectLevelButtonPressed
    };

    struct LevelFailParts {
        engine::GameObject* root = nullptr;
        LevelFail* screen = nullptr;
        engine::Text* txtTitle = nullptr;
        engine::Text* txtLevel = nullptr;
        engine::Button* btnReplay = nullptr;  // OnReplayButtonPressed
        engine::Button* btnHome = nullptr;    // OnHomeButtonPressed
        engine::Button* btnSkip = nullptr;    // OnSkipButtonPressed; invisible until the screen shows it
        engine::CanvasGroup* skipGroup = nullptr;
        engine::Image* imgSkipVideo = nullptr;
    };

    struct RescueParts {
        engine::GameObject* root = nullptr;
        RescueScreen* screen = nullptr;
        engine::Text* txtTitle = nullptr;
        engine::Image* ringBackground = nullptr;
        engine::Image* rescueTimeCounter = nullptr;  // radial fill from the top, clockwise
        engine::Text* txtTimeRemaining = nullptr;
        engine::Button* btnRescue = nullptr;         // OnRescueButtonPressed
        engine::Image* imgRescueVideo = nullptr;
        engine::Button* btnRestart = nullptr;        // OnSkipRecueButtonPressed; invisible at first
        engine::CanvasGroup* restartGroup = nullptr;
        engine::Text* txtSkipRescueText = nullptr;   // the give-up button's label
    };

    struct Look {
        engine::SpritePtr panel;
        engine::SpritePtr ring;
        engine::SpritePtr videoMark;
        // Drawn by the backend from these names.
        static Look Default();
    };

    static LevelCompleteParts BuildLevelCompleteScreen(engine::GameObject* canvas, const Look& look = Look::Default());
    static LevelFailParts BuildLevelFailScreen(engine::GameObject* canvas, const Look& look = Look::Default());
    static RescueParts BuildRescueScreen(engine::GameObject* canvas, const Look& look = Look::Default());

    // Templates for "Prefabs/UIScreens/" + the screen's name: each copy is a fresh tree.
    static std::shared_ptr<engine::Template> LevelCompleteTemplate();
    static std::shared_ptr<engine::Template> LevelFailTemplate();
    static std::shared_ptr<engine::Template> RescueTemplate();
    // Registers the three templates under their load paths.
    static void RegisterTemplates();

    // Gives the controller the three screens.
    static void Connect(UIController& controller, const LevelCompleteParts& complete, const LevelFailParts& fail,
                        const RescueParts& rescue);
};
