/*
 * Runs sound playback as state that advances with the clock, with an optional output device
 * following along. An AudioSource keeps its clip, position and play state and asks the device for
 * a voice when it starts; Audio lists the playing and paused sources and the one-shots, and
 * StepPhysics moves them on and drops those that have ended. The device is shared by the whole
 * program, while master volume and pause belong to each engine, so SyncDevice brings a newly
 * installed device up to date before it is used. A voice is only touched while the device that
 * made it is still the installed one.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {
namespace {
// Enough for any test or session to read back; past it the older half goes, without a new allocation.
constexpr std::size_t kJournalCapacity = 1024;

// The pointer is not owned: whoever installs a device must keep it alive until another, or null,
// is installed.
AudioDevice*& InstalledDevice() {
    static AudioDevice* device = nullptr;
    return device;
}

// Counts installations, so that every engine tells a newly installed device its listener state.
std::uint64_t& DeviceInstallation() {
    // Starts at 1 while an Audio's syncedDevice_ starts at 0, so the first SyncDevice of each
    // engine goes through.
    static std::uint64_t installation = 1;
    return installation;
}

float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
}  // namespace

// ---------------------------------------------------------------- AudioClip

AudioClip::AudioClip(std::string name, float lengthSeconds)
    : name_(std::move(name)), length_(lengthSeconds > 0 ? lengthSeconds : 0) {}

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), sampleRate_(sampleRate > 0 ? sampleRate : 0), samples_(std::move(samples)) {
    // Samples without a usable rate have no length in time, so the clip becomes an empty one of
    // length 0. Otherwise 22050 samples at 44100 per second give 0.5 seconds.
    if (sampleRate_ == 0)
        samples_.clear();
    sampleCount_ = samples_.size();
    length_ = sampleRate_ ? static_cast<float>(static_cast<double>(samples_.size()) / sampleRate_) : 0;
}

// The test of `make` in the initialiser of sampleRate_ comes before `make` is moved from, because
// members are initialised in the order of their declaration and make_ is declared later. Keep that
// order in the class.
AudioClip::AudioClip(std::string name, std::size_t sampleCount, int sampleRate, Maker make, const void* origin)
    : name_(std::move(name)), sampleRate_(sampleRate > 0 && make ? sampleRate : 0), origin_(origin),
      make_(std::move(make)) {
    sampleCount_ = sampleRate_ ? sampleCount : 0;
    if (sampleCount_ == 0) make_ = nullptr;
    // A clip with nothing to make is ready from the start; a deferred one becomes ready in data().
    ready_ = make_ == nullptr;
    length_ = sampleRate_ ? static_cast<float>(static_cast<double>(sampleCount_) / sampleRate_) : 0;
}

const std::vector<float>& AudioClip::data() const {
    // The first reader runs the maker while other threads wait here, and later calls return at
    // once. If the maker throws, the once flag stays unset and the next read tries again.
    std::call_once(made_, [this] {
        if (!make_) return;
        samples_ = make_();
        // The length was promised before the samples existed: hold the maker to it.
        samples_.resize(sampleCount_, 0.0f);
        // Dropping the maker frees whatever it captured. ready_ is set last, so a thread that sees
        // it true can count on finished samples.
        make_ = nullptr;
        ready_ = true;
    });
    return samples_;
}

bool AudioClip::samplesMade() const { return ready_; }

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, float lengthSeconds) {
    return std::make_shared<AudioClip>(std::move(name), lengthSeconds);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int sampleRate) {
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), sampleRate);
}

std::shared_ptr<AudioClip> AudioClip::Deferred(std::string name, std::size_t sampleCount, int sampleRate, Maker make,
                                               const void* origin) {
    return std::make_shared<AudioClip>(std::move(name), sampleCount, sampleRate, std::move(make), origin);
}

std::shared_ptr<AudioClip> AudioClip::Synthesize(std::string name, float seconds, int sampleRate,
                                                 const std::function<float(double)>& wave) {
    std::vector<float> samples;
    if (sampleRate > 0 && seconds > 0 && wave) {
        // Rounds to the nearest whole sample: 0.5 seconds at 44100 gives 22050.
        const auto count = static_cast<std::size_t>(std::lround(static_cast<double>(seconds) * sampleRate));
        samples.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const float v = wave(static_cast<double>(i) / sampleRate);
            // NaN would pass through clamp unchanged, so values that are not finite become silence
            // first.
            samples[i] = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
        }
    }
    return FromSamples(std::move(name), std::move(samples), sampleRate);
}

// ---------------------------------------------------------------- Audio

Audio::Audio(Engine& engine) : engine_(engine), lastStep_(engine.clock().unscaledTime) {
    sources_.reserve(32);
    oneShots_.reserve(32);
    // Record trims the journal before it exceeds this capacity, so adding a line does not
    // reallocate.
    journal_.reserve(kJournalCapacity);
}

Audio::~Audio() {
    // Voices made on a device that has since been replaced are left alone, as that device may no
    // longer exist.
    AudioDevice* d = device();
    if (!d)
        return;
    for (AudioSource* s : sources_)
        if (s->voice_ && s->voiceDevice_ == d)
            d->Stop(s->voice_);
    for (const OneShot& o : oneShots_)
        if (o.voice && o.device == d)
            d->Stop(o.voice);
}

void Audio::SetDevice(AudioDevice* device) {
    InstalledDevice() = device;
    // Counts even when the same pointer is installed again, so each engine resends its volume and
    // pause. Voices already running are not carried over to the new device.
    ++DeviceInstallation();
}

AudioDevice* Audio::device() {
    return InstalledDevice();
}

const std::vector<AudioJournalEntry>& Audio::journal() {
    return current().journal_;
}

void Audio::ClearJournal() {
    current().journal_.clear();
}

void Audio::SyncDevice() {
    if (syncedDevice_ == DeviceInstallation())
        return;
    // Noted even when there is no device; installing one later raises the count and brings the
    // call back here.
    syncedDevice_ = DeviceInstallation();
    AudioDevice* d = device();
    if (!d)
        return;
    d->SetMasterVolume(masterVolume_);
    d->SetPaused(paused_);
}

void Audio::SetMasterVolume(float volume) {
    masterVolume_ = Clamp01(volume);
    SyncDevice();
    if (AudioDevice* d = device())
        d->SetMasterVolume(masterVolume_);
}

void Audio::SetPaused(bool paused) {
    if (paused_ == paused)
        return;
    paused_ = paused;
    SyncDevice();
    if (AudioDevice* d = device())
        d->SetPaused(paused_);
}

void Audio::Register(AudioSource& source) {
    // A source listed twice would advance twice per frame and run at double speed.
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end())
        sources_.push_back(&source);
}

void Audio::Unregister(AudioSource& source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
}

void Audio::Record(AudioJournalEntry::Kind kind, const AudioClipRef& clip, float volume, const AudioSource& source) {
    // At 1024 lines the oldest 512 go in one move, so the cost of shifting the vector falls on one
    // call in many.
    if (journal_.size() >= kJournalCapacity)
        journal_.erase(journal_.begin(), journal_.begin() + static_cast<std::ptrdiff_t>(kJournalCapacity / 2));
    // The entry shares ownership of the clip because clipName is only a view into the clip's name.
    // The source pointer is not cleared when its component is destroyed, so use it for comparison
    // only.
    journal_.push_back({kind, clip->name(), volume, engine_.clock().time, clip, &source});
}

void Audio::AddOneShot(AudioSource& source, const AudioClip& clip, float scale) {
    SyncDevice();
    AudioDevice* d = device();
    // With no device, or when it answers 0, the one-shot is still listed and counts down its
    // length, so soundingOneShots gives the same picture headless.
    const AudioDevice::Voice voice = d ? d->Play(clip, source.voiceVolume() * scale, false, 0) : 0;
    oneShots_.push_back({&source, voice, d, scale, clip.length()});
}

void Audio::StopOneShots(AudioSource& source) {
    AudioDevice* d = device();
    // The predicate also stops the voice, which works because remove_if calls it exactly once per
    // element.
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                   [&](const OneShot& o) {
                                       if (o.source != &source)
                                           return false;
                                       if (o.voice && o.device == d && d)
                                           d->Stop(o.voice);
                                       return true;
                                   }),
                    oneShots_.end());
}

void Audio::UpdateOneShotVolumes(AudioSource& source) {
    AudioDevice* d = device();
    if (!d)
        return;
    // Each one-shot keeps its own scale: a source at 0.5 with a scale of 0.4 sounds at 0.2.
    for (const OneShot& o : oneShots_)
        if (o.source == &source && o.voice && o.device == d)
            d->SetVolume(o.voice, source.voiceVolume() * o.scale);
}

void Audio::StepPhysics(float /*deltaTime*/) {
    SyncDevice();
    // Real seconds from the clock itself: sums of frame deltas would drift off a clip's exact end.
    const double now = engine_.clock().unscaledTime;
    const double seconds = now - lastStep_;
    // Moved on even while paused; otherwise the first step after a pause of ten seconds would skip
    // ten seconds of every clip.
    lastStep_ = now;
    if (paused_)
        return;

    // Compacts the list in place, keeping the order. Advance must not register or unregister
    // sources, since that would change the vector under this loop; its false answer is what
    // removes the source.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        AudioSource* s = sources_[i];
        if (s->Advance(seconds))
            sources_[kept++] = s;
    }
    sources_.resize(kept);

    // A one-shot that has run its length is over: the device has let it go by itself.
    kept = 0;
    for (std::size_t i = 0; i < oneShots_.size(); ++i) {
        OneShot o = oneShots_[i];
        o.remaining -= seconds;
        if (o.remaining > 1e-6)
            oneShots_[kept++] = o;
    }
    oneShots_.resize(kept);
}

// The lists hold raw pointers, so a destroyed source has to leave both here. This repeats the
// steps of AudioSource::Stop without reaching the engine through the game object.
void Audio::OnComponentDestroyed(Component& component) {
    auto* source = dynamic_cast<AudioSource*>(&component);
    if (!source)
        return;
    source->StopVoice();
    source->state_ = AudioSource::State::Stopped;
    StopOneShots(*source);
    Unregister(*source);
}

// ---------------------------------------------------------------- AudioListener

float AudioListener::volume() {
    return Audio::current().masterVolume();
}
void AudioListener::SetVolume(float volume) {
    Audio::current().SetMasterVolume(volume);
}
bool AudioListener::pause() {
    return Audio::current().paused();
}
void AudioListener::SetPause(bool paused) {
    Audio::current().SetPaused(paused);
}

// ---------------------------------------------------------------- AudioSource

bool AudioSource::CanPlay(const char* what) const {
    if (isActiveAndEnabled())
        return true;
    Log::Warning(std::string("cannot ") + what + " audio source on '" + name() + "': it is disabled or inactive");
    return false;
}

// Replaces the source's voice with a new one at time_. It serves a fresh start as well as changes
// a running voice cannot take, such as a new loop flag or position.
void AudioSource::StartVoice() {
    StopVoice();
    Audio& audio = Audio::Of(gameObject().engine());
    // A new device must know the master volume and pause before it starts its first voice.
    audio.SyncDevice();
    AudioDevice* d = Audio::device();
    if (!d || !clip_)
        return;
    voice_ = d->Play(*clip_, voiceVolume(), loop_, static_cast<float>(time_));
    voiceDevice_ = d;
    // SetTime and SetLoop can restart the voice of a paused source, which must then stay silent
    // until UnPause.
    if (voice_ && state_ == State::Paused)
        d->Pause(voice_);
}

void AudioSource::StopVoice() {
    AudioDevice* d = Audio::device();
    if (voice_ && d && d == voiceDevice_)
        d->Stop(voice_);
    // Forgotten even if the device has changed, so that an old id is never sent to another device.
    voice_ = 0;
    voiceDevice_ = nullptr;
}

void AudioSource::SetClip(AudioClipRef clip) {
    if (clip == clip_)
        return;
    // Stop also ends the one-shots of this source.
    if (state_ != State::Stopped)
        Stop();
    clip_ = std::move(clip);
    // Needed for a stopped source too, whose position may have been set by SetTime for the old
    // clip.
    time_ = 0;
}

void AudioSource::SetVolume(float volume) {
    volume_ = Clamp01(volume);
    AudioDevice* d = Audio::device();
    if (voice_ && d && d == voiceDevice_)
        d->SetVolume(voice_, voiceVolume());
    // One-shots follow the source's volume while they sound, not just when they start.
    Audio::Of(gameObject().engine()).UpdateOneShotVolumes(*this);
}

void AudioSource::SetMute(bool mute) {
    if (mute_ == mute)
        return;
    mute_ = mute;
    // Sends the unchanged volume again; voiceVolume now gives 0 or the real value, so unmuting
    // restores the old level.
    SetVolume(volume_);
}

void AudioSource::SetLoop(bool loop) {
    if (loop_ == loop)
        return;
    loop_ = loop;
    // A device voice keeps the loop it was started with: start it again where it stands.
    if (voice_)
        StartVoice();
}

void AudioSource::SetTime(float seconds) {
    const float length = clip_ ? clip_->length() : 0;
    // Without a clip the length is 0 and so is the position. On a stopped source the position
    // stays for the next Play to start from.
    time_ = std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(length));
    if (voice_)
        StartVoice();
}

void AudioSource::Play() {
    if (!CanPlay("play") || !clip_)
        return;
    // Resuming adds no journal line and keeps the position.
    if (state_ == State::Paused) {
        UnPause();
        return;
    }
    Audio& audio = Audio::Of(gameObject().engine());
    // With a clip of 3 seconds, a stopped source set to 1.2 starts at 1.2, one already playing at
    // 1.2 starts over, and one set to 3 starts at 0.
    if (state_ == State::Playing || time_ >= clip_->length())
        time_ = 0;
    state_ = State::Playing;
    StartVoice();
    audio.Register(*this);
    audio.Record(AudioJournalEntry::Kind::Play, clip_, voiceVolume(), *this);
}

void AudioSource::Stop() {
    Audio& audio = Audio::Of(gameObject().engine());
    StopVoice();
    state_ = State::Stopped;
    time_ = 0;
    audio.StopOneShots(*this);
    audio.Unregister(*this);
}

void AudioSource::Pause() {
    if (state_ != State::Playing)
        return;
    // The source stays in Audio's list, where Advance holds its position. Its one-shots play on.
    state_ = State::Paused;
    AudioDevice* d = Audio::device();
    if (voice_ && d && d == voiceDevice_)
        d->Pause(voice_);
}

void AudioSource::UnPause() {
    if (state_ != State::Paused || !CanPlay("resume"))
        return;
    state_ = State::Playing;
    AudioDevice* d = Audio::device();
    if (voice_ && d && d == voiceDevice_) {
        d->Resume(voice_);
    } else {
        StartVoice();  // the device came after the pause
    }
}

void AudioSource::PlayOneShot(const AudioClipRef& clip, float volumeScale) {
    if (!CanPlay("play a one-shot on") || !clip)
        return;
    const float scale = volumeScale < 0 ? 0 : volumeScale;
    // A one-shot leaves state_ and time_ alone, so isPlaying does not tell of it and Pause does
    // not hold it.
    Audio& audio = Audio::Of(gameObject().engine());
    audio.Record(AudioJournalEntry::Kind::OneShot, clip, voiceVolume() * scale, *this);
    audio.AddOneShot(*this, *clip, scale);
}

bool AudioSource::Advance(double seconds) {
    // Paused sources answer true to stay listed; stopped ones answer false and drop out.
    if (state_ != State::Playing)
        return state_ == State::Paused;
    const double length = clip_ ? clip_->length() : 0;
    time_ += seconds;
    // The small tolerance lets a position that rounding left just short of the end count as the
    // end, instead of lasting one more frame.
    if (time_ + 1e-6 < length)
        return true;
    if (loop_ && length > 0) {
        // The overshoot carries into the next round: 1.95 plus 0.1 in a clip of 2 seconds goes on
        // at 0.05. fmod also covers a frame longer than several rounds.
        time_ = std::fmod(time_, length);
        return true;
    }
    // The clip has run out.
    StopVoice();
    state_ = State::Stopped;
    time_ = 0;
    return false;
}

void AudioSource::OnEnable() {
    // OnDisable has stopped the source and reset its position, so enabling it again plays from the
    // beginning unless SetTime was called in between.
    if (playOnAwake && clip_)
        Play();
}

void AudioSource::OnDisable() {
    Stop();
}

// Each step goes through SetVolume, so the fade is clamped to 0..1 and takes the source's
// one-shots along.
Tween DOFade(AudioSource& source, float endVolume, float duration) {
    AudioSource* s = &source;
    return Tweens::To(
            source.gameObject(), s, [s] { return s->volume(); }, [s](float v) { s->SetVolume(v); }, endVolume,
            duration);
}

}  // namespace engine
