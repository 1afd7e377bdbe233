/*
 * Measures the engine's sounds first as plain samples and then as voices on an SDL device. The
 * first group takes float samples from SoundSynth and tests their length, loudness, ending, loop
 * seam and agreement with a slower-path reference set. The second group opens an SdlAudioDevice on
 * headless drivers for each test, plays clips on it and follows them by the id that Play returns,
 * where 0 means no voice. The last test puts the device behind the global Audio so that an
 * AudioSource drives it, which is why the fixture takes it out of Audio before destroying it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "SdlFixture.h"
#include "engine/Audio.h"
#include "engine/SoundSynth.h"
#include "engine/backend/sdl/SdlAudioDevice.h"

using namespace engine;

namespace {

// ---------------------------------------------------------------- the synthesiser

TEST(SoundSynthTest, EverySoundIsAudibleBoundedAndOfItsLength) {
    struct Expect {
        const char* name;
        double minSeconds, maxSeconds;
    };
    const Expect sounds[] = {{"ButtonClick", 0.03, 0.2},
                             {"ArrowShot", 0.1, 0.5},
                             {"LevelFail", 0.5, 2.5},
                             {"LevelComplete", 0.8, 2.5},
                             {"BGMusic", 20, 30}};
    // Lengths are judged as sample count over rate, so the bounds hold whatever the rate: at 22050
    // a ButtonClick must have between 662 and 4410 samples.
    constexpr int kRate = 22050;
    for (const Expect& e : sounds) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(SoundSynth::Knows(e.name));
        const std::vector<float> s = SoundSynth::Samples(e.name, kRate);
        const double seconds = static_cast<double>(s.size()) / kRate;
        EXPECT_GE(seconds, e.minSeconds);
        EXPECT_LE(seconds, e.maxSeconds);
        float peak = 0;
        for (float v : s) {
            // Tested before the maximum is taken, because std::max(peak, NaN) returns peak: a NaN
            // would otherwise vanish from the result and the bounds below would still pass.
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::abs(v));
        }
        // The lower bound catches a sound that is there but too faint, the upper one a sound that
        // would clip, since 1.0 is full scale for float samples.
        EXPECT_GT(peak, 0.3f);
        EXPECT_LE(peak, 1.0f);
        // The music is left out because it loops: its end runs into its start, which the next test
        // measures. The std::string makes this a comparison of the text and not of two pointers.
        if (std::string(e.name) != "BGMusic") {
            // An effect fades out to nothing: no click where it stops.
            float tail = 0;
            // Looks at the last fiftieth of the sound. With 4410 samples that is 4410 / 50 = 88 of
            // them, from index 4322 on. A sound under 50 samples would have no tail to look at,
            // but the length bounds above rule that out.
            for (std::size_t i = s.size() - s.size() / 50; i < s.size(); ++i) tail = std::max(tail, std::abs(s[i]));
            EXPECT_LT(tail, 0.05f);
        }
    }
}

TEST(SoundSynthTest, MusicLoopsWithoutASeamAndNeverFallsSilent) {
    constexpr int kRate = 22050;
    const std::vector<float> s = SoundSynth::BGMusic(kRate);
    ASSERT_EQ(s.size(), static_cast<std::size_t>(SoundSynth::kMusicSeconds * kRate));
    // The loudest step between two neighbouring samples serves as the yardstick for the seam: when
    // the clip loops, the last sample is followed by the first, and that step may not exceed one
    // the music already makes by itself.
    float largestStep = 0;
    for (std::size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep) << "the jump from the end to the start is no louder than the music's own";
    // Every half second has sound in it.
    const std::size_t window = kRate / 2;
    // Windows of 11025 samples laid end to end; a remainder shorter than a window is not measured.
    for (std::size_t at = 0; at + window <= s.size(); at += window) {
        double energy = 0;
        for (std::size_t i = at; i < at + window; ++i) energy += static_cast<double>(s[i]) * s[i];
        // This is the root mean square of the window. A steady sine of amplitude 0.5 would give
        // about 0.35, so 0.02 is a low floor that only near silence misses.
        EXPECT_GT(std::sqrt(energy / window), 0.02) << "silent at " << static_cast<double>(at) / kRate << " s";
    }
}

TEST(SoundSynthTest, SameSoundEveryTimeAtAnyRateAndOnlyForItsNames) {
    // Compared float by float, so no random or leftover state may enter the synthesis.
    EXPECT_EQ(SoundSynth::LevelFail(22050), SoundSynth::LevelFail(22050));
    // Four times the rate should give about four times the samples and the same duration. The
    // tolerance of 0.001 s is about 11 samples at the low rate, room for rounding to whole
    // samples.
    const double high = static_cast<double>(SoundSynth::ArrowShot(44100).size()) / 44100;
    const double low = static_cast<double>(SoundSynth::ArrowShot(11025).size()) / 11025;
    EXPECT_NEAR(high, low, 0.001);
    EXPECT_TRUE(SoundSynth::Samples("Explosion").empty());
    EXPECT_TRUE(SoundSynth::Samples("ButtonClick", 0).empty());
    EXPECT_EQ(SoundSynth::Make("Explosion"), nullptr);
    // The count and the samples must agree exactly for each name the synthesiser lists, so that
    // code which sizes a buffer by SampleCount gets the right size.
    for (std::string_view name : SoundSynth::Names())
        EXPECT_EQ(SoundSynth::SampleCount(name, 22050), SoundSynth::Samples(name, 22050).size()) << name;
    EXPECT_EQ(SoundSynth::SampleCount("Explosion"), 0u);
    // A clip's samples wait until something reads them, and are the synthesiser's own.
    const auto fail = SoundSynth::Make("LevelFail", 22050);
    ASSERT_TRUE(fail);
    // Has to stand before the call to data() below, as reading the samples is what makes them.
    EXPECT_FALSE(fail->samplesMade());
    EXPECT_TRUE(SoundSynth::Made(*fail));
    // The name alone does not make a clip the synthesiser's: this one is called LevelFail too but
    // came from AudioClip::Create.
    EXPECT_FALSE(SoundSynth::Made(*AudioClip::Create("LevelFail", 1.25f)));
    EXPECT_EQ(fail->data(), SoundSynth::LevelFail(22050));
    const auto clip = SoundSynth::Make("ButtonClick", 16000);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "ButtonClick");
    EXPECT_EQ(clip->frequency(), 16000);
    EXPECT_NEAR(clip->length(), static_cast<float>(clip->samples()) / 16000, 1e-6);
}

// The synthesiser's own sine and exponential against the C library's: every sound, at the device's usual rate
// and a low one, made both ways. They agree to the bit on the machines we build on; what the test holds them
// to is a largest difference of 2^-20 (about -120 dB below full scale, far under anything one can hear), and
// at most one sample in a thousand off at all, so that another C library's last bit does not fail it.
TEST(SoundSynthTest, FastOscillatorsMakeTheReferenceSounds) {
    struct Case {
        const char* name;
        int rate;
    };
    const Case cases[] = {{"ButtonClick", 44100}, {"ButtonClick", 22050}, {"ArrowShot", 44100},
                          {"ArrowShot", 22050},   {"LevelFail", 44100},   {"LevelFail", 22050},
                          {"LevelComplete", 44100}, {"LevelComplete", 22050}, {"BGMusic", 22050}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.rate));
        const std::vector<float> fast = SoundSynth::Samples(c.name, c.rate);
        const std::vector<float> reference = SoundSynth::ReferenceSamples(c.name, c.rate);
        // Stops here on unequal lengths, since the loop indexes both vectors with the same i.
        ASSERT_EQ(fast.size(), reference.size());
        ASSERT_FALSE(fast.empty());
        float largest = 0;
        std::size_t differing = 0;
        for (std::size_t i = 0; i < fast.size(); ++i) {
            largest = std::max(largest, std::abs(fast[i] - reference[i]));
            // Adds 1 for each sample that is not exactly equal, however small the difference; its
            // size is judged separately through largest.
            differing += fast[i] != reference[i];
        }
        EXPECT_LE(largest, std::ldexp(1.0f, -20));
        // Integer division, so a clip under 1000 samples would have to match exactly, while 4410
        // samples allow 4 that differ.
        EXPECT_LE(differing, fast.size() / 1000);
    }
    EXPECT_TRUE(SoundSynth::ReferenceSamples("Explosion").empty());
    EXPECT_TRUE(SoundSynth::ReferenceSamples("ButtonClick", 0).empty());
}

// ---------------------------------------------------------------- the SDL2_mixer device

class AudioDeviceTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp makes GoogleTest skip the test body, so the tests use device
    // without testing it for null. TearDown still runs.
    void SetUp() override {
        sdltest::UseHeadlessDrivers();
        std::string reason;
        device = SdlAudioDevice::Open(reason);
        ASSERT_TRUE(device) << reason;
        // A 440 Hz sine at half of full scale, 2 s long, which is 44100 samples. The tests that
        // need a voice to stay alive play it looped, so it cannot run out in the middle of them.
        tone = AudioClip::Synthesize("Tone", 2.0f, 22050, [](double t) { return 0.5f * static_cast<float>(std::sin(6.283 * 440 * t)); });
    }
    // The order matters: Audio holds a plain pointer, so it is cleared before the device dies, and
    // SDL is shut down only after the device that uses it has gone.
    void TearDown() override {
        Audio::SetDevice(nullptr);
        device.reset();
        SDL_Quit();
    }
    std::unique_ptr<SdlAudioDevice> device;
    std::shared_ptr<AudioClip> tone;
};

TEST_F(AudioDeviceTest, VoicePausesResumesAndStops) {
    // The arguments after the clip are volume, loop and the start position in seconds.
    const auto voice = device->Play(*tone, 1, true, 0);
    ASSERT_NE(voice, 0u);
    EXPECT_TRUE(device->IsPlaying(voice));
    EXPECT_FALSE(device->IsPaused(voice));
    device->Pause(voice);
    EXPECT_TRUE(device->IsPaused(voice));
    EXPECT_TRUE(device->IsPlaying(voice)) << "a paused voice is not over";
    device->Resume(voice);
    EXPECT_FALSE(device->IsPaused(voice));
    device->Stop(voice);
    EXPECT_FALSE(device->IsPlaying(voice));
    // A voice that is over ignores everything, and its id is not given out again.
    device->Resume(voice);
    device->SetVolume(voice, 0.3f);
    // A voice that is over has no channel to ask, which ChannelVolume answers with -1; a silent
    // voice gives 0 instead.
    EXPECT_EQ(device->ChannelVolume(voice), -1);
    // The stopped voice has freed its place, yet the new voice needs a new id, or whoever still
    // holds the old one would steer a sound that is not theirs.
    const auto next = device->Play(*tone, 1, true, 0);
    EXPECT_NE(next, voice);
    EXPECT_EQ(device->cachedClips(), 1u) << "the clip is converted once";
}

// SDL2_mixer counts volume from 0 to 128, and the device sets voice * master * 128. Voice a goes
// from 0.5 * 1 * 128 = 64 to 0.5 * 0.5 * 128 = 32 when the master is halved while it plays. At the
// end a master of 2 counts as 1, so a is back at 64 and not at 128.
TEST_F(AudioDeviceTest, VolumeIsTheVoicesTimesTheMaster) {
    const auto a = device->Play(*tone, 0.5f, true, 0);
    ASSERT_NE(a, 0u);
    EXPECT_EQ(device->ChannelVolume(a), 64);
    device->SetMasterVolume(0.5f);
    EXPECT_EQ(device->ChannelVolume(a), 32);
    const auto b = device->Play(*tone, 1, true, 0);
    EXPECT_EQ(device->ChannelVolume(b), 64);
    device->SetVolume(b, 0);
    EXPECT_EQ(device->ChannelVolume(b), 0);
    device->SetMasterVolume(2);  // clamped
    EXPECT_EQ(device->ChannelVolume(a), 64);
}

// Three holds are kept apart: the voice's own pause, the listener's pause and the suspension of
// the application. A voice sounds only when none of them applies, so lifting one must not lift
// another.
TEST_F(AudioDeviceTest, ListenerPauseAndSuspensionHoldEverythingAndKeepOwnPauses) {
    const auto held = device->Play(*tone, 1, true, 0);
    const auto free = device->Play(*tone, 1, true, 0);
    device->Pause(held);
    device->SetPaused(true);
    EXPECT_TRUE(device->IsPaused(free));
    // A voice started while everything holds waits too.
    const auto late = device->Play(*tone, 1, true, 0);
    EXPECT_TRUE(device->IsPaused(late));
    EXPECT_EQ(device->ChannelVolume(late), 128) << "its volume is ready for when it goes on";
    device->SetPaused(false);
    EXPECT_FALSE(device->IsPaused(free));
    EXPECT_FALSE(device->IsPaused(late));
    EXPECT_TRUE(device->IsPaused(held)) << "paused on its own before";

    device->SetSuspended(true);
    EXPECT_TRUE(device->IsPaused(free));
    // Lifts the listener's hold during the suspension; the voice must stay paused until the
    // suspension ends as well.
    device->SetPaused(false);
    EXPECT_TRUE(device->IsPaused(free)) << "the application is still away";
    device->SetSuspended(false);
    EXPECT_FALSE(device->IsPaused(free));
    EXPECT_TRUE(device->IsPaused(held));
}

TEST_F(AudioDeviceTest, ClipsKnownByNameAreSynthesisedAndOthersAreRefused) {
    // This clip is made from a name and a length with no samples given, so the device has to get
    // the sound by the name. Thunder below is no such name and gets no voice.
    const auto click = AudioClip::Create("ButtonClick", 0.08f);
    EXPECT_NE(device->Play(*click, 1, false, 0), 0u);
    const auto unknown = AudioClip::Create("Thunder", 1.0f);
    EXPECT_EQ(device->Play(*unknown, 1, false, 0), 0u);
    // Past the end: nothing for a clip that does not loop, a wrap for one that does.
    EXPECT_EQ(device->Play(*tone, 1, false, 2.5f), 0u);
    // The tone lasts 2 s, so a start at 3.0 s wraps to 1.0 s.
    const auto wrapped = device->Play(*tone, 1, true, 3.0f);
    EXPECT_NE(wrapped, 0u);
    EXPECT_TRUE(device->IsPlaying(wrapped));
    // The music the scene names but does not make: a long loop from the synthesiser, started mid-way.
    const auto music = AudioClip::Create("BGMusic", 96.0f);
    // The clip claims 96 s, but the synthesised music is at most 30 s long, so this start lies at
    // or past the end of the real samples and works only because the loop wraps.
    EXPECT_NE(device->Play(*music, 0.5f, true, 30.0f), 0u);
    // The synthesiser's clips at the output's rate play from the device's own samples: theirs stay unmade.
    const auto shot = SoundSynth::Make("ArrowShot", device->outputRate());
    EXPECT_NE(device->Play(*shot, 1, false, 0), 0u);
    EXPECT_FALSE(shot->samplesMade());
}

TEST_F(AudioDeviceTest, VoicesRunOutWhenEveryChannelIsTaken) {
    // The voices loop, so none ends and frees its channel before the one too many is asked for.
    for (int i = 0; i < SdlAudioDevice::kChannels; ++i) ASSERT_NE(device->Play(*tone, 1, true, 0), 0u) << i;
    // A full device refuses the new voice and does not cut off an old one for it: the count below
    // stays at kChannels.
    EXPECT_EQ(device->Play(*tone, 1, true, 0), 0u);
    EXPECT_EQ(device->playingVoices(), SdlAudioDevice::kChannels);
}

TEST_F(AudioDeviceTest, SourcesOfTheEnginePlayThroughTheDevice) {
    Engine engine;
    Audio::SetDevice(device.get());
    GameObject& o = engine.CreateObject("Music");
    AudioSource& source = o.AddComponent<AudioSource>();
    // Leaves the call to Play below as the one thing that starts this source, so the count of 1 is
    // its doing.
    source.playOnAwake = false;
    source.SetClip(tone);
    source.SetLoop(true);
    source.SetVolume(0.25f);
    source.Play();
    engine.Step();
    ASSERT_EQ(device->playingVoices(), 1);
    AudioListener::SetPause(true);
    // A one-shot started under the listener's pause still takes a voice beside the looping one,
    // though it waits.
    source.PlayOneShot(tone);
    EXPECT_EQ(device->playingVoices(), 2);
    AudioListener::SetPause(false);
    // Stopping the source ends its one-shot along with its clip, hence 0 and not 1.
    source.Stop();
    EXPECT_EQ(device->playingVoices(), 0);
    // Clears the engine's objects while the device is still in place; TearDown takes it away
    // afterwards.
    engine.Clear();
}

}  // namespace
