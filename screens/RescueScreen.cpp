#include "screens/RescueScreen.h"

#include <algorithm>
#include <cmath>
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
    rescueTimer_ = StartCoroutine(RescueTimer(kOfferSeconds));
}

engine::Routine RescueScreen::RescueTimer(float secondsLeft) {
    const bool fresh = secondsLeft >= kOfferSeconds;
    engine::CanvasGroup* restartGroup = btnRestart ? btnRestart->GetComponent<engine::CanvasGroup>() : nullptr;
    if (fresh) {
        if (restartGroup) {
            // A fade-in left over from an earlier offer would show the button too early.
            engine::Tweens::Kill(restartGroup);
            restartGroup->alpha = 0;
        }
        if (btnRestart) btnRestart->interactable = false;
    }

    countDown_ = StartCoroutine(CountDown(secondsLeft));

    fill_.Kill();
    if (rescueTimeCounter) {
        rescueTimeCounter->SetFillAmount(secondsLeft / kOfferSeconds);
        fill_ = engine::DOFillAmount(*rescueTimeCounter, 0, secondsLeft)
                    .SetEase(engine::Ease::Linear)
                    .OnComplete([this] { OnRescueStatusChanged(false); });
    }

    // Resumed after the give-up button came: it stays as it is.
    if (!fresh && btnRestart && btnRestart->interactable) co_return;
    const float hiddenLeft = secondsLeft - (kOfferSeconds - kRestartHiddenSeconds);
    if (hiddenLeft > 0) co_await engine::WaitForSeconds{hiddenLeft};

    if (txtSkipRescueText) txtSkipRescueText->text = GameTexts::Get(kRestartText);
    if (restartGroup) {
        engine::Button* button = btnRestart;
        // From wherever a fade cut short by the ad had left it.
        engine::Tweens::Kill(restartGroup);
        engine::DOFade(*restartGroup, 1, kRestartFadeSeconds).OnComplete([button] { button->interactable = true; });
    } else if (btnRestart) {
        btnRestart->interactable = true;
    }
}

engine::Routine RescueScreen::StartCountDown() { return CountDown(kOfferSeconds); }

engine::Routine RescueScreen::CountDown(float secondsLeft) {
    // The number shown is the whole seconds left, rounded up, as from the start of the offer: 5 for its first
    // second, 0 at its end.
    int i = std::clamp(static_cast<int>(std::ceil(secondsLeft - 1e-4f)), 0, kCountFrom);
    float wait = secondsLeft - static_cast<float>(i - 1);
    for (; i >= 0; --i) {
        if (txtTimeRemaining) {
            txtTimeRemaining->text = GameTexts::Number(i);
            engine::Transform* t = &txtTimeRemaining->transform();
            engine::DOScale(*t, kCountPulseScale, kCountPulseSeconds).OnComplete([t] {
                engine::DOScale(*t, 1.0f, kCountPulseSeconds);
            });
        }
        co_await engine::WaitForSeconds{wait};
        wait = 1;
    }
}

void RescueScreen::ResumeOffer() {
    // Only an offer that is waiting for its ad: one already decided has closed this screen.
    if (!isRescue || !gameObject().activeInHierarchy()) return;
    isRescue = false;
    const float left = rescueTimeCounter ? rescueTimeCounter->fillAmount() * kOfferSeconds : kOfferSeconds;
    StopOffer();
    if (left <= 0) {
        OnRescueStatusChanged(false);
        return;
    }
    rescueTimer_ = StartCoroutine(RescueTimer(left));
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

// isUserNBO grants the rescue without an ad, which matches OnEnable hiding the video mark in that
// case. With no ad ready the offer counts as declined.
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
    // Left running, the fill would decline the offer on completion while an ad is still showing.
    fill_.Kill();
    StopCoroutine(rescueTimer_);
    StopCoroutine(countDown_);
}
