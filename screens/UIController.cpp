/*
 * Moves the player between screens by activating one root and deactivating another, and keeps a
 * stack of open screen names whose last entry decides what the back key does. Most moves hand a
 * target and a source to a coroutine that swaps them behind a fading black image, while starting a
 * level from a result screen and leaving play swap at once. Questions and messages go through one
 * shared message screen, whose button listeners close it again.
 */
#include "screens/UIController.h"

#include <algorithm>

#include "common/GameTexts.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Trace.h"
#include "engine/Tween.h"
#include "engine/UiTweens.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "gameplay/InputManager.h"
#include "progress/ProfileManager.h"
#include "progress/SessionManager.h"
#include "screens/CommonDialogueInfo.h"
#include "screens/GamePlayUI.h"
#include "screens/HomeScreen.h"
#include "screens/UIExtentions.h"

using engine::GameObject;

// Registering here rather than in Start lets Instance() find this controller by the time its own
// Start opens the home screen.
void UIController::Awake() {
    RegisterInstance();
    engine::Application::SetTargetFrameRate(60);
}

void UIController::Start() {
    // A controller made on demand (no scene around it) has no home screen to open.
    if (homeScreen) UIExtentions::Activate(homeScreen, false);
}

// The handler captures `this`, so it is registered under that key and OnDisable must remove it, or
// the event could call into a controller that is gone.
void UIController::OnEnable() {
    SessionManager::OnSessionUpdatedEvent.Add(this, [this](const SessionInfo& info) { OnSessionUpdated(info); });
}

void UIController::OnDisable() { SessionManager::OnSessionUpdatedEvent.Remove(this); }

void UIController::Update() {
    // In this order: a back press on an empty stack still closes the gate.
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    if (!InputManager::Instance()->canInput(0.25f, true)) return;
    if (screenStack.empty()) return;
    ProcessBackButton(Peek());
}

// A name already on the stack keeps its place and is not traced again: pushing "HomeScreen" onto
// [HomeScreen, LevelSelectScreen] leaves the list on top.
void UIController::Push(const std::string& screenName) {
    for (const std::string& name : screenStack)
        if (name == screenName) return;
    screenStack.push_back(screenName);
    engine::Trace::Event("screen_open").Text("screen", screenName);
}

// Removes the name wherever it stands, since a screen may close after another has opened above it:
// popping "LevelSelectScreen" from [LevelSelectScreen, GamePlay] leaves "GamePlay" on top. An
// unknown name changes nothing.
void UIController::Pop(const std::string& screenName) {
    auto it = std::find(screenStack.begin(), screenStack.end(), screenName);
    if (it == screenStack.end()) return;
    screenStack.erase(it);
    engine::Trace::Event("screen_close").Text("screen", screenName);
    auto queued = std::find(orderedPopupStack.begin(), orderedPopupStack.end(), screenName);
    if (queued == orderedPopupStack.end()) return;
    orderedPopupStack.erase(queued);
    if (!orderedPopupStack.empty()) ShowDailogFromStack();
}

// Returns a copy, so the name handed to ProcessBackButton stays valid even if handling it changes
// the stack. The empty string of an empty stack matches no screen.
std::string UIController::Peek() const { return screenStack.empty() ? std::string() : screenStack.back(); }

// Compares names, not objects, so the game screen's object must bear the name that was pushed for
// it. With a dialogue's name above it on the stack this is false.
bool UIController::IsGamePlay() const {
    GameObject* game = gameObjectOfGameScreen();
    return game && !screenStack.empty() && screenStack.back() == game->name();
}

// Gives null when the template is missing or cannot be instantiated, so callers must check.
// Without a canvas the copy is made with no parent.
GameObject* UIController::SpawnUIScreen(const std::string& name) {
    const std::string path = kScreenTemplatePath + name;
    std::shared_ptr<engine::Template> source = engine::Resources::LoadTemplate(path);
    if (!source) {
        engine::Log::Error("No screen template at " + path);
        return nullptr;
    }
    GameObject* parent = UICanvas ? &UICanvas->gameObject() : nullptr;
    GameObject* instance = engine::Engine::current().Instantiate(*source, engine::Vec3::zero(), 0, parent);
    if (!instance) return nullptr;
    // Screens are recognised by name in IsGamePlay and ProcessBackButton, so the copy takes
    // exactly the name asked for.
    instance->SetName(name);
    instance->transform().localPosition = engine::Vec3::zero();
    instance->transform().localScale = engine::Vec3::one();
    // The size delta is added to the span between the anchors, so zero makes a stretched root
    // exactly fill its parent.
    if (auto* rect = instance->GetComponent<engine::RectTransform>()) rect->sizeDelta = {0, 0};
    UIExtentions::Activate(instance, false);
    return instance;
}

void UIController::ProcessBackButton(const std::string& currentScreen) {
    if (currentScreen == "HomeScreen") {
        QuitGamePopup();
    } else if (currentScreen == "LevelSelectScreen") {
        OpenHomeScreenFromLevelSelect();
    } else if (currentScreen == "LevelComplete") {
        // The level is cleared before the way home starts, not behind the black image.
        if (gameScreen) gameScreen->ResetGame();
        OpenHomeScreenFromLevelComplete();
    } else if (currentScreen == "LevelFail") {
        if (gameScreen) gameScreen->ResetGame();
        OpenHomeScreenFromLevelFail();
    } else if (currentScreen == "InfoScreen") {
        UIExtentions::Deactivate(infoScreen, true);
    } else if (currentScreen == "CommonMessageScreen") {
        UIExtentions::Deactivate(commonMessageScreen, true);
    }
    // "GamePlay", the rescue offer and anything else: the back key does nothing.
}

GameObject* UIController::homeObject() const {
    return homeScreen ? &homeScreen->gameObject() : nullptr;
}

GameObject* UIController::gameObjectOfGameScreen() const {
    return gameScreen ? &gameScreen->gameObject() : nullptr;
}

void UIController::StartFadeTransition(GameObject* target, GameObject* source, int levelIndex) {
    StartCoroutine(FadeTransition(target, source, levelIndex));
}

// A level index above 0 marks a move into play; otherwise no level is set and home is left as it
// is.
engine::Routine UIController::FadeTransition(GameObject* target, GameObject* source, int levelIndex) {
    FadeScreen(kTransitionFade);
    // Swap while the screen is black.
    co_await engine::WaitForSeconds{kTransitionSwap};
    // The target opens before the level is set on it, and the source closes last, so there is no
    // moment with neither open.
    UIExtentions::Activate(target, false);
    if (levelIndex > 0 && gameScreen) gameScreen->SetLevel(levelIndex);
    UIExtentions::Deactivate(source, false);
    // The list can stand over home (the top panel's way out of play); home must not stay open over the field.
    GameObject* home = homeObject();
    if (levelIndex > 0 && home && home->activeSelf()) UIExtentions::Deactivate(home, false);
}

void UIController::OpenLevelSelectionScreenFromHomeScreen() { StartFadeTransition(levelSelectionScreen, homeObject()); }

void UIController::OpenHomeScreenFromLevelSelect() { StartFadeTransition(homeObject(), levelSelectionScreen); }

void UIController::OpenGamePlayFromLevelSelection(int levelIndex) {
    StartFadeTransition(gameObjectOfGameScreen(), levelSelectionScreen, levelIndex);
}

void UIController::OpenHomeScreenFromLevelComplete() { StartFadeTransition(homeObject(), levelCompleteScreen); }

void UIController::OpenLevelSelectionScreenFromLevelComplete() {
    StartFadeTransition(levelSelectionScreen, levelCompleteScreen);
}

void UIController::OpenHomeScreenFromLevelFail() { StartFadeTransition(homeObject(), levelFailScreen); }

// Fades in for half the duration, holds black for a quarter and fades out for another half, so the
// whole takes 1.25 times the duration. With 0.8 s that is 0.4 in, 0.2 black and 0.4 out, 1.0 s in
// all. A swap is fully hidden only between 0.4 and 0.6 s.
void UIController::FadeScreen(float duration) {
    if (!fadeImage) return;
    engine::Image* image = fadeImage;
    // A fade already under way gives way to the new one.
    engine::Tweens::Kill(image);
    image->color = engine::Color::Black().WithAlpha(0);
    image->gameObject().SetActive(true);
    const float half = duration * 0.5f;
    const float hold = duration * 0.25f;
    engine::DOFade(*image, 1.0f, half).OnComplete([image, half, hold] {
        // Switching the image off at the end returns it to the inactive state it was built in. The
        // callbacks hold the bare pointer, so the image must outlive its tweens.
        engine::DOFade(*image, 0.0f, half).SetDelay(hold).OnComplete([image] { image->gameObject().SetActive(false); });
    });
}

// The next level is counted from the game screen's own id, so 7 leads to 8. Without a game screen
// the result screen stays open.
void UIController::StartLevelFromLevelComplete() {
    if (!gameScreen) return;
    UIExtentions::Activate(gameScreen, false);
    gameScreen->SetLevel(gameScreen->currentLevelId + 1);
    UIExtentions::Deactivate(levelCompleteScreen, true);
}

// Replays the level the game screen holds as current, whatever number the caller passes.
void UIController::StartLevelFromLevelFail(int /*lastPlayedLevel*/) {
    if (!gameScreen) return;
    UIExtentions::Activate(gameScreen, false);
    gameScreen->SetLevel(gameScreen->currentLevelId);
    UIExtentions::Deactivate(levelFailScreen, true);
}

// A skip comes from the fail screen, so it advances like a win but closes that screen instead.
void UIController::StartLevelFromLevelSkip() {
    if (!gameScreen) return;
    UIExtentions::Activate(gameScreen, false);
    gameScreen->SetLevel(gameScreen->currentLevelId + 1);
    UIExtentions::Deactivate(levelFailScreen, true);
}

void UIController::OnBackButtonPressedFromGamePlay() {
    // Leaving play mid-level: clear it, or taps on the level list would go on throwing into the hidden level.
    if (gameScreen) gameScreen->ResetGame();
    UIExtentions::Deactivate(gameScreen, false);
    // Home opens first and the list after it, over it. FadeTransition closes home again once a
    // level is picked.
    UIExtentions::Activate(homeScreen, false);
    UIExtentions::Activate(levelSelectionScreen, false);
}

// "No" is the positive button here, so the positive answer stays in the game and the negative one
// quits. The listeners read commonMessageScreen when pressed, so it may be set after they are
// made.
void UIController::QuitGamePopup() {
    CommonDialogueInfo info;
    info.SetMessageType(CommonDialogueMessageType::Confirmation);
    info.SetMessage(kQuitText);
    info.SetPositiveButtomText(CommonDialogueInfo::kNoText);
    info.SetNegativeButtonText(CommonDialogueInfo::kYesText);
    info.SetOnPositiveButtonClickListener([this] { UIExtentions::Deactivate(commonMessageScreen, true); });
    info.SetOnNegativeButtonClickListener([this] {
        UIExtentions::Deactivate(commonMessageScreen, true);
        QuitGame();
    });
    info.Show();
}

// The half second leaves the dialogue, closed just before, time to go before the application
// quits.
void UIController::QuitGame() { Invoke("QuitGameAfterDelay", [this] { QuitGameAfterDelay(); }, 0.5f); }

void UIController::QuitGameAfterDelay() { engine::Application::Quit(); }

// Either answer closes the dialogue; only the positive one opens the rating page first. The button
// labels are left as the dialogue info has them.
void UIController::ShowRatePopup() {
    CommonDialogueInfo info;
    info.SetMessageType(CommonDialogueMessageType::Confirmation);
    info.SetMessage(kRateText);
    info.SetOnPositiveButtonClickListener([this] {
        ProfileManager::Instance()->NavigateToRateURL();
        UIExtentions::Deactivate(commonMessageScreen, true);
    });
    info.SetOnNegativeButtonClickListener([this] { UIExtentions::Deactivate(commonMessageScreen, true); });
    info.Show();
}

void UIController::ShowMessage(const std::string& message) {
    CommonDialogueInfo info;
    info.SetMessageType(CommonDialogueMessageType::Info);
    info.SetMessage(message);
    info.SetConfirmButtonText(CommonDialogueInfo::kOkText);
    info.SetOnConfirmButtonClickListener([this] { UIExtentions::Deactivate(commonMessageScreen, false); });
    info.Show();
}

void UIController::ShowReviewPopup() { ShowDailogFromStack(); }

void UIController::ShowDailogFromStack() {
    // Nothing fills the queue in this game, and none of the pop-ups it is meant for ("ConsentSetting",
    // "DailyRewardScreen", "ReviewAppScreen") has a screen here, so there is nothing to open.
}

void UIController::ClearCache() { engine::Resources::UnloadUnusedAssets(); }

void UIController::OnSessionUpdated(const SessionInfo& /*sessionInfo*/) {}

void UIController::OnLevelCompleted() {}
