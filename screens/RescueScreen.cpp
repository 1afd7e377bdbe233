#include "screens/RescueScreen.h"

#include <string>

#include "common/GameTexts.h"
#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/UiTweens.h"
#include "feedback/ButtonOpening.h"
#include "feedback/UIFeedback.h"
#include "gameplay/InputManager.h"
#include "monetization/AppLovinAdManager.h"
#include "progress/ProfileManager.h"
#include "screens/GamePlayUI.h"
#include "screens/UIExtentions.h"

namespace {
constexpr float kCountPulseScale = 1.2f;
constexpr float kCountPulseSeconds = 0.1f;
}  // namespace

void RescueScreen::OnEnable() {
    if (imgRescueVideo) imgRescueVideo->SetEnabled(!ProfileManager::Instance()->isUserNBO);
}

void RescueScreen::SetLevelInfo() {
    isRescue = false;
    isSkip = false;
    StopCoroutine(rescueTimer_);
    StopCoroutine(countDown_);
    rescueTimer_ = StartCoroutine(RescueTimer());
}

engine::Routine RescueScreen::RescueTimer() {
    engine::CanvasGroup* restartGroup = btnRestart ? btnRestart->GetComponent<engine::CanvasGroup>() : nullptr;
    if (restartGroup) {
        // A fade-in left over from an earlier offer would show the button too early.
        engine::Tweens::Kill(restartGroup);
        restartGroup->alpha = 0;
    }
    if (btnRestart) btnRestart->interactable = false;

    countDown_ = StartCoroutine(StartCountDown());

    fill_.Kill();
    if (rescueTimeCounter) {
        rescueTimeCounter->SetFillAmount(1);
        fill_ = engine::DOFillAmount(*rescueTimeCounter, 0, kOfferSeconds)
                    .SetEase(engine::Ease::Linear)
                    .OnComplete([this] { OnRescueStatusChanged(false); });
    }

    co_await engine::WaitForSeconds{kRestartHiddenSeconds};

    if (txtSkipRescueText) txtSkipRescueText->text = GameTexts::Get(kRestartText);
    if (restartGroup) {
        engine::Button* button = btnRestart;
        engine::DOFade(*restartGroup, 1, kRestartFadeSeconds).OnComplete([button] { button->interactable = true; });
    } else if (btnRestart) {
        btnRestart->interactable = true;
    }
}

engine::Routine RescueScreen::StartCountDown() {
    for (int i = kCountFrom; i >= 0; --i) {
        if (txtTimeRemaining) {
            txtTimeRemaining->text = GameTexts::Number(i);
            engine::Transform* t = &txtTimeRemaining->transform();
            engine::DOScale(*t, kCountPulseScale, kCountPulseSeconds).OnComplete([t] {
                engine::DOScale(*t, 1.0f, kCountPulseSeconds);
            });
        }
        co_await engine::WaitForSeconds{1};
    }
}

void RescueScreen::OnRescueButtonPressed() {
    if (isSkip) return;
    if (!ButtonOpening()) return;
    CheckForRescueWithRewardedAd();
    isRescue = true;
}

void RescueScreen::OnSkipRecueButtonPressed() {
    if (isRescue) return;
    if (!ButtonOpening()) return;
    OnRescueStatusChanged(false);
    isSkip = true;
}

void RescueScreen::CheckForRescueWithRewardedAd() {
    if (ProfileManager::Instance()->isUserNBO) {
        OnRescueStatusChanged(true);
        return;
    }
    AppLovinAdManager* ads = AppLovinAdManager::Instance();
    if (!ads->IsRewardedAvailable()) {
        OnRescueStatusChanged(false);
        return;
    }
    // The offer waits for the ad now; its outcome reaches the level lifecycle from the ad rules.
    StopOffer();
    ads->ShowRewarded(RewardedAdObjective::Level_Rescue, "on_rescue");
}

void RescueScreen::OnRescueStatusChanged(bool status) {
    StopOffer();
    GamePlayUI::Instance()->OnRescueStatusChanged(status);
    UIExtentions::Deactivate(&gameObject(), false);
}

void RescueScreen::StopOffer() {
    fill_.Kill();
    StopCoroutine(rescueTimer_);
    StopCoroutine(countDown_);
}
