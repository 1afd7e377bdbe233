/*
 * Runs the shared press feedback on a click only if the input gate accepts it; a refused press
 * returns before closing the gate again or making feedback.
 */
#include "feedback/ButtonClickEffect.h"

#include "engine/Button.h"
#include "feedback/UIFeedback.h"
#include "gameplay/InputManager.h"

void ButtonClickEffect::Awake() {
    thisButton = GetComponent<engine::Button>();
    if (thisButton) thisButton->onClick.AddListener([this] { OnButtonPressed(); });
}

void ButtonClickEffect::OnButtonPressed() {
    InputManager* input = InputManager::Instance();
    if (!input->canInput(0.25f, true)) return;
    input->DisableTouchForDelay(0.25f);
    UIFeedback::Instance()->PerformButtonPressEffect();
}
