#pragma once

#include "feedback/FeedbackBuilders.h"
#include "gameplay/PlayFieldBuilder.h"
#include "screens/DialogScreenBuilders.h"
#include "screens/ResultScreenBuilders.h"
#include "screens/ScreenBuilders.h"

namespace engine {
class Button;
class Engine;
class GameObject;
}  // namespace engine

class ABManager;
class AdsOnIdleTimeHandler;
class FirebaseController;
namespace Brenvik::Frameworks {
class AppflyerManager;
}
class AppLovinAdManager;
class GameProgressManager;
class InputManager;
class ProfileManager;
class SDKManager;
class SessionManager;
class TarnIAPListener;
class UIController;
namespace RookGamePod {
class RookGamePod;
}
namespace Brenvik::Gyrelance::Cheats {
class CheatManager;
}

// The game's one scene, in code: every object the game's classes name or find, their references set, their
// buttons bound, the screen templates registered. Objects are built switched off and switched on at the end
// in the order of start-up (input gate, progress, screen controller, service pod, profile, sessions, then
// sound, reporting, purchases and ads), so that each component is created with everything it reads already in place
// and the first frame opens the home screen.
struct GameScene {
    engine::GameObject* camera = nullptr;  // "Main Camera": the world's view, fitted to tall screens
    ScreenBuilders::UICanvasParts canvas;
    ScreenBuilders::HomeScreenParts home;
    ScreenBuilders::LevelSelectParts levelSelect;
    ScreenBuilders::GamePlayHudParts hud;
    ResultScreenBuilders::LevelCompleteParts levelComplete;
    ResultScreenBuilders::LevelFailParts levelFail;
    ResultScreenBuilders::RescueParts rescue;
    DialogScreenBuilders::DialogParts dialog;
    DialogScreenBuilders::InfoParts info;
    DialogScreenBuilders::ConsentParts consent;
    PlayFieldBuilder::Objects playField;
    FeedbackBuilders::Parts feedback;

    // Home's row of outbound links.
    engine::Button* btnRate = nullptr;
    engine::Button* btnInstagram = nullptr;
    engine::Button* btnTikTok = nullptr;

    InputManager* inputManager = nullptr;
    GameProgressManager* progress = nullptr;
    UIController* ui = nullptr;
    RookGamePod::RookGamePod* pod = nullptr;
    ProfileManager* profile = nullptr;
    SessionManager* sessions = nullptr;
    SDKManager* sdk = nullptr;
    AppLovinAdManager* ads = nullptr;
    TarnIAPListener* iapListener = nullptr;       // beside it, the store's starter
    AdsOnIdleTimeHandler* idleHandler = nullptr;  // on its own object, off until an idle test switches it on
    ABManager* abManager = nullptr;
    FirebaseController* remoteSettings = nullptr;  // bound to the pod's remoteConfigReady
    Brenvik::Frameworks::AppflyerManager* appflyer = nullptr;
    Brenvik::Gyrelance::Cheats::CheatManager* cheats = nullptr;  // the debug panel (development builds)

    // The product the remove-ads and restore buttons name; the store's catalogue describes it.
    static constexpr const char* kRemoveAdsProductId = "gyrelance_remove_ads";
    // Designed levels: the level selection's own buttons, one per level of the pack.
    static constexpr int kDesignedLevels = 240;
    // How far the heads of the screens move down on a screen with an inset at the top, in canvas units.
    static constexpr float kTopInset = 90;

    // Builds the scene into `engine`, which must be the current engine (the newest one made), at the
    // screen size already set. The first frame after this opens the home screen.
    static GameScene Build(engine::Engine& engine);
};
