/*
 * Runs the screen of a lost level, with replay, home and a skip earned through a rewarded ad.
 * Pressing skip just asks for the ad; the skip itself happens in OnLevelSkipStatusChanged, which
 * resets the game and reports the level as completed. The skip button is hidden through its alpha
 * and interactable flag, not by deactivating its object.
 */
#include "screens/LevelFail.h"

#include <string>

#include "common/GameTexts.h"
#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Text.h"
#include "feedback/AudioController.h"
#include "feedback/ButtonOpening.h"
#include "feedback/UIFeedback.h"
#include "gameplay/InputManager.h"
#include "monetization/AppLovinAdManager.h"
#include "progress/ProfileManager.h"
#include "screens/EndOfLevelAd.h"
#include "screens/GamePlayUI.h"
#include "screens/UIController.h"
#include "screens/UIExtentions.h"

namespace {
engine::CanvasGroup* GroupOf(engine::Button* button) {
    // A null button gives a null group, so callers have a single result to test.
    return button ? button->GetComponent<engine::CanvasGroup>() : nullptr;
}
}  // namespace

void LevelFail::OnEnable() {
    // With isUserNBO set the button is left as it was, which after an earlier OnDisable means
    // hidden.
    if (!ProfileManager::Instance()->isUserNBO) ShowSkipButton(true);
}

void LevelFail::OnDisable() { ShowSkipButton(false); }

void LevelFail::ShowSkipButton(bool visible) {
    if (!btnSkip) return;
    // Alpha changes just the look; without the interactable flag below, an invisible button could
    // still be pressed.
    if (engine::CanvasGroup* group = GroupOf(btnSkip)) group->alpha = visible ? 1.0f : 0.0f;
    btnSkip->interactable = visible;
}

void LevelFail::SetLevelInfo(int /*score*/) {
    if (txtLevel) txtLevel->text = GameTexts::Format(GamePlayUI::kLevelText, GamePlayUI::Instance()->currentLevelId);
    TakeEndOfLevelAdDecision("on_fail", false);
}

void LevelFail::OnReplayButtonPressed() {
    if (!ButtonOpening()) return;
    GamePlayUI* game = GamePlayUI::Instance();
    game->ResetGame();
    // The level is read after ResetGame, so replaying the right one relies on the reset leaving
    // currentLevelId alone.
    UIController::Instance()->StartLevelFromLevelFail(game->currentLevelId);
}

void LevelFail::OnHomeButtonPressed() {
    if (!ButtonOpening()) return;
    GamePlayUI::Instance()->ResetGame();
    UIController::Instance()->OpenHomeScreenFromLevelFail();
}

void LevelFail::OnSkipButtonPressed() {
    // Gated like every other button: a double press must not ask for two ads.
    if (!ButtonOpening()) return;
    AppLovinAdManager* ads = AppLovinAdManager::Instance();
    // Availability is asked first, so that a press with no ad ready gets a message and not
    // silence.
    if (ads->IsRewardedAvailable())
        ads->ShowRewarded(RewardedAdObjective::Level_Skip, "on_skip");
    else
        OnLevelSkipUnavailable();
}

void LevelFail::OnLevelSkipUnavailable() { UIController::Instance()->ShowMessage(kNoVideoText); }

void LevelFail::OnLevelSkipStatusChanged(bool status) {
    // Without a granted skip nothing changes, and the player can still choose replay, home or
    // another try.
    if (!status) return;
    UIFeedback::Instance()->PerformButtonPressEffect();
    GamePlayUI* game = GamePlayUI::Instance();
    game->ResetGame();
    if (engine::CanvasGroup* group = GroupOf(btnSkip)) group->alpha = 0;
    // The screen is told to close before the completion is reported below, so it is already on its
    // way out when the game reacts to the win.
    UIExtentions::Deactivate(&gameObject(), false);
    AudioController::Instance()->PlayLevelCompleteSound();
    game->OnLevelCompleted(game->currentLevelId, 0);
}
