/*
 * Creates the sound, music and haptics objects of the scene, wires their components together and
 * returns plain pointers to them in a Parts record. The two attach methods instead add a toggle to
 * a button that already exists, fill in its fields and draw its face from the current setting.
 * Each toggle binds its press later, in its own Start, so its button field must be set before that
 * runs.
 */
#include "feedback/FeedbackBuilders.h"

#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Sprite.h"
#include "feedback/AudioController.h"
#include "feedback/BGMusicController.h"
#include "feedback/HapticButton.h"
#include "feedback/HapticFeedbackManager.h"
#include "feedback/SoundButton.h"
#include "feedback/UIFeedback.h"

FeedbackBuilders::Parts FeedbackBuilders::BuildFeedback(engine::GameObject* parent) {
    engine::Engine& engine = engine::Engine::current();
    Parts parts;

    engine::GameObject& audio = engine.CreateObject("AudioController", parent);
    parts.audioObject = &audio;
    parts.effectsSource = &audio.AddComponent<engine::AudioSource>();
    parts.effectsSource->playOnAwake = false;
    // The fields are filled in after the controller is added, so any code that AddComponent itself
    // runs sees them unset.
    parts.audioController = &audio.AddComponent<AudioController>();
    parts.audioController->audioSource = parts.effectsSource;
    parts.audioController->clip_click = engine::AudioClip::Create(kClickClip, 0.08f);
    parts.audioController->clip_fail = engine::AudioClip::Create(kFailClip, 1.2f);
    parts.audioController->clip_success = engine::AudioClip::Create(kSuccessClip, 1.6f);
    parts.audioController->clip_shoot = engine::AudioClip::Create(kShootClip, 0.25f);

    // Built off and switched on once its fields are set: becoming active schedules the start of the music.
    engine::GameObject& music = engine.CreateObject("BGMusicController", parent);
    music.SetActive(false);
    parts.musicObject = &music;
    parts.musicSource = &music.AddComponent<engine::AudioSource>();
    parts.musicSource->playOnAwake = false;
    parts.musicController = &music.AddComponent<BGMusicController>();
    parts.musicController->audioSource = parts.musicSource;
    parts.musicController->clip_bgmusic = engine::AudioClip::Create(kMusicClip, 96.0f);
    music.SetActive(true);

    engine::GameObject& feedback = engine.CreateObject("UIFeedback", parent);
    parts.feedbackObject = &feedback;
    parts.uiFeedback = &feedback.AddComponent<UIFeedback>();
    parts.hapticFeedbackManager = &feedback.AddComponent<HapticFeedbackManager>();
    return parts;
}

// If adding the component enables it at once, its OnEnable runs with a null image and draws
// nothing; the face therefore has to be drawn after the fields are set.
SoundButton& FeedbackBuilders::AttachSoundButton(engine::Button& button) {
    SoundButton& toggle = button.gameObject().AddComponent<SoundButton>();
    toggle.btnSound = &button;
    // A button without an image gives null here: presses are still bound, but the face is left
    // alone.
    toggle.btnSoundImage = button.GetComponent<engine::Image>();
    toggle.soundOnSprite = engine::Sprite::Create("sound_on", {128, 128});
    toggle.soundOffSprite = engine::Sprite::Create("sound_off", {128, 128});
    // The object may already be active: draw at once rather than at the next activation.
    if (toggle.isActiveAndEnabled()) toggle.initSoundStatus();
    return toggle;
}

HapticButton& FeedbackBuilders::AttachHapticButton(engine::Button& button) {
    HapticButton& toggle = button.gameObject().AddComponent<HapticButton>();
    toggle.btnHaptic = &button;
    toggle.btnHapticImage = button.GetComponent<engine::Image>();
    toggle.hapticOnSprite = engine::Sprite::Create("haptic_on", {128, 128});
    toggle.hapticOffSprite = engine::Sprite::Create("haptic_off", {128, 128});
    // An inactive object is skipped because its OnEnable draws the face when it is switched on.
    if (toggle.isActiveAndEnabled()) toggle.initHapticStatus();
    return toggle;
}
