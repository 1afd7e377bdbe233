#pragma once

#include <string>
#include <vector>

#include "common/Singleton.h"
#include "engine/Routine.h"

namespace engine {
class Button;
class Canvas;
class GameObject;
class Image;
}  // namespace engine

class HomeScreen;
class GamePlayUI;
class GDPRConsentManager;
struct SessionInfo;

// Owns the screens: the stack of open screen names, the back key, the fade-through-black transitions, level
// starts from the result screens and the three stock dialogs.
class UIController : public Singleton<UIController> {
public:
    std::vector<std::string> screenStack;
    engine::Canvas* UICanvas = nullptr;
    HomeScreen* homeScreen = nullptr;
    GamePlayUI* gameScreen = nullptr;
    GDPRConsentManager* gdprConsentManager = nullptr;
    engine::GameObject* levelSelectionScreen = nullptr;
    engine::GameObject* levelCompleteScreen = nullptr;
    engine::GameObject* rescueScreen = nullptr;
    engine::GameObject* levelFailScreen = nullptr;
    engine::GameObject* infoScreen = nullptr;
    engine::GameObject* commonMessageScreen = nullptr;
    std::vector<std::string> orderedPopupStack;
    engine::Image* fadeImage = nullptr;
    engine::Button* btnRemoveAds = nullptr;
    engine::Button* btnRestoreAds = nullptr;
    engine::Button* btnShop = nullptr;  // the gameplay bar's remove-ads button; hidden with btnRemoveAds

    static constexpr const char* kScreenTemplatePath = "Prefabs/UIScreens/";
    static constexpr float kTransitionFade = 0.2f;
    static constexpr const char* kQuitText = "Are you sure you want to quit the game?";
    static constexpr const char* kRateText = "Do you like the game?";
    static constexpr float kTransitionSwap = 0.1f;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Screen stack.
    void Push(const std::string& screenName);
    void Pop(const std::string& screenName);
    std::string Peek() const;
    bool IsGamePlay() const;

    engine::GameObject* SpawnUIScreen(const std::string& name);
    void ProcessBackButton(const std::string& currentScreen);

    // Full-screen transitions: each starts its routine and returns at once.
    void OpenLevelSelectionScreenFromHomeScreen();
    void OpenHomeScreenFromLevelSelect();
    void OpenGamePlayFromLevelSelection(int levelIndex);
    void OpenHomeScreenFromLevelComplete();
    void OpenLevelSelectionScreenFromLevelComplete();
    void OpenHomeScreenFromLevelFail();

    void FadeScreen(float duration);

    // Level starts from the result screens; callers reset the game first.
    void StartLevelFromLevelComplete();
    void StartLevelFromLevelFail(int lastPlayedLevel);
    void StartLevelFromLevelSkip();

    void OnBackButtonPressedFromGamePlay();

    // Dialogs.
    void QuitGamePopup();
    void QuitGame();
    void QuitGameAfterDelay();
    void ShowRatePopup();
    void ShowMessage(const std::string& message);
    void ShowReviewPopup();
    void ShowDailogFromStack();

    void ClearCache();

    void OnSessionUpdated(const SessionInfo& sessionInfo);
    void OnLevelCompleted();

private:
    // Fade to black, swap while black: activate the target (and start the level when levelIndex > 0), then
    // close the source.
    engine::Routine FadeTransition(engine::GameObject* target, engine::GameObject* source, int levelIndex);
    void StartFadeTransition(engine::GameObject* target, engine::GameObject* source, int levelIndex = 0);
    engine::GameObject* homeObject() const;
    engine::GameObject* gameObjectOfGameScreen() const;
};
