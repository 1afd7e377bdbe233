#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Audio.h"

namespace engine {

// The game's sounds, made by code rather than loaded: four short effects and a looping music track. Every
// backend gets the same samples for the same name, so a headless run plays (and measures) exactly what a
// window would.
class SoundSynth {
public:
    static constexpr int kSampleRate = 44100;

    // "ButtonClick", "ArrowShot", "LevelFail", "LevelComplete", "BGMusic".
    static const std::vector<std::string_view>& Names();
    static bool Knows(std::string_view name);

    // Mono samples of the named sound at this sample rate; empty for a name it does not know, and when
    // `cancel` is set while they are made (a device that closes before its music is ready).
    static std::vector<float> Samples(std::string_view name, int sampleRate = kSampleRate,
                                      const std::atomic<bool>* cancel = nullptr);
    // The same sounds made with the C library's sine and exponential instead of the synthesiser's own faster
    // ones: several times slower, and the measure the fast ones are held to.
    static std::vector<float> ReferenceSamples(std::string_view name, int sampleRate = kSampleRate);
    // How many samples Samples gives, without making them (0 for a name it does not know).
    static std::size_t SampleCount(std::string_view name, int sampleRate = kSampleRate);
    // The named sound as a clip (null for a name it does not know). Its samples are made when first read:
    // the music alone takes a few hundred milliseconds, which a start should not wait for.
    static std::shared_ptr<AudioClip> Make(std::string_view name, int sampleRate = kSampleRate);
    // Whether the clip came from Make, so that a device may make the same samples itself.
    static bool Made(const AudioClip& clip);

    // Each sound on its own.
    static std::vector<float> ButtonClick(int sampleRate = kSampleRate);
    static std::vector<float> ArrowShot(int sampleRate = kSampleRate);
    static std::vector<float> LevelFail(int sampleRate = kSampleRate);
    static std::vector<float> LevelComplete(int sampleRate = kSampleRate);
    // 24 seconds that loop without a seam: note tails that run past the end sound again at the start.
    static std::vector<float> BGMusic(int sampleRate = kSampleRate, const std::atomic<bool>* cancel = nullptr);
    static constexpr float kMusicSeconds = 24.0f;
};

}  // namespace engine
