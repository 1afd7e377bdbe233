#pragma once

#include "common/Singleton.h"
#include "engine/Audio.h"

// The four one-shot effects. Each plays over whatever sounds already, and only while the player has sound on.
class AudioController : public Singleton<AudioController> {
public:
    engine::AudioSource* audioSource = nullptr;
    engine::AudioClipRef clip_click;
    engine::AudioClipRef clip_fail;
    engine::AudioClipRef clip_success;
    engine::AudioClipRef clip_shoot;

    void PlayButtonClickSound();
    void PlayArrowShootSound();
    void PlayLevelFailSound();
    void PlayLevelCompleteSound();

private:
    void PlayOnce(const engine::AudioClipRef& clip);
};
