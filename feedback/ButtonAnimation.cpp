/*
 * Hooks the object's button in two steps: Awake finds it and Start adds the listener, so each
 * click triggers the animation and the shared feedback.
 */
#include "feedback/ButtonAnimation.h"

#include "engine/Animator.h"
#include "engine/Button.h"
#include "feedback/UIFeedback.h"

void ButtonAnimation::Awake() {
    thisButton = GetComponent<engine::Button>();
    // Without an animator only the animation is dropped; the click feedback still runs.
    if (!GetComponent<engine::Animator>()) doAnimate = false;
}

void ButtonAnimation::Start() {
    if (thisButton) thisButton->onClick.AddListener([this] { OnButtonPressed(); });
}

void ButtonAnimation::OnButtonPressed() {
    if (doAnimate)
        if (auto* animator = thisButton ? thisButton->GetComponent<engine::Animator>() : nullptr)
            animator->SetTrigger(kPressTrigger);
    UIFeedback::Instance()->PerformButtonPressEffect();
}
