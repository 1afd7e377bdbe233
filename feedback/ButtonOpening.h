#pragma once

#include "feedback/UIFeedback.h"
#include "gameplay/InputManager.h"

// How every button of the screens begins: the input gate (which closes for 0.25 s when it lets the press
// through), then the click. False when the press is to be dropped.
inline bool ButtonOpening() {
    if (!InputManager::Instance()->canInput(0.25f, true)) return false;
    UIFeedback::Instance()->PerformButtonPressEffect();
    return true;
}
