#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/Audio.h"

struct Mix_Chunk;

namespace engine {

// Sound through SDL2_mixer: each clip's samples become a chunk in the output's format (made once per clip),
// each voice plays on a mixer channel. A clip that carries no samples of its own but has a name the sound
// synthesiser knows ("ButtonClick", "BGMusic", ...), or one the synthesiser made at the output's rate, is
// played from the synthesiser's samples: the device makes them on a thread of its own as soon as it opens
// (the effects first, the music last), so that nobody waits for them unless a sound is played before it
// is ready.
class SdlAudioDevice final : public AudioDevice {
public:
    static constexpr int kChannels = 32;

    // Opens the output; null (with the reason) when the machine has none.
    static std::unique_ptr<SdlAudioDevice> Open(std::string& reason);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    Voice Play(const AudioClip& clip, float volume, bool loop, float fromSeconds) override;
    void Stop(Voice voice) override;
    void Pause(Voice voice) override;
    void Resume(Voice voice) override;
    void SetVolume(Voice voice, float volume) override;
    void SetMasterVolume(float volume) override;
    void SetPaused(bool paused) override;
    // The application went to the background (or came back): everything holds, apart from the
    // listener's own pause, which it leaves as it was.
    void SetSuspended(bool suspended);

    // --- what tests read ---
    bool IsPlaying(Voice voice) const;  // sounding or paused, not yet over
    bool IsPaused(Voice voice) const;
    // The mixer volume (0..128) the voice's channel is set to, -1 for a voice that is over.
    int ChannelVolume(Voice voice) const;
    int playingVoices() const;
    int outputRate() const { return rate_; }
    std::size_t cachedClips() const { return clips_.size(); }
    // Whether every synthesised sound is ready.
    bool synthesisDone() const;

private:
    struct Sound {
        std::string name;
        std::size_t sampleCount = 0;
        int sampleRate = 0;
        std::uint64_t fingerprint = 0;
        std::vector<std::uint8_t> bytes;  // in the output's format
        int frameBytes = 0;
        double seconds = 0;
    };
    struct VoiceState {
        const Sound* sound = nullptr;
        int channel = -1;
        float volume = 1;
        bool paused = false;
        std::unique_ptr<Mix_Chunk> chunk;
        std::vector<std::uint8_t> rotated;  // a loop that starts part way in
    };

    SdlAudioDevice(int rate, std::uint16_t format, int channels);
    // Samples in the output's format; false when SDL cannot convert them.
    bool Convert(const std::vector<float>& samples, int sampleRate, Sound& sound) const;
    void Synthesise();
    const Sound* Synthesised(std::string_view name);
    const Sound* SoundFor(const AudioClip& clip);
    VoiceState* Find(Voice voice);
    const VoiceState* Find(Voice voice) const;
    void ApplyVolume(const VoiceState& v) const;
    void ForgetEnded();
    bool held() const { return paused_ || suspended_; }
    void ApplyHold();

    int rate_;
    std::uint16_t format_;
    int outChannels_;
    float master_ = 1;
    bool paused_ = false;
    bool suspended_ = false;
    Voice nextVoice_ = 1;
    std::map<Voice, VoiceState> voices_;
    std::map<const AudioClip*, Sound> clips_;

    // The synthesiser's sounds, filled in by the worker; a sound once listed is never changed.
    mutable std::mutex synthMutex_;
    std::condition_variable synthReady_;
    std::vector<std::unique_ptr<Sound>> synthesised_;
    bool synthDone_ = false;
    std::atomic<bool> synthStop_{false};
    std::thread synthWorker_;
};

}  // namespace engine
