/*
 * Builds an in-game debug panel out of engine UI objects and wires its buttons to a few cheats.
 * SwitchFromSettings only reads the settings asset and returns its answer; Start looks at Enabled,
 * so the flag has to be set before that. When it is set, InitDebugPanel creates a canvas with a
 * toggle button and a hidden panel, and from then on control comes from button clicks. The cheats
 * keep almost no state here: they act on the gameplay, profile, progress and pod singletons.
 */
#include "monetization/CheatManager.h"

#include <optional>
#include <string>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasScaler.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "gameplay/GamePlay.h"
#include "pod/RookGamePod.h"
#include "progress/GameProgressManager.h"
#include "progress/ProfileManager.h"
#include "screens/ScreenBuilders.h"

namespace Brenvik::Gyrelance::Cheats {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;

bool CheatManager::SwitchFromSettings(std::string_view resourcePath) {
    const engine::JsonAsset asset = engine::Resources::LoadJson(resourcePath);
    if (!asset) return false;  // Resources has named the asset
    // The optional keeps a plain false apart from a missing or mistyped field: false is returned
    // quietly, while the other two are logged before the panel stays off.
    const std::optional<bool> on = engine::Json::As<bool>(engine::Json::Field(*asset, "debugPanel"));
    if (!on) {
        const auto file = engine::Resources::Find(resourcePath);
        engine::Log::Error("debug settings " + (file ? file->string() : std::string(resourcePath)) +
                           ": \"debugPanel\" is missing or not true or false; the debug panel stays off");
        return false;
    }
    return *on;
}

void CheatManager::Start() {
    if (Enabled) InitDebugPanel();
}

// The flag goes down along with the tap-to-play prompt, and nothing in this class raises it again,
// so code that asks IsVisibleUI keeps getting false.
void CheatManager::HideGameplayHud() {
    _isVisibleUI = false;
    GamePlay::Instance()->HideTapToPlay();
}

void CheatManager::RemoveAds() {
    ProfileManager* profile = ProfileManager::Instance();
    if (!profile->isUserAdFree) profile->SetAppAsAdFree();
}

void CheatManager::UnlockAllLevels() {
    GameProgressManager* progress = GameProgressManager::Instance();
    progress->SetLevelsCompletedForced(progress->GetTotalLevels());
}

void CheatManager::OpenMediationDebugger() {
    if (RookGamePod::RookGamePod* pod = RookGamePod::RookGamePod::instance()) pod->ShowMediationDebugger();
}

// Does nothing until InitDebugPanel has run, because panel_ is null while the panel is disabled.
void CheatManager::TogglePanel() {
    if (panel_) panel_->SetActive(!panel_->activeSelf());
}

void CheatManager::InitDebugPanel() {
    // A second call would otherwise stack another canvas with its own set of buttons over the
    // first.
    if (root_) return;
    // A canvas of its own above the game's screens and below anything an SDK shows.
    GameObject& root = engine::Engine::current().CreateObject("CheatPanelCanvas");
    root_ = &root;
    RectTransform::Of(root);
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.sortingOrder = 500;
    auto& scaler = root.AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = ScreenBuilders::kReferenceResolution;
    scaler.screenMatchMode = engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
    scaler.matchWidthOrHeight = 0.5f;

    const Color face = Color::Hex(0x6B46C1);
    engine::Button& toggle = ScreenBuilders::MakeButton("BtnCheats", &root, {0, 0.5f}, {55, 0}, {100, 100}, "DBG",
                                                        face.WithAlpha(0.85f));
    toggle.onClick.AddPersistentListener([this] { TogglePanel(); });

    GameObject& panel = ScreenBuilders::MakeUI("CheatPanel", &root);
    panel_ = &panel;
    RectTransform::Of(panel).Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {760, 860});
    panel.AddComponent<engine::Image>().color = Color::Hex(0x1A202C).WithAlpha(0.95f);
    struct Option {
        const char* name;
        const char* label;
        void (CheatManager::*run)();
    };
    const Option options[] = {{"BtnCheatRemoveAds", "Remove Ads", &CheatManager::RemoveAds},
                              {"BtnCheatUnlockLevels", "Unlock All Levels", &CheatManager::UnlockAllLevels},
                              {"BtnCheatHideHud", "Hide Gameplay HUD", &CheatManager::HideGameplayHud},
                              {"BtnCheatDebugger", "Mediation Debugger", &CheatManager::OpenMediationDebugger}};
    // Rows are 200 apart and 150 high, so they sit at 300, 100, -100 and -300 with gaps of 50; a
    // fifth row at -500 would fall outside the 860-high panel.
    float y = 300;
    for (const Option& option : options) {
        engine::Button& button =
            ScreenBuilders::MakeButton(option.name, &panel, {0.5f, 0.5f}, {0, y}, {640, 150}, option.label, face);
        // The member pointer is copied into the closure because the options array is gone by the
        // time a button is clicked.
        auto run = option.run;
        button.onClick.AddPersistentListener([this, run] { (this->*run)(); });
        y -= 200;
    }
    // Starts hidden, so the first click on the toggle shows it.
    panel.SetActive(false);
    engine::Log::Dev("Debug panel ready");
}

}  // namespace Brenvik::Gyrelance::Cheats
