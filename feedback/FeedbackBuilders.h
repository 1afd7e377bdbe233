#pragma once

namespace engine {
class AudioSource;
class Button;
class GameObject;
}  // namespace engine

class AudioController;
class BGMusicController;
class HapticButton;
class HapticFeedbackManager;
class SoundButton;
class UIFeedback;

// The scene objects of sound and haptics, with their clips (named clips the window backend synthesises:
// "ButtonClick", "ArrowShot", "LevelFail", "LevelComplete", "BGMusic"), and the two toggles put on buttons
// the screens' builders made.
class FeedbackBuilders {
public:
    static constexpr const char* kClickClip = "ButtonClick";
    static constexpr const char* kShootClip = "ArrowShot";
    static constexpr const char* kFailClip = "LevelFail";
    static constexpr const char* kSuccessClip = "LevelComplete";
    static constexpr const char* kMusicClip = "BGMusic";

    struct Parts {
        engine::GameObject* audioObject = nullptr;  // "AudioController"
        AudioController* audioController = nullptr;
        engine::AudioSource* effectsSource = nullptr;
        engine::GameObject* musicObject = nullptr;  // "BGMusicController"
        BGMusicController* musicController = nullptr;
        engine::AudioSource* musicSource = nullptr;
        engine::GameObject* feedbackObject = nullptr;  // "UIFeedback"
        UIFeedback* uiFeedback = nullptr;
        HapticFeedbackManager* hapticFeedbackManager = nullptr;
    };

    // The three objects at the root (or under `parent`), active.
    static Parts BuildFeedback(engine::GameObject* parent = nullptr);

    // The toggles on existing buttons: the button's image becomes the toggle's face.
    static SoundButton& AttachSoundButton(engine::Button& button);
    static HapticButton& AttachHapticButton(engine::Button& button);
};
