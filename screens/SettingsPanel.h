#pragma once

#include "engine/Component.h"
#include "engine/Tween.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

// The gameplay screen's settings: the sound and haptics switches over a paused level. While it is open the
// game clock stands (the disc, the arrows in flight, the level's timers and play clock wait), the panel is an
// overlay (no tap reaches the bow, the back key closes it), and its own buttons answer on the real clock,
// since the input gate that closed behind the gear's press reopens only on game time.
class SettingsPanel : public engine::Component {
public:
    engine::GameObject* panel = nullptr;  // the body that pops in; the dimmer behind it stays full-screen
    engine::Button* btnSound = nullptr;
    engine::Button* btnHaptic = nullptr;
    engine::Button* btnResume = nullptr;

    // The panel's texts, in one place.
    static constexpr const char* kTitle = "Settings";
    static constexpr const char* kSoundLabel = "Sound";
    static constexpr const char* kHapticsLabel = "Haptics";
    static constexpr const char* kResumeLabel = "Resume";

    // Presses closer together than this (real seconds) are one press, as the input gate makes elsewhere.
    static constexpr double kPressSpacing = 0.25;

    // Opens the panel and pauses the level; nothing when it is already open.
    void Open();
    // Closes it and lets the level go on.
    void Close();
    bool isOpen() const { return paused_; }

    void OnSoundPressed();
    void OnHapticPressed();
    void OnResumePressed();

    void Awake() override;
    void OnDisable() override;

private:
    bool TakePress();
    void Resume();

    bool paused_ = false;
    float timeScaleBefore_ = 1;
    double lastPress_ = -1;
    engine::Tween pop_;
};
