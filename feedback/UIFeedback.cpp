/*
 * Forwards press sounds to the audio controller and vibrations to the haptics manager. The light,
 * medium and heavy methods read the player's setting from the profile before each impact, while
 * the transition coroutine checks nothing and relies on PlayHapticScreenTransition having done so.
 */
#include "feedback/UIFeedback.h"

#include "feedback/AudioController.h"
#include "feedback/HapticFeedbackManager.h"
#include "progress/ProfileManager.h"

void UIFeedback::PerformButtonPressEffect() { AudioController::Instance()->PlayButtonClickSound(); }

void UIFeedback::PlayHapticLight() {
    if (ProfileManager::Instance()->isHapticEnabled) HapticFeedbackManager::SetHapticImpact(ImpactType::Light);
}

void UIFeedback::PlayHapticMedium() {
    if (ProfileManager::Instance()->isHapticEnabled) HapticFeedbackManager::SetHapticImpact(ImpactType::Medium);
}

void UIFeedback::PlayHapticHeavy() {
    if (ProfileManager::Instance()->isHapticEnabled) HapticFeedbackManager::SetHapticImpact(ImpactType::Heavy);
}

void UIFeedback::PlayHapticScreenTransition() {
    if (ProfileManager::Instance()->isHapticEnabled) StartCoroutine(PlayHapticForScreenTransition());
}

// The setting is read before the first impact only, so switching haptics off during the wait does
// not stop the second.
engine::Routine UIFeedback::PlayHapticForScreenTransition() {
    HapticFeedbackManager::SetHapticImpact(ImpactType::Medium);
    co_await engine::WaitForEndOfFrame{};
    co_await engine::WaitForEndOfFrame{};
    HapticFeedbackManager::SetHapticImpact(ImpactType::Medium);
}
