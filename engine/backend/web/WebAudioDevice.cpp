/*
 * Plays clips through the page's audio functions, which know sounds by buffer number and running
 * voices by voice number. Play uploads a clip's samples, or synthesised ones, on first use and
 * keeps the buffer number in clips_ for later plays. The two reasons for silence, pause and
 * suspension, are kept apart and joined in Apply.
 */
#include "engine/backend/web/WebAudioDevice.h"

#include <algorithm>
#include <vector>

#include "engine/SoundSynth.h"

extern "C" {
int gyre_web_audio_clip(const float* samples, int count, int rate);
unsigned gyre_web_audio_play(int clip, float volume, int loop, float fromSeconds);
void gyre_web_audio_stop(unsigned voice);
void gyre_web_audio_pause(unsigned voice);
void gyre_web_audio_resume(unsigned voice);
void gyre_web_audio_volume(unsigned voice, float volume);
void gyre_web_audio_suspend(int paused);
}

namespace engine {

AudioDevice::Voice WebAudioDevice::Play(const AudioClip& clip, float volume, bool loop, float fromSeconds) {
    const bool own = clip.hasSamples() && clip.frequency() > 0;
    // A clip without samples whose name the synthesiser knows plays the synthesised sound, as in the window.
    if (!own && !SoundSynth::Knows(clip.name())) return 0;
    // Sample count and rate are part of the key, so clips that share a name but differ in either
    // get their own buffers: "hit" with 4410 samples at 44100 becomes "hit#4410@44100".
    const std::string key = own ? clip.name() + '#' + std::to_string(clip.samples()) + '@' + std::to_string(clip.frequency())
                                : clip.name();
    auto found = clips_.find(key);
    if (found == clips_.end()) {
        int id = 0;
        if (own) {
            id = gyre_web_audio_clip(clip.data().data(), clip.samples(), clip.frequency());
        } else {
            const std::vector<float> made = SoundSynth::Samples(clip.name(), SoundSynth::kSampleRate);
            id = gyre_web_audio_clip(made.data(), static_cast<int>(made.size()), SoundSynth::kSampleRate);
        }
        found = clips_.emplace(key, id).first;
    }
    return gyre_web_audio_play(found->second, std::clamp(volume, 0.0f, 1.0f), loop ? 1 : 0, std::max(fromSeconds, 0.0f));
}

void WebAudioDevice::Stop(Voice voice) { gyre_web_audio_stop(voice); }
void WebAudioDevice::Pause(Voice voice) { gyre_web_audio_pause(voice); }
void WebAudioDevice::Resume(Voice voice) { gyre_web_audio_resume(voice); }

void WebAudioDevice::SetVolume(Voice voice, float volume) {
    // Play returns 0 when it has nothing to play; passed on, that 0 would change the master gain
    // instead.
    if (voice != 0) gyre_web_audio_volume(voice, std::clamp(volume, 0.0f, 1.0f));
}

// Voice 0 is the master gain on the page's side.
void WebAudioDevice::SetMasterVolume(float volume) { gyre_web_audio_volume(0, std::clamp(volume, 0.0f, 1.0f)); }

void WebAudioDevice::SetPaused(bool paused) {
    paused_ = paused;
    Apply();
}

void WebAudioDevice::SetSuspended(bool suspended) {
    suspended_ = suspended;
    Apply();
}

// Sound runs again only when both flags are clear: a game paused before the page was hidden stays
// silent when the page is shown.
void WebAudioDevice::Apply() { gyre_web_audio_suspend(paused_ || suspended_ ? 1 : 0); }

}  // namespace engine
