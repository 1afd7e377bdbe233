/*
 * Ties a button's picture to the profile's sound setting. Start binds the press, OnEnable
 * subscribes to setting changes and OnDisable ends that subscription, while the press binding is
 * kept. The new face arrives by the status event, not from the press handler.
 */
#include "feedback/SoundButton.h"

#include "engine/Button.h"
#include "engine/Image.h"
#include "feedback/UIFeedback.h"
#include "gameplay/InputManager.h"
#include "progress/ProfileManager.h"

void SoundButton::Start() {
    if (btnSound && !binding_) binding_ = btnSound->onClick.AddListener([this] { OnSoundButtonPressed(); });
}

void SoundButton::OnEnable() {
    ProfileManager::OnSoundStatusChangedEvent.Add(this, [this](bool on) { OnSoundStatusChanged(on); });
    initSoundStatus();
}

// Removal uses the same key, this, that OnEnable subscribed with; the listener captures this, so
// it must not outlive the component.
void SoundButton::OnDisable() { ProfileManager::OnSoundStatusChangedEvent.Remove(this); }

void SoundButton::initSoundStatus() { OnSoundStatusChanged(ProfileManager::Instance()->isSoundEnabled); }

void SoundButton::OnSoundStatusChanged(bool isSoundEnabled) {
    if (!btnSoundImage) return;
    btnSoundImage->sprite = isSoundEnabled ? soundOnSprite : soundOffSprite;
    btnSoundImage->color = isSoundEnabled ? engine::Color{1, 1, 1, 1} : engine::Color{1, 1, 1, kOffAlpha};
}

void SoundButton::OnSoundButtonPressed() {
    if (!InputManager::Instance()->canInput(0.25f, true)) return;
    // The click is requested before the toggle, so switching sound off still asks for a click
    // under the old setting.
    UIFeedback::Instance()->PerformButtonPressEffect();
    ProfileManager::Instance()->ToggleSoundStatus();
}
