#include "feedback/BGMusicController.h"

#include "progress/ProfileManager.h"

void BGMusicController::OnEnable() {
    ProfileManager::OnSoundStatusChangedEvent.Add(this, [this](bool on) { ProfileManager_OnSoundStatusChangedEvent(on); });
    Invoke("StartBgMusic", [this] { StartBgMusic(); }, kStartDelay);
}

void BGMusicController::OnDisable() { ProfileManager::OnSoundStatusChangedEvent.Remove(this); }

void BGMusicController::StartBgMusic() {
    // Already started (sound switched off and on before the start was due): the track plays on.
    if (hasInitialised) return;
    if (!ProfileManager::Instance()->isSoundEnabled || !audioSource) return;
    audioSource->SetClip(clip_bgmusic);
    audioSource->SetLoop(true);
    audioSource->SetVolume(0);
    audioSource->Play();
    FadeTo(maxMusicVolume, kFadeInSeconds, false);
    hasInitialised = true;
}

void BGMusicController::ResumeBGMusic() {
    if (!ProfileManager::Instance()->isSoundEnabled || !audioSource) return;
    if (!hasInitialised) {
        StartBgMusic();
        return;
    }
    // Paused: go on from there. Still fading out (sound switched back on within the second): keep playing.
    if (audioSource->isPaused())
        audioSource->UnPause();
    else if (!audioSource->isPlaying())
        audioSource->Play();
    FadeTo(maxMusicVolume, kFadeInSeconds, false);
}

void BGMusicController::PauseBGMusic() {
    if (!audioSource || !audioSource->isPlaying()) return;
    FadeTo(0, kFadeOutSeconds, true);
}

void BGMusicController::ProfileManager_OnSoundStatusChangedEvent(bool soundStatus) {
    if (soundStatus)
        ResumeBGMusic();
    else
        PauseBGMusic();
}

void BGMusicController::FadeTo(float volume, float seconds, bool pauseWhenDone) {
    // Only the newest fade counts: a fade-out still running would otherwise pause the music after the
    // player has switched sound back on.
    fade_.Kill();
    fade_ = engine::DOFade(*audioSource, volume, seconds);
    if (pauseWhenDone) {
        engine::AudioSource* source = audioSource;
        fade_.OnComplete([source] { source->Pause(); });
    }
}
