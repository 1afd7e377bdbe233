#include "app/lib/PlayRig.h"

#include "consent/UserConsentManager.h"
#include "platform/admediation/AdMediation.h"
#include "platform/android/AndroidBridge.h"

#include <utility>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "gameplay/GamePlay.h"
#include "gameplay/InputManager.h"
#include "gameplay/LevelPack.h"
#include "gameplay/PlayField.h"
#include "platform/haptics/Haptics.h"
#include "progress/GameProgressManager.h"
#include "progress/ProfileManager.h"
#include "progress/SessionManager.h"
#include "screens/GamePlayUI.h"
#include "screens/UIController.h"
#include "screens/UIExtentions.h"

namespace {
constexpr const char* kPlayerSeedKey = "UniquePlayerSeed";
// The result screens open 0.3 s after a level ends; a little more covers the frame they open in.
constexpr double kResultWait = 1.0;
// Longer than any full-screen ad of the simulation plays.
constexpr double kAdWait = 60.0;
}  // namespace

void PlayRig::ResetProcessState() {
    // What outlives one engine: static events, the input gate, application and screen state. Loaded assets
    // stay: they are read-only, the scene registers its templates afresh, and reading the level pack again
    // for every rig would cost more than playing a level.
    GamePlayUI::OnLevelStartedEvent.Clear();
    GamePlayUI::OnLevelCompletedEvent.Clear();
    GamePlayUI::OnLevelFailEvent.Clear();
    ProfileManager::OnSoundStatusChangedEvent.Clear();
    ProfileManager::OnHapticStatusChangedEvent.Clear();
    SessionManager::OnSessionUpdatedEvent.Clear();
    InputManager::isTouchAvailable = true;
    engine::Application::Reset();
    engine::Screen::Reset();
    engine::Camera::main().orthographicSize = 5;
    haptics::Haptics::Reset();
    UserConsentManager::Reset();
}

PlayRig::PlayRig(std::shared_ptr<const LevelPack> pack, std::optional<int> playerSeed, engine::Backend* window)
    : pack_(std::move(pack)), previousStore_(&engine::Prefs::store()) {
    engine::Prefs::SetStore(&prefs_);
    if (playerSeed) prefs_.SetInt(kPlayerSeedKey, *playerSeed);
    // The rig plays as a player who answered the consent window in an earlier run, on a device in English.
    prefs_.SetInt(UserConsentManager::kConsentKey, 1);
    android::Platform::SetLocale("en", "US");
    ResetProcessState();
    backend_ = std::make_unique<engine::HeadlessBackend>(PlayField::frameSeconds);
    engine_ = std::make_unique<engine::Engine>();
    engine_->SetBackend(window ? window : backend_.get());
    scene_ = GameScene::Build(*engine_);
    // The scene's progression found the shipped pack by its path; this pack takes its place, with its own
    // total and endless lists.
    if (pack_) {
        scene_.progress->levelPack = pack_;
        scene_.progress->InitializeProgressController();
    }
    // The first frame opens the home screen.
    engine_->Step();
}

PlayRig::~PlayRig() {
    if (engine_) {
        engine_->SendApplicationQuit();
        engine_.reset();
    }
    backend_.reset();
    ResetProcessState();
    engine::Prefs::SetStore(previousStore_);
}

GamePlay& PlayRig::gamePlay() const { return *scene_.playField.gamePlay; }
DotRotator& PlayRig::disc() const { return *scene_.playField.dotRotator; }
BowControl& PlayRig::bow() const { return *scene_.playField.bowControl; }
ArrowPool& PlayRig::pool() const { return *scene_.playField.arrowPool; }
GamePlayUI& PlayRig::lifecycle() const { return *scene_.hud.gamePlayUI; }
GameProgressManager& PlayRig::progress() const { return *scene_.progress; }
UIController& PlayRig::ui() const { return *scene_.ui; }
double PlayRig::frameSeconds() const { return backend_->FrameSeconds(); }

void PlayRig::FinishLevel() {
    if (!levelOpen_) return;
    GamePlayUI& life = lifecycle();
    UIController& controller = ui();
    const auto shown = [&] {
        for (engine::GameObject* screen :
             {controller.levelCompleteScreen, controller.levelFailScreen, controller.rescueScreen})
            if (screen && screen->activeSelf()) return true;
        return false;
    };
    // Decided, or struck and waiting for the rescue decision: a result screen is on its way.
    const bool pending = life.hasLevelFinished || (!gamePlay().isGamePlay && gamePlay().arrowRemaining > 0);
    if (pending) engine_->RunUntil(shown, kResultWait);
    // A player cannot go on while a full-screen ad covers the result screen: it ends by itself headless.
    engine_->RunUntil([] { return !admediation::AdMediation::IsFullScreenAdShown(); }, kAdWait);
}

void PlayRig::BeginLevel(int n) {
    UIController& controller = ui();
    GamePlayUI& life = lifecycle();
    if (!levelOpen_) {
        // As from the level list: a fade, and the level starts while the screen is black.
        levelOpen_ = true;
        controller.OpenGamePlayFromLevelSelection(n);
        return;
    }
    FinishLevel();
    // What the result screens' buttons do: clear the field, then start the level over the result screen.
    life.ResetGame();
    // A dialog over the result screen (the rate prompt) is answered first: a tap on it throws nothing.
    for (engine::GameObject* screen : {controller.levelFailScreen, controller.rescueScreen, controller.commonMessageScreen})
        if (screen && screen->activeSelf()) UIExtentions::Deactivate(screen, false);
    life.currentLevelId = n - 1;
    controller.StartLevelFromLevelComplete();
}
