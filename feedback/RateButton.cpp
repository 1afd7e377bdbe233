/*
 * Passes a press on to the profile's rating link once the input gate lets it through; a refused
 * press ends there.
 */
#include "feedback/RateButton.h"

#include "feedback/UIFeedback.h"
#include "gameplay/InputManager.h"
#include "progress/ProfileManager.h"

void RateButton::OnRateButtonPressed() {
    InputManager* input = InputManager::Instance();
    if (!input->canInput(0.25f, true)) return;
    input->DisableTouchForDelay(0.25f);
    UIFeedback::Instance()->PerformButtonPressEffect();
    ProfileManager::Instance()->NavigateToRateURL();
}
