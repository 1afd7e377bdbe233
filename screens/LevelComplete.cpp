/*
 * Runs the screen of a won level: it sets up the buttons and level number, takes the end-of-level
 * ad decision and leads on to the next level, home or level selection. SetLevelInfo reads the
 * level from GamePlayUI, which must still hold the finished level at that point. Each way out
 * resets the game before UIController changes screens. The reward path does so through a delayed
 * call, after storing its level number.
 */
#include "screens/LevelComplete.h"

#include <string>

#include "common/GameTexts.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/Text.h"
#include "feedback/ButtonOpening.h"
#include "feedback/UIFeedback.h"
#include "gameplay/InputManager.h"
#include "progress/ProfileManager.h"
#include "screens/EndOfLevelAd.h"
#include "screens/GamePlayUI.h"
#include "screens/UIController.h"

void LevelComplete::SetLevelInfo(int /*arrowsThrown*/) {
    const int level = GamePlayUI::Instance()->currentLevelId;
    // From the last designed level on there is no "next" in the pack's sense: home takes its place.
    if (level < ProfileManager::Instance()->totalLevels) {
        // If totalLevels is 240, level 239 comes here and gets the next button, while 240 takes
        // the other branch and gets home.
        if (btnHomeNormal && btnHomeNormal->activeSelf()) btnHomeNormal->SetActive(false);
        if (btnNextNormal && !btnNextNormal->activeSelf()) btnNextNormal->SetActive(true);
    } else {
        if (btnNextNormal) btnNextNormal->SetActive(false);
        if (btnHomeNormal) btnHomeNormal->SetActive(true);
    }
    if (normalModeUI && !normalModeUI->activeSelf()) normalModeUI->SetActive(true);
    if (txtLevel_NormalMode) txtLevel_NormalMode->text = GameTexts::Format(GamePlayUI::kLevelText, level);

    TakeEndOfLevelAdDecision("on_win", true);
    // Delayed by half a second so that unloading does not run inside the call that fills the
    // screen in.
    Invoke("ClearCache", [this] { ClearCache(); }, kClearCacheDelay);
}

void LevelComplete::OnNextButtonPressed() {
    if (!ButtonOpening()) return;
    GamePlayUI::Instance()->ResetGame();
    UIController::Instance()->StartLevelFromLevelComplete();
}

void LevelComplete::OnHomeButtonPressed() {
    if (!ButtonOpening()) return;
    GamePlayUI::Instance()->ResetGame();
    UIController::Instance()->OpenHomeScreenFromLevelComplete();
}

void LevelComplete::OnSelectLevelButtonPressed() {
    if (!ButtonOpening()) return;
    GamePlayUI::Instance()->ResetGame();
    UIController::Instance()->OpenLevelSelectionScreenFromLevelComplete();
}

void LevelComplete::onNormalButtonPressed() {
    if (!ButtonOpening()) return;
    ClaimReward();
}

void LevelComplete::OnLevelDooberometerStatusChanged(bool status) {
    // A false status stores nothing and queues no next level, so the screen stays as it is.
    if (status) ClaimReward();
}

void LevelComplete::ClaimReward() {
    engine::Prefs::SetInt("levelRewardLevelNumber", getCurrentLevelId);
    Invoke("StartNextLevel", [this] { StartNextLevel(); }, kRewardNextLevelDelay);
    // Touch is blocked for the same 1.7 seconds as the wait above, covering the time until
    // StartNextLevel runs. Both take the one constant and should keep sharing it.
    InputManager::Instance()->DisableTouchForDelay(kRewardNextLevelDelay);
}

void LevelComplete::StartNextLevel() {
    // Does the same as the next button but without the ButtonOpening() check, since a timer calls
    // it and not a press.
    GamePlayUI::Instance()->ResetGame();
    UIController::Instance()->StartLevelFromLevelComplete();
}

void LevelComplete::ClearCache() {
    // Memory here is released as it goes; what can pile up are loaded assets nothing holds any more.
    engine::Resources::UnloadUnusedAssets();
}
