#pragma once

#include <string>
#include <unordered_map>

#include "engine/Audio.h"

namespace engine {

// Sound through the page's audio: each clip's own samples (or, for a clip without samples, the synthesiser's
// sound of that name) become one of the page's buffers the first time it plays, and every voice is a buffer source behind its own gain, under a
// master gain. The page starts its audio on the player's first touch or key, as browsers require; what
// plays before then is not heard. The listener's pause and the page going to the background both hold
// every voice together, and coming back goes on where they were.
class WebAudioDevice final : public AudioDevice {
public:
    WebAudioDevice() = default;
    ~WebAudioDevice() override = default;
    WebAudioDevice(const WebAudioDevice&) = delete;
    WebAudioDevice& operator=(const WebAudioDevice&) = delete;

    Voice Play(const AudioClip& clip, float volume, bool loop, float fromSeconds) override;
    void Stop(Voice voice) override;
    void Pause(Voice voice) override;
    void Resume(Voice voice) override;
    void SetVolume(Voice voice, float volume) override;
    void SetMasterVolume(float volume) override;
    void SetPaused(bool paused) override;
    // The page was hidden (or shown again).
    void SetSuspended(bool suspended);

private:
    void Apply();

    std::unordered_map<std::string, int> clips_;  // clip name and length -> the page's buffer
    bool paused_ = false;
    bool suspended_ = false;
};

}  // namespace engine
