#pragma once

#include "common/Singleton.h"
#include "engine/Audio.h"
#include "engine/Tween.h"

// The looping music track: started a second after the controller becomes active, faded out and paused when
// the player switches sound off, resumed where it stood and faded up when sound comes back.
class BGMusicController : public Singleton<BGMusicController> {
public:
    engine::AudioSource* audioSource = nullptr;
    engine::AudioClipRef clip_bgmusic;
    bool hasInitialised = false;
    float maxMusicVolume = 0.5f;

    static constexpr float kStartDelay = 1.0f;
    static constexpr float kFadeInSeconds = 3.0f;
    static constexpr float kFadeOutSeconds = 1.0f;

    void OnEnable() override;
    void OnDisable() override;

    void StartBgMusic();
    void ResumeBGMusic();
    void PauseBGMusic();
    void ProfileManager_OnSoundStatusChangedEvent(bool soundStatus);

private:
    void FadeTo(float volume, float seconds, bool pauseWhenDone);
    engine::Tween fade_;
};
