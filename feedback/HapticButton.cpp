/*
 * Shows the haptics setting on a button's image and asks the profile to flip it on a press. The
 * press redraws nothing itself: the face changes through the profile's status event, which is
 * heard only while the component is enabled. Enabling also reads the current value, which catches
 * up on changes missed while disabled.
 */
#include "feedback/HapticButton.h"

#include "engine/Button.h"
#include "engine/Image.h"
#include "feedback/UIFeedback.h"
#include "gameplay/InputManager.h"
#include "progress/ProfileManager.h"

void HapticButton::Start() {
    // A zero binding_ means no listener yet, so a repeated Start cannot make one press toggle
    // twice.
    if (btnHaptic && !binding_) binding_ = btnHaptic->onClick.AddListener([this] { OnHapticButtonPressed(); });
}

void HapticButton::OnEnable() {
    ProfileManager::OnHapticStatusChangedEvent.Add(this, [this](bool on) { OnHapticStatusChanged(on); });
    initHapticStatus();
}

void HapticButton::OnDisable() { ProfileManager::OnHapticStatusChangedEvent.Remove(this); }

void HapticButton::initHapticStatus() { OnHapticStatusChanged(ProfileManager::Instance()->isHapticEnabled); }

void HapticButton::OnHapticStatusChanged(bool isHapticEnabled) {
    if (!btnHapticImage) return;
    btnHapticImage->sprite = isHapticEnabled ? hapticOnSprite : hapticOffSprite;
    btnHapticImage->color = isHapticEnabled ? engine::Color{1, 1, 1, 1} : engine::Color{1, 1, 1, kOffAlpha};
}

void HapticButton::OnHapticButtonPressed() {
    if (!InputManager::Instance()->canInput(0.25f, true)) return;
    UIFeedback::Instance()->PerformButtonPressEffect();
    ProfileManager::Instance()->TogglHapticStatus();
}
