#pragma once

// Sound: clips, sources that play them, the listener's master volume and pause, and the output device that
// a backend installs. Without a device (headless) sources keep their whole state all the same: playing,
// paused, time running on the frames' real seconds, a clip that does not loop ending after its length; and
// every play is written to a journal that tests read.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Tween.h"

namespace engine {

// A sound: a name and a length in seconds, and optionally its mono samples (code can make them).
class AudioClip {
  public:
    using Maker = std::function<std::vector<float>()>;

    AudioClip(std::string name, float lengthSeconds);
    // Mono samples in [-1, 1] at a sample rate; the length follows from them.
    AudioClip(std::string name, std::vector<float> samples, int sampleRate);
    // Samples that `make` gives the first time they are read (it must give `sampleCount` of them): a long
    // sound costs nothing until something reads it. `origin` tells who makes them (see origin()).
    AudioClip(std::string name, std::size_t sampleCount, int sampleRate, Maker make, const void* origin);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    static std::shared_ptr<AudioClip> Create(std::string name, float lengthSeconds);
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples, int sampleRate);
    static std::shared_ptr<AudioClip> Deferred(std::string name, std::size_t sampleCount, int sampleRate, Maker make,
                                               const void* origin = nullptr);
    // Samples of `wave` (seconds -> amplitude, clamped to [-1, 1]) over `seconds` at the sample rate.
    static std::shared_ptr<AudioClip> Synthesize(std::string name, float seconds, int sampleRate,
                                                 const std::function<float(double)>& wave);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    bool hasSamples() const { return sampleCount_ > 0; }
    int frequency() const { return sampleRate_; }  // sample rate; 0 without samples
    int samples() const { return static_cast<int>(sampleCount_); }
    int channels() const { return 1; }
    // The samples, made now when they are deferred and not made yet (safe from any thread).
    const std::vector<float>& data() const;
    // Whether reading data() would find them made.
    bool samplesMade() const;
    // The maker a deferred clip was given, so that a device can tell sounds it can make itself.
    const void* origin() const { return origin_; }

  private:
    std::string name_;
    float length_ = 0;
    int sampleRate_ = 0;
    std::size_t sampleCount_ = 0;
    const void* origin_ = nullptr;
    mutable Maker make_;
    mutable std::once_flag made_;
    mutable std::atomic<bool> ready_{true};
    mutable std::vector<float> samples_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

// Where sound goes. A backend implements it and installs it with Audio::SetDevice. A voice is one playing
// clip; its id is never reused, and operations on a voice that has ended do nothing. Volumes are 0..1; a
// voice's volume is before the master volume, which the device applies on top.
class AudioDevice {
  public:
    using Voice = std::uint32_t;  // 0: no voice

    virtual ~AudioDevice() = default;
    // Starts the clip `fromSeconds` into it. Answers 0 when it cannot play it.
    virtual Voice Play(const AudioClip& clip, float volume, bool loop, float fromSeconds) = 0;
    virtual void Stop(Voice voice) = 0;
    virtual void Pause(Voice voice) = 0;
    virtual void Resume(Voice voice) = 0;
    virtual void SetVolume(Voice voice, float volume) = 0;
    virtual void SetMasterVolume(float volume) = 0;
    // The listener's pause: every voice holds (and later goes on) together.
    virtual void SetPaused(bool paused) = 0;
};

class AudioSource;

// One line of the journal: a clip started by Play (from the start or a set time) or PlayOneShot.
struct AudioJournalEntry {
    enum class Kind { Play, OneShot };
    Kind kind = Kind::Play;
    std::string_view clipName;  // kept alive by `clip`
    float volume = 0;           // the voice's volume: source volume (x scale for a one-shot), 0 when muted
    double time = 0;            // game clock
    AudioClipRef clip;
    const AudioSource* source = nullptr;
};

// The audio of one engine: the sources that play, the listener's state, the journal.
class Audio final : public EngineSystem {
  public:
    explicit Audio(Engine& engine);
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    static Audio& Of(Engine& engine) { return engine.System<Audio>(); }
    static Audio& current() { return Of(Engine::current()); }

    // The output of the whole program; null (the default) plays nothing and keeps only state.
    static void SetDevice(AudioDevice* device);
    static AudioDevice* device();

    // What the current engine has played, oldest first (the oldest lines go once it is long).
    static const std::vector<AudioJournalEntry>& journal();
    static void ClearJournal();
    const std::vector<AudioJournalEntry>& entries() const { return journal_; }

    float masterVolume() const { return masterVolume_; }
    void SetMasterVolume(float volume);
    bool paused() const { return paused_; }
    void SetPaused(bool paused);
    // Sources playing or paused, and one-shots still sounding.
    int activeSources() const { return static_cast<int>(sources_.size()); }
    int soundingOneShots() const { return static_cast<int>(oneShots_.size()); }

    // Playback time moves at the start of the frame, with the clocks, on real seconds: sound does not slow
    // down with the time scale, only the listener's pause holds it.
    void StepPhysics(float deltaTime) override;
    void OnComponentDestroyed(Component& component) override;

  private:
    friend class AudioSource;
    struct OneShot {
        AudioSource* source;
        AudioDevice::Voice voice;
        AudioDevice* device;
        float scale;
        double remaining;
    };

    void SyncDevice();
    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void Record(AudioJournalEntry::Kind kind, const AudioClipRef& clip, float volume, const AudioSource& source);
    void AddOneShot(AudioSource& source, const AudioClip& clip, float scale);
    void StopOneShots(AudioSource& source);
    void UpdateOneShotVolumes(AudioSource& source);

    Engine& engine_;
    std::vector<AudioSource*> sources_;
    std::vector<OneShot> oneShots_;
    std::vector<AudioJournalEntry> journal_;
    float masterVolume_ = 1;
    bool paused_ = false;
    std::uint64_t syncedDevice_ = 0;  // the installation last told the listener's state
    double lastStep_ = 0;             // real clock at the last step
};

// The ears of the scene: the master volume and pause of the current engine's sound.
class AudioListener {
  public:
    static float volume();
    static void SetVolume(float volume);  // clamped to 0..1
    static bool pause();
    static void SetPause(bool paused);
};

// Plays a clip on its scene object. Play starts the clip from the beginning (or resumes it when paused);
// PlayOneShot plays a clip once over whatever plays, at the source's volume times a scale. A source plays
// only while its component is enabled and its object active: disabling it stops it, enabling it plays the
// clip again when playOnAwake is set.
class AudioSource : public Component {
  public:
    bool playOnAwake = true;

    const AudioClipRef& clip() const { return clip_; }
    // A different clip stops what plays.
    void SetClip(AudioClipRef clip);
    float volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to 0..1
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    bool mute() const { return mute_; }
    void SetMute(bool mute);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    // Seconds into the clip.
    float time() const { return static_cast<float>(time_); }
    void SetTime(float seconds);

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(const AudioClipRef& clip, float volumeScale = 1);

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Audio;
    enum class State { Stopped, Playing, Paused };

    float voiceVolume() const { return mute_ ? 0 : volume_; }
    void StartVoice();
    void StopVoice();
    bool CanPlay(const char* what) const;
    // Called by Audio each frame while playing; answers false when the clip has ended.
    bool Advance(double seconds);

    AudioClipRef clip_;
    float volume_ = 1;
    bool loop_ = false;
    bool mute_ = false;
    State state_ = State::Stopped;
    double time_ = 0;
    AudioDevice::Voice voice_ = 0;
    AudioDevice* voiceDevice_ = nullptr;  // the device the voice was made on
};

// Tweens the source's volume (game clock, default ease).
Tween DOFade(AudioSource& source, float endVolume, float duration);

}  // namespace engine
