/*
 * Sends each effect through one check that reads the sound setting at play time, so a missing
 * source or clip just stays silent.
 */
#include "feedback/AudioController.h"

#include "progress/ProfileManager.h"

void AudioController::PlayOnce(const engine::AudioClipRef& clip) {
    if (!ProfileManager::Instance()->isSoundEnabled) return;
    if (!audioSource || !clip) return;
    audioSource->PlayOneShot(clip);
}

void AudioController::PlayButtonClickSound() { PlayOnce(clip_click); }
void AudioController::PlayArrowShootSound() { PlayOnce(clip_shoot); }
void AudioController::PlayLevelFailSound() { PlayOnce(clip_fail); }
void AudioController::PlayLevelCompleteSound() { PlayOnce(clip_success); }
