/*
 * Carries an attempt from its start to a result screen. SetLevel clears the three state flags and
 * starts play; a completion goes to OnLevelCompleted, while a strike goes to CheckForRescue, which
 * either offers a rescue or fails the level. An offer stays open until OnRescueStatusChanged
 * answers it by resuming play or failing. hasLevelFinished lets one result through per attempt,
 * and rescuePending one answer per offer. Result screens are activated first and filled
 * afterwards.
 */
#include "screens/GamePlayUI.h"

#include <string>

#include "common/GameTexts.h"
#include "engine/Audio.h"
#include "engine/Prefs.h"
#include "engine/Text.h"
#include "engine/Trace.h"
#include "gameplay/BowControl.h"
#include "gameplay/GamePlay.h"
#include "monetization/AppLovinAdManager.h"
#include "monetization/SDKManager.h"
#include "progress/GameProgressManager.h"
#include "screens/LevelComplete.h"
#include "screens/LevelFail.h"
#include "screens/RescueScreen.h"
#include "screens/UIController.h"
#include "screens/UIExtentions.h"

void GamePlayUI::SetLevel(int levelId) {
    if (txtCurrentLevel) {
        txtCurrentLevel->text = GameTexts::Format(kLevelText, levelId);
        txtCurrentLevel->SetEnabled(true);
    }
    currentLevelId = levelId;
    // A new attempt starts clean, however the last one was left.
    hasLevelFinished = false;
    hasRescueDone = false;
    rescuePending = false;
    if (gamePlay) {
        gamePlay->gameObject().SetActive(true);
        gamePlay->StartLevel(levelId);
    }
    engine::AudioListener::SetVolume(1.0f);
}

void GamePlayUI::OnLevelStarted(int levelIndex) {
    engine::Trace::Event("level_start").Int("level", levelIndex);
    OnLevelStartedEvent.Raise(levelIndex);
}

void GamePlayUI::OnLevelCompleted(int levelIndex, float delay) {
    // A repeated completion, or one after a failure, is dropped here before it can touch the
    // progress or raise the event again.
    if (hasLevelFinished) return;
    // Progress first: listeners of the event read the new count.
    GameProgressManager::Instance()->SetLevelsCompleted(static_cast<long long>(levelIndex));
    // Written at once rather than at the end of the frame: a completion anybody has heard of is never lost.
    engine::Prefs::Save();
    engine::Trace::Event("complete").Int("level", levelIndex);
    OnLevelCompletedEvent.Raise(levelIndex);
    // Without a delay the screen opens within this call, before the flag below is set and the
    // level label is hidden.
    if (delay > 0) {
        StartCoroutine(ShowLevelCompleteScreen(delay));
    } else {
        OpenLevelCompleteScreen();
    }
    hasLevelFinished = true;
    HideGameplayHud();
}

void GamePlayUI::CheckForRescue(int /*levelIndex*/) {
    // One strike, one decision: an arrow still in flight that strikes while the offer runs changes nothing.
    if (hasLevelFinished || rescuePending) return;
    if (CanRescue()) {
        engine::Trace::Event("rescue_offered")
            .Int("level", currentLevelId)
            .Int("arrowsLeft", gamePlay ? gamePlay->arrowRemaining : 0);
        // The attempt stays open while the offer runs.
        rescuePending = true;
        StartCoroutine(ShowRescueScreen());
        SDKManager::Instance()->OneMoreChanceShownGA();
    } else {
        OnLevelFail();
        SDKManager::Instance()->OneMoreChanceNotShownGA();
    }
}

// One rescue per attempt, and just near the end: with 5 arrows left it can be offered, with 6 it
// cannot. A rewarded ad must be available too, since otherwise the offer could not be honoured.
bool GamePlayUI::CanRescue() {
    if (hasRescueDone) return false;
    if (!gamePlay || gamePlay->arrowRemaining > kMaxArrowsForRescue) return false;
    return AppLovinAdManager::Instance()->IsRewardedAvailable();
}

void GamePlayUI::OnLevelFail() {
    if (hasLevelFinished) return;
    engine::Trace::Event("fail").Int("level", currentLevelId);
    OnLevelFailEvent.Raise(currentLevelId);
    StartCoroutine(ShowLevelFailScreen());
    hasLevelFinished = true;
    HideGameplayHud();
}

void GamePlayUI::OnRescueStatusChanged(bool rescueSuccess) {
    // Only the attempt that waits for an answer takes one: a late or repeated reward revives nothing.
    if (!rescuePending) return;
    rescuePending = false;
    // OnLevelFail returns at once while this flag is set, so it must be clear before a refused
    // offer is turned into a failure below.
    hasLevelFinished = false;
    UIController* ui = UIController::Instance();
    if (rescueSuccess) {
        // Uses up the attempt's single rescue: the next strike makes CanRescue return false and
        // fails the level.
        hasRescueDone = true;
        if (gamePlay) {
            gamePlay->isGamePlay = true;
            // Gives back the arrow that was lost.
            if (gamePlay->bowControl) gamePlay->bowControl->arrowsTobeThrown += 1;
        }
        if (ui->levelFailScreen) UIExtentions::Deactivate(ui->levelFailScreen, false);
    } else {
        OnLevelFail();
    }
    // Closed after either answer. On a refusal the fail screen follows kResultScreenDelay (0.3
    // seconds) after OnLevelFail, so the offer is told to close first.
    if (ui->rescueScreen) UIExtentions::Deactivate(ui->rescueScreen, false);
}

// Clears the same flags as SetLevel but keeps currentLevelId and does not start a level itself.
void GamePlayUI::ResetGame() {
    hasLevelFinished = false;
    hasRescueDone = false;
    rescuePending = false;
    if (gamePlay) gamePlay->ResetGame();
}

void GamePlayUI::HideGameplayHud() {
    if (txtCurrentLevel) txtCurrentLevel->SetEnabled(false);
}

engine::Routine GamePlayUI::ShowLevelCompleteScreen(float delay) {
    co_await engine::WaitForSeconds{delay};
    OpenLevelCompleteScreen();
}

void GamePlayUI::OpenLevelCompleteScreen() {
    engine::GameObject* screen = UIController::Instance()->levelCompleteScreen;
    if (!screen) return;
    UIExtentions::Activate(screen, true);
    // The hit count is read when the screen opens, not when the level ended; without a GamePlay it
    // counts as 0.
    if (auto* complete = screen->GetComponent<LevelComplete>())
        complete->SetLevelInfo(gamePlay ? gamePlay->arrowSuccessThrownCount : 0);
}

engine::Routine GamePlayUI::ShowLevelFailScreen() {
    co_await engine::WaitForSeconds{kResultScreenDelay};
    engine::GameObject* screen = UIController::Instance()->levelFailScreen;
    if (!screen) co_return;
    UIExtentions::Activate(screen, true);
    if (auto* fail = screen->GetComponent<LevelFail>()) fail->SetLevelInfo(gamePlay ? gamePlay->arrowSuccessThrownCount : 0);
}

// Waits as long as the fail screen does. CheckForRescue has set rescuePending before this wait, so
// further strikes during it are ignored.
engine::Routine GamePlayUI::ShowRescueScreen() {
    co_await engine::WaitForSeconds{kResultScreenDelay};
    engine::GameObject* screen = UIController::Instance()->rescueScreen;
    if (!screen) co_return;
    UIExtentions::Activate(screen, true);
    if (auto* rescue = screen->GetComponent<RescueScreen>()) rescue->SetLevelInfo();
}
