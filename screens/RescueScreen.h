#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Tween.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

// One more chance after a failed throw: five seconds to watch a rewarded ad and play on, or to give up.
class RescueScreen : public engine::Component {
public:
    engine::Image* rescueTimeCounter = nullptr;
    engine::Image* imgRescueVideo = nullptr;
    engine::Text* txtTimeRemaining = nullptr;
    engine::Button* btnRestart = nullptr;  // carries a canvas group
    engine::Text* txtSkipRescueText = nullptr;
    bool isRescue = false;
    bool isSkip = false;

    static constexpr float kOfferSeconds = 5.0f;
    static constexpr float kRestartHiddenSeconds = 1.0f;
    static constexpr float kRestartFadeSeconds = 0.5f;
    static constexpr int kCountFrom = 5;
    static constexpr const char* kRestartText = "Tap To Restart";

    void OnEnable() override;

    // A fresh offer.
    void SetLevelInfo();
    void OnRescueButtonPressed();
    void OnSkipRecueButtonPressed();
    void CheckForRescueWithRewardedAd();
    void OnRescueStatusChanged(bool status);
    // The rewarded ad could not be shown: the offer goes on from where it stopped, and the player may press
    // the rescue button again or give up.
    void ResumeOffer();

    engine::Routine StartCountDown();

private:
    engine::Routine RescueTimer(float secondsLeft);
    engine::Routine CountDown(float secondsLeft);
    void StopOffer();

    engine::Coroutine rescueTimer_;
    engine::Coroutine countDown_;
    engine::Tween fill_;
};
