#include "screens/SettingsPanel.h"

#include "engine/GameObject.h"
#include "engine/ModalOverlay.h"
#include "engine/Time.h"
#include "engine/UiTweens.h"
#include "feedback/UIFeedback.h"
#include "progress/ProfileManager.h"
#include "screens/UIExtentions.h"

namespace {
// Above the screens, below the stand-ins' full-screen views (an ad, the store's dialogue).
constexpr int kOverlayOrder = 50;
}  // namespace

void SettingsPanel::Awake() {
    auto* overlay = GetComponent<engine::ModalOverlay>();
    if (!overlay) overlay = &gameObject().AddComponent<engine::ModalOverlay>();
    overlay->order = kOverlayOrder;
    overlay->onBack = [this] { Close(); };
}

void SettingsPanel::Open() {
    if (paused_) return;
    paused_ = true;
    timeScaleBefore_ = engine::Time::timeScale();
    engine::Time::SetTimeScale(0);
    // A press that lands at once (the gear's finger is still down) is the gear's, not the panel's.
    lastPress_ = engine::Time::unscaledTime();
    gameObject().SetActive(true);
    gameObject().transform().SetAsLastSibling();
    if (panel) {
        engine::Transform& t = panel->transform();
        pop_.Kill();
        t.localScale = {UIExtentions::kPopScale, UIExtentions::kPopScale, UIExtentions::kPopScale};
        // On the real clock: the game's stands while the panel is up.
        pop_ = engine::DOScale(t, 1.0f, UIExtentions::kPopDuration).SetEase(engine::Ease::OutBack).SetUpdate(true);
    }
}

void SettingsPanel::Close() {
    if (!paused_) return;
    gameObject().SetActive(false);  // resumes the level (OnDisable)
}

void SettingsPanel::OnDisable() { Resume(); }

void SettingsPanel::Resume() {
    if (!paused_) return;
    paused_ = false;
    pop_.Kill();
    if (panel) panel->transform().localScale = engine::Vec3::one();
    engine::Time::SetTimeScale(timeScaleBefore_);
}

bool SettingsPanel::TakePress() {
    const double now = engine::Time::unscaledTime();
    if (now - lastPress_ < kPressSpacing) return false;
    lastPress_ = now;
    UIFeedback::Instance()->PerformButtonPressEffect();
    return true;
}

void SettingsPanel::OnSoundPressed() {
    if (TakePress()) ProfileManager::Instance()->ToggleSoundStatus();
}

void SettingsPanel::OnHapticPressed() {
    if (TakePress()) ProfileManager::Instance()->TogglHapticStatus();
}

void SettingsPanel::OnResumePressed() {
    if (TakePress()) Close();
}
