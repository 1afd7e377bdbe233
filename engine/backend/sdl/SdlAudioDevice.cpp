/*
 * Plays clips through SDL_mixer, one mixer channel to a voice. Open brings up the library and the
 * device, and the constructor starts a worker that renders the synthesiser's sounds into a list
 * guarded by synthMutex_. Play gets a clip's bytes from SoundFor, out of that list or a cache
 * filled by Convert, then picks a channel and records the voice. Ended voices are erased when
 * later calls come across them. The mixer reads the bytes in place, so a sound and its chunk must
 * outlive their playing.
 */
#include "engine/backend/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "engine/SoundSynth.h"
#include "engine/backend/sdl/SdlLibraries.h"

namespace engine {
namespace {

// Tells a clip's samples apart from another clip's that took the same address later.
std::uint64_t Fingerprint(const std::string& name, const std::vector<float>& samples, int rate) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    for (char c : name) mix(static_cast<unsigned char>(c));
    mix(samples.size());
    mix(static_cast<std::uint64_t>(rate));
    if (!samples.empty()) {
        // A long clip is only sampled, because this runs each time such a clip is played: 44100
        // samples give a step of 689 and 65 values read.
        const std::size_t step = std::max<std::size_t>(1, samples.size() / 64);
        for (std::size_t i = 0; i < samples.size(); i += step) {
            std::uint32_t bits = 0;
            static_assert(sizeof(float) == sizeof(std::uint32_t));
            std::memcpy(&bits, &samples[i], sizeof bits);
            mix(bits);
        }
    }
    return h;
}

// Rounds to the mixer's scale, whose top is 128: 0.5 gives 64. Values outside 0 to 1 are clamped
// first.
int MixerVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string& reason) {
    // SDL_mixer and its decoders are opened here, on the thread that opens the sound, not before the window.
    if (const std::string& problem = OpenSdlLibrary(SdlLibrary::Mixer); !problem.empty()) {
        reason = "no audio: " + problem;
        return nullptr;
    }
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        reason = std::string("no audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // The device may settle on another rate or channel count than asked for, so the real values
    // are read back; all conversion aims at them.
    if (Mix_QuerySpec(&rate, &format, &channels) == 0) {
        reason = std::string("audio device gave no format: ") + Mix_GetError();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Play searches channels 0 to kChannels - 1, so as many must exist.
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(rate, format, channels));
}

SdlAudioDevice::SdlAudioDevice(int rate, std::uint16_t format, int channels)
    : rate_(rate), format_(format), outChannels_(channels) {
    // Started in the body, when every member is already constructed, because the worker uses the
    // rate, the format, the mutex and the list.
    synthWorker_ = std::thread([this] { Synthesise(); });
}

SdlAudioDevice::~SdlAudioDevice() {
    // The worker is stopped and joined first, since it still uses this object's members.
    synthStop_ = true;
    if (synthWorker_.joinable()) synthWorker_.join();
    // The channels must fall silent before the voices go, because the mixer reads from the chunks
    // the voices own.
    Mix_HaltChannel(-1);
    voices_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Turns mono float samples into the device's rate, format and channel count, and answers false
// when SDL fails or gives no bytes.
bool SdlAudioDevice::Convert(const std::vector<float>& samples, int sampleRate, Sound& sound) const {
    // The synthesiser's thread converts too, and SDL's audio streams share state across threads that they do
    // not guard: a clip converted meanwhile on the game's thread could fail and not sound.
    static std::mutex converting;
    std::lock_guard lock(converting);
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, 1, sampleRate, format_, static_cast<Uint8>(outChannels_), rate_);
    if (!stream) return false;
    sound.sampleCount = samples.size();
    sound.sampleRate = sampleRate;
    // The bytes of one sample across all channels: 16 bits in stereo make 4.
    sound.frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(format_) / 8) * outChannels_;
    // Without the flush the stream would hold back the last samples, waiting for more input to
    // resample with.
    if (SDL_AudioStreamPut(stream, samples.data(), static_cast<int>(samples.size() * sizeof(float))) != 0 ||
        SDL_AudioStreamFlush(stream) != 0) {
        SDL_FreeAudioStream(stream);
        return false;
    }
    sound.bytes.resize(static_cast<std::size_t>(std::max(SDL_AudioStreamAvailable(stream), 0)));
    const int got = SDL_AudioStreamGet(stream, sound.bytes.data(), static_cast<int>(sound.bytes.size()));
    SDL_FreeAudioStream(stream);
    if (got <= 0 || sound.frameBytes <= 0) return false;
    // Cuts the bytes to whole frames: 10 bytes at 4 a frame become 8. Play counts its offsets in
    // frames and relies on this.
    sound.bytes.resize(static_cast<std::size_t>(got - got % sound.frameBytes));
    sound.seconds = static_cast<double>(sound.bytes.size() / static_cast<std::size_t>(sound.frameBytes)) / rate_;
    return true;
}

void SdlAudioDevice::Synthesise() {
    for (std::string_view name : SoundSynth::Names()) {
        if (synthStop_) break;
        auto sound = std::make_unique<Sound>();
        sound->name = std::string(name);
        // Only the bytes in the output's format are kept: the float samples go once converted.
        const std::vector<float> samples = SoundSynth::Samples(name, rate_, &synthStop_);
        // A sound that could not be made still joins the list, with no bytes, so that a caller
        // waiting for it gets its answer at once instead of at the end of the work.
        if (samples.empty() || !Convert(samples, rate_, *sound)) sound->bytes.clear();
        std::lock_guard lock(synthMutex_);
        synthesised_.push_back(std::move(sound));
        synthReady_.notify_all();
    }
    // This thread was not started by SDL, so what SDL stored for it has to be released by hand.
    SDL_TLSCleanup();
    std::lock_guard lock(synthMutex_);
    // Set after an early stop too, so that a waiting caller does not wait for ever.
    synthDone_ = true;
    synthReady_.notify_all();
}

bool SdlAudioDevice::synthesisDone() const {
    std::lock_guard lock(synthMutex_);
    return synthDone_;
}

// May block the caller until the worker has reached the name. The pointer outlives the lock: the
// list owns each sound through its own pointer, so growing it does not move the sound.
const SdlAudioDevice::Sound* SdlAudioDevice::Synthesised(std::string_view name) {
    std::unique_lock lock(synthMutex_);
    for (;;) {
        for (const auto& sound : synthesised_)
            if (sound->name == name) return sound->bytes.empty() ? nullptr : sound.get();
        // The worker has finished and the name is not in the list, so it will not come.
        if (synthDone_) return nullptr;
        // Played before the worker got to it: wait (only a sound asked for in the first moments does).
        synthReady_.wait(lock);
    }
}

const SdlAudioDevice::Sound* SdlAudioDevice::SoundFor(const AudioClip& clip) {
    // The worker's version serves a clip that has no samples, or whose samples the synthesiser
    // made at the output's rate. A clip made at 22050 Hz for a 44100 Hz device goes through the
    // conversion below instead.
    const bool bySynth = SoundSynth::Knows(clip.name()) &&
                         (!clip.hasSamples() || (SoundSynth::Made(clip) && clip.frequency() == rate_));
    if (bySynth) return Synthesised(clip.name());
    const std::vector<float>& samples = clip.data();
    const int sampleRate = clip.frequency();
    if (samples.empty() || sampleRate <= 0) return nullptr;
    const std::uint64_t print = Fingerprint(clip.name(), samples, sampleRate);
    if (auto found = clips_.find(&clip); found != clips_.end()) {
        // The clip's address is the key, and the fingerprint confirms that it is still the same
        // clip.
        if (found->second.fingerprint == print) return &found->second;
        // Another clip at the address of one that is gone: nothing may still read the old bytes.
        const Sound* old = &found->second;
        for (auto it = voices_.begin(); it != voices_.end();) {
            if (it->second.sound == old) {
                Mix_HaltChannel(it->second.channel);
                it = voices_.erase(it);
            } else {
                ++it;
            }
        }
        clips_.erase(found);
    }
    Sound sound;
    sound.name = clip.name();
    sound.fingerprint = print;
    if (!Convert(samples, sampleRate, sound)) return nullptr;
    return &clips_.emplace(&clip, std::move(sound)).first->second;
}

// SDL_mixer counts a paused channel as playing, so paused voices are kept.
void SdlAudioDevice::ForgetEnded() {
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->second.channel < 0 || !Mix_Playing(it->second.channel)) it = voices_.erase(it);
        else ++it;
    }
}

// Erases the voice if it has ended, so a pointer from here belongs to a channel that was playing
// or paused when asked.
SdlAudioDevice::VoiceState* SdlAudioDevice::Find(Voice voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return nullptr;
    if (!Mix_Playing(it->second.channel)) {
        voices_.erase(it);
        return nullptr;
    }
    return &it->second;
}

// Being const, this one leaves an ended voice in the table and merely answers null.
const SdlAudioDevice::VoiceState* SdlAudioDevice::Find(Voice voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !Mix_Playing(it->second.channel)) return nullptr;
    return &it->second;
}

// The voice's own volume and the master multiply: 0.5 and 0.5 give 32 of 128.
void SdlAudioDevice::ApplyVolume(const VoiceState& v) const { Mix_Volume(v.channel, MixerVolume(v.volume * master_)); }

// Answers 0 when nothing was started: no bytes, a start at or beyond the end, no free channel, or
// a refusal by the mixer.
AudioDevice::Voice SdlAudioDevice::Play(const AudioClip& clip, float volume, bool loop, float fromSeconds) {
    ForgetEnded();
    const Sound* sound = SoundFor(clip);
    if (!sound || sound->bytes.empty()) return 0;
    const std::size_t frames = sound->bytes.size() / static_cast<std::size_t>(sound->frameBytes);
    double from = std::max(0.0, static_cast<double>(fromSeconds));
    // A clip may be shorter than the length the scene gave it (music made by the synthesiser): a looping
    // voice wraps, any other starts at its end, which is silence.
    if (loop && sound->seconds > 0) from = std::fmod(from, sound->seconds);
    // Starting at 2.5 s in a looping sound of 1 s has wrapped to 0.5 s by now, which is frame
    // 22050 at 44100 Hz.
    const std::size_t startFrame = std::min(frames, static_cast<std::size_t>(std::llround(from * rate_)));
    if (startFrame >= frames) return 0;

    VoiceState state;
    state.sound = sound;
    state.volume = std::clamp(volume, 0.0f, 1.0f);
    state.chunk = std::make_unique<Mix_Chunk>();
    // Marks the sample memory as not the mixer's to free; it belongs to the sound or to the voice.
    state.chunk->allocated = 0;
    // The chunk stays at full volume so that the channel's volume alone sets the loudness.
    state.chunk->volume = MIX_MAX_VOLUME;
    const std::size_t offset = startFrame * static_cast<std::size_t>(sound->frameBytes);
    if (loop && startFrame > 0) {
        // Every turn of the loop must be whole: play a copy that starts at the offset and wraps round.
        state.rotated.reserve(sound->bytes.size());
        // A sound of 100 frames started at 30 becomes frames 30 to 99 followed by 0 to 29.
        state.rotated.insert(state.rotated.end(), sound->bytes.begin() + static_cast<std::ptrdiff_t>(offset), sound->bytes.end());
        state.rotated.insert(state.rotated.end(), sound->bytes.begin(), sound->bytes.begin() + static_cast<std::ptrdiff_t>(offset));
        state.chunk->abuf = state.rotated.data();
        state.chunk->alen = static_cast<Uint32>(state.rotated.size());
    } else {
        state.chunk->abuf = const_cast<Uint8*>(sound->bytes.data() + offset);
        state.chunk->alen = static_cast<Uint32>(sound->bytes.size() - offset);
    }
    // The channel is chosen here so that its volume is right before the first sample is mixed (and silent
    // while the listener holds everything).
    int channel = -1;
    for (int c = 0; c < kChannels && channel < 0; ++c)
        if (!Mix_Playing(c)) channel = c;
    if (channel < 0) return 0;
    state.channel = channel;
    // Under a hold the channel starts at zero, so nothing is heard between the start and the pause
    // below; the real volume is set once it is paused.
    Mix_Volume(channel, held() ? 0 : MixerVolume(state.volume * master_));
    if (Mix_PlayChannel(channel, state.chunk.get(), loop ? -1 : 0) < 0) return 0;
    if (held()) {
        Mix_Pause(channel);
        ApplyVolume(state);
    }
    // A channel that ended and was taken again no longer speaks for its old voice.
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->second.channel == channel) it = voices_.erase(it);
        else ++it;
    }
    const Voice id = nextVoice_++;
    // The mixer is already reading the chunk and the rotated copy. Moving the state keeps both at
    // their addresses on the heap.
    voices_.emplace(id, std::move(state));
    return id;
}

void SdlAudioDevice::Stop(Voice voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    // Halts before erasing, because the erased state owns the chunk being played.
    if (Mix_Playing(it->second.channel)) Mix_HaltChannel(it->second.channel);
    voices_.erase(it);
}

void SdlAudioDevice::Pause(Voice voice) {
    if (VoiceState* v = Find(voice)) {
        // The flag remembers the voice's own pause, so that the end of a hold does not start it
        // again.
        v->paused = true;
        Mix_Pause(v->channel);
    }
}

void SdlAudioDevice::Resume(Voice voice) {
    if (VoiceState* v = Find(voice)) {
        v->paused = false;
        // Under a hold only the flag changes; ApplyHold starts the channel when the hold ends.
        if (!held()) Mix_Resume(v->channel);
    }
}

void SdlAudioDevice::SetVolume(Voice voice, float volume) {
    if (VoiceState* v = Find(voice)) {
        v->volume = std::clamp(volume, 0.0f, 1.0f);
        ApplyVolume(*v);
    }
}

// Reaches the voices already playing; later ones take the new value in Play.
void SdlAudioDevice::SetMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    ForgetEnded();
    for (const auto& [id, v] : voices_) ApplyVolume(v);
}

void SdlAudioDevice::SetPaused(bool paused) {
    paused_ = paused;
    ApplyHold();
}

void SdlAudioDevice::SetSuspended(bool suspended) {
    suspended_ = suspended;
    ApplyHold();
}

// Brings the channels in line with held() after either flag has changed. Voices paused on their
// own stay paused when the hold ends.
void SdlAudioDevice::ApplyHold() {
    ForgetEnded();
    for (const auto& [id, v] : voices_) {
        if (held()) Mix_Pause(v.channel);
        else if (!v.paused) Mix_Resume(v.channel);
    }
}

bool SdlAudioDevice::IsPlaying(Voice voice) const { return Find(voice) != nullptr; }

// Asks the mixer, not the voice's flag, so a voice stopped by a hold also counts as paused.
bool SdlAudioDevice::IsPaused(Voice voice) const {
    const VoiceState* v = Find(voice);
    return v && Mix_Paused(v->channel);
}

int SdlAudioDevice::ChannelVolume(Voice voice) const {
    const VoiceState* v = Find(voice);
    // Passing -1 reads the channel's volume without changing it; the -1 answered means that the
    // voice is gone.
    return v ? Mix_Volume(v->channel, -1) : -1;
}

int SdlAudioDevice::playingVoices() const {
    int n = 0;
    // The table may still hold ended voices, so each channel is asked; paused ones count.
    for (const auto& [id, v] : voices_)
        if (Mix_Playing(v.channel)) ++n;
    return n;
}

}  // namespace engine
