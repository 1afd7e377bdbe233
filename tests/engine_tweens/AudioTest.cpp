/*
 * Checks sound playback from two sides: through the source's own state and the journal of started
 * sounds, then through a fake output that records what it is told. The fixture builds an engine
 * with one speaker object, a 0.2 s click and a 2 s music clip. Time moves only when a test steps
 * that engine, so expected positions follow from the frames run. The device tests reuse the
 * fixture, with the recording output attached before each test body and detached again after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// An output that remembers what it was asked to do.
struct RecordingDevice : AudioDevice {
    struct VoiceState {
        std::string clip;
        float volume = 0;
        bool loop = false;
        float from = 0;
        bool stopped = false;
        bool paused = false;
    };
    // Voices are kept after they stop, so size() counts all starts so far and old handles can
    // still be looked up. at() throws for a handle that was never given out.
    std::map<Voice, VoiceState> voices;
    Voice next = 1;
    float master = -1;
    bool listenerPaused = false;

    Voice Play(const AudioClip& clip, float volume, bool loop, float fromSeconds) override {
        // Handles run 1, 2, 3 in the order of starting, which is why the tests can ask for
        // voices.at(2) by number.
        voices[next] = {clip.name(), volume, loop, fromSeconds};
        return next++;
    }
    void Stop(Voice v) override { voices.at(v).stopped = true; }
    void Pause(Voice v) override { voices.at(v).paused = true; }
    void Resume(Voice v) override { voices.at(v).paused = false; }
    void SetVolume(Voice v, float volume) override { voices.at(v).volume = volume; }
    void SetMasterVolume(float volume) override { master = volume; }
    void SetPaused(bool paused) override { listenerPaused = paused; }

    // Counts voices neither stopped nor paused. It does not look at listenerPaused, and a voice
    // that nobody stops goes on counting, so 0 proves that the engine itself sent the Stop or
    // Pause.
    int sounding() const {
        int n = 0;
        for (const auto& [id, v] : voices)
            n += !v.stopped && !v.paused;
        return n;
    }
};

class AudioTest : public ::testing::Test {
  protected:
    Engine engine;
    GameObject& speaker = engine.CreateObject("Speaker");
    AudioSource& source = speaker.AddComponent<AudioSource>();
    AudioClipRef click = AudioClip::Create("click", 0.2f);
    AudioClipRef music = AudioClip::Create("bgmusic", 2);
};

TEST_F(AudioTest, OneShotsAreJournaledWithTheirVolumeAndTimeAndOverlap) {
    engine.RunFor(0.5);
    source.SetVolume(0.8f);
    // The journal holds source volume times one-shot scale: 0.8 * 0.5 = 0.4. The later call leaves
    // the scale out and gets the full 0.8.
    source.PlayOneShot(click, 0.5f);
    engine.Step();
    source.PlayOneShot(click);
    EXPECT_EQ(Audio::current().soundingOneShots(), 2);
    EXPECT_FALSE(source.isPlaying());  // one-shots are not the source's own clip

    const auto& journal = Audio::journal();
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].kind, AudioJournalEntry::Kind::OneShot);
    EXPECT_EQ(journal[0].clipName, "click");
    EXPECT_FLOAT_EQ(journal[0].volume, 0.4f);
    EXPECT_NEAR(journal[0].time, 0.5, 1e-9);
    EXPECT_FLOAT_EQ(journal[1].volume, 0.8f);
    EXPECT_NEAR(journal[1].time, 0.5 + kFrame, 1e-9);
    EXPECT_EQ(journal[1].source, &source);

    engine.RunFor(0.2);
    EXPECT_EQ(Audio::current().soundingOneShots(), 0);

    // Mute does not suppress a one-shot: it is still journaled, with volume 0.
    source.SetMute(true);
    source.PlayOneShot(click);
    EXPECT_EQ(Audio::journal().back().volume, 0.0f);

    Audio::ClearJournal();
    EXPECT_TRUE(Audio::journal().empty());
}

TEST_F(AudioTest, ADisabledOrInactiveSourcePlaysNothing) {
    LogCapture log;
    source.SetEnabled(false);
    source.PlayOneShot(click);
    source.SetClip(music);
    source.Play();
    // The object goes inactive before the source is enabled again, so the source is never enabled
    // on an active object while it has a clip. Otherwise play-on-awake could start it. The three
    // refused calls give the three warnings counted below, which name the object.
    speaker.SetActive(false);
    source.SetEnabled(true);
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(Audio::journal().empty());
    EXPECT_EQ(log.Count(LogLevel::Warning, "Speaker"), 3);
}

TEST_F(AudioTest, ALoopKeepsPlayingAndAPlainClipEndsAfterItsLength) {
    source.SetClip(music);
    source.SetLoop(true);
    source.Play();
    engine.RunFor(5.5);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 1.5f, 1e-3);

    source.Stop();
    EXPECT_EQ(source.time(), 0.0f);
    source.SetLoop(false);
    source.Play();
    engine.RunFor(2 - kFrame);
    EXPECT_TRUE(source.isPlaying());
    engine.Step();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0f);
    EXPECT_EQ(Audio::current().activeSources(), 0);

    // Playing again starts from the top; so does Play on a source that already plays.
    source.Play();
    engine.RunFor(1);
    source.Play();
    EXPECT_EQ(source.time(), 0.0f);
    // Four starts: the loop, the plain clip, the replay after its end and the restart while
    // playing.
    ASSERT_EQ(Audio::journal().size(), 4u);
    EXPECT_EQ(Audio::journal()[0].kind, AudioJournalEntry::Kind::Play);
    EXPECT_EQ(Audio::journal()[0].clipName, "bgmusic");
}

TEST_F(AudioTest, PauseHoldsThePlaceAndBothUnPauseAndPlayGoOnFromIt) {
    source.SetClip(music);
    source.Play();
    engine.RunFor(0.5);
    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(source.isPaused());
    engine.RunFor(3);
    EXPECT_NEAR(source.time(), 0.5f, 1e-4);

    source.UnPause();
    engine.RunFor(0.25);
    EXPECT_NEAR(source.time(), 0.75f, 1e-4);

    source.Pause();
    engine.RunFor(1);
    source.Play();  // resumes, it does not start over
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.75f, 1e-4);
    EXPECT_EQ(Audio::journal().size(), 1u);  // one start, two resumes
    // The clip has 2 - 0.75 = 1.25 s left, so it ends just here if neither pause used up playing
    // time.
    engine.RunFor(1.25);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, PlaybackRunsOnRealTimeAndTheListenerPauseHoldsIt) {
    source.SetClip(music);
    source.SetLoop(true);
    source.Play();
    Time::SetTimeScale(0);  // a full-screen ad: the game stands, the music does not
    engine.RunFor(0.5);
    EXPECT_NEAR(source.time(), 0.5f, 1e-4);
    Time::SetTimeScale(1);

    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::pause());
    engine.RunFor(1);
    EXPECT_NEAR(source.time(), 0.5f, 1e-4);
    // Unlike Pause on the source, the listener's pause leaves isPlaying true; only the position
    // stands still.
    EXPECT_TRUE(source.isPlaying());
    AudioListener::SetPause(false);
    engine.RunFor(0.5);
    EXPECT_NEAR(source.time(), 1.0f, 1e-4);
}

TEST_F(AudioTest, MasterVolumeIsClampedAndBelongsToItsEngine) {
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    AudioListener::SetVolume(0.3f);
    EXPECT_EQ(AudioListener::volume(), 0.3f);
    AudioListener::SetVolume(1.5f);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    AudioListener::SetVolume(-1);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    {
        // While this inner engine lives, the static listener calls reach its state, which starts
        // at volume 1. When it goes out of scope they reach the fixture's engine again, still at
        // 0.
        Engine fresh;
        EXPECT_EQ(AudioListener::volume(), 1.0f);
    }
    EXPECT_EQ(AudioListener::volume(), 0.0f);
}

TEST_F(AudioTest, FadeTweensTheVolumeOnTheGameClockAndCanPauseAtItsEnd) {
    // The music controller's pattern: volume 0, play, fade up; later fade out and pause when done.
    source.SetClip(music);
    source.SetLoop(true);
    source.SetVolume(0);
    source.Play();
    DOFade(source, 0.5f, 3).SetEase(Ease::Linear);
    engine.RunFor(1.5);
    EXPECT_NEAR(source.volume(), 0.25f, 1e-5);
    Time::SetTimeScale(0);
    engine.RunFor(1);
    EXPECT_NEAR(source.volume(), 0.25f, 1e-5);
    Time::SetTimeScale(1);
    engine.RunFor(1.5);
    EXPECT_EQ(source.volume(), 0.5f);

    DOFade(source, 0, 1).OnComplete([this] { source.Pause(); });
    engine.RunFor(1 - kFrame);
    EXPECT_TRUE(source.isPlaying());
    engine.Step();
    EXPECT_EQ(source.volume(), 0.0f);
    EXPECT_TRUE(source.isPaused());

    // Fades die with their source.
    Tween fade = DOFade(source, 1, 1);
    // Destruction takes effect at the end of the frame, so the Step is needed before the handle
    // goes inactive.
    engine.Destroy(speaker);
    engine.Step();
    EXPECT_FALSE(fade.IsActive());
}

TEST_F(AudioTest, PlayOnAwakePlaysWhenEnabledAndDisablingStops) {
    GameObject& jingle = engine.CreateObject("Jingle");
    // The object is inactive while the source is added, so the clip is in place before the source
    // first becomes enabled. playOnAwake, true unless changed, then starts it on activation.
    jingle.SetActive(false);
    auto& s = jingle.AddComponent<AudioSource>();
    s.SetClip(music);
    jingle.SetActive(true);
    EXPECT_TRUE(s.isPlaying());
    engine.RunFor(0.5);
    jingle.SetActive(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);

    s.playOnAwake = false;
    jingle.SetActive(true);
    EXPECT_FALSE(s.isPlaying());
}

TEST(AudioClipTest, SynthesisedClipsTakeTheirLengthFromTheSamples) {
    auto tone = AudioClip::Synthesize("tone", 0.5f, 8000, [](double t) { return 2 * std::sin(t * 440 * 6.283185); });
    EXPECT_EQ(tone->samples(), 4000);
    EXPECT_EQ(tone->frequency(), 8000);
    EXPECT_FLOAT_EQ(tone->length(), 0.5f);
    EXPECT_TRUE(tone->hasSamples());
    // The generator swings between -2 and 2, so a peak of exactly 1 shows that samples are held to
    // the range -1 to 1.
    float peak = 0;
    for (float v : tone->data())
        peak = std::max(peak, std::fabs(v));
    EXPECT_EQ(peak, 1.0f);  // clamped

    // A negative length becomes 0, and a frequency of 0 gives length 0 rather than a division by
    // it.
    auto silent = AudioClip::Create("silence", -3);
    EXPECT_EQ(silent->length(), 0.0f);
    EXPECT_FALSE(silent->hasSamples());
    auto broken = AudioClip::FromSamples("broken", {0.1f, 0.2f}, 0);
    EXPECT_EQ(broken->length(), 0.0f);
}

TEST(AudioClipTest, DeferredSamplesAreMadeOnceWhenFirstReadAndHeldToTheirLength) {
    int calls = 0;
    auto hum = AudioClip::Deferred("hum", 100, 1000, [&calls] {
        ++calls;
        return std::vector<float>(60, 0.5f);  // shorter than promised
    });
    // Length and sample count come from the declared 100 samples at 1000 per second, 0.1 s, so
    // asking for them does not run the maker.
    EXPECT_TRUE(hum->hasSamples());
    EXPECT_EQ(hum->samples(), 100);
    EXPECT_FLOAT_EQ(hum->length(), 0.1f);
    EXPECT_FALSE(hum->samplesMade());
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(hum->data().size(), 100u);
    // Index 59 is the last sample made; 60 to 99 are filled with silence.
    EXPECT_EQ(hum->data()[59], 0.5f);
    EXPECT_EQ(hum->data()[99], 0.0f);
    EXPECT_TRUE(hum->samplesMade());
    EXPECT_EQ(calls, 1);

    auto none = AudioClip::Deferred("none", 0, 1000, [] { return std::vector<float>(5, 1.0f); });
    EXPECT_FALSE(none->hasSamples());
    EXPECT_TRUE(none->data().empty());
}

// Runs tests with the recording output attached. device is destroyed before the base class's
// engine, so TearDown has to detach it first, or the engine could call a dead object while it
// shuts down.
class AudioDeviceTest : public AudioTest {
  protected:
    RecordingDevice device;
    void SetUp() override { Audio::SetDevice(&device); }
    void TearDown() override { Audio::SetDevice(nullptr); }
};

TEST_F(AudioDeviceTest, VoicesFollowTheSourcesState) {
    AudioListener::SetVolume(0.6f);
    EXPECT_FLOAT_EQ(device.master, 0.6f);

    source.SetClip(music);
    source.SetVolume(0.5f);
    source.Play();
    ASSERT_EQ(device.voices.size(), 1u);
    // References into a std::map survive later inserts, so v goes on showing voice 1 while voices
    // 2 to 4 are added.
    RecordingDevice::VoiceState& v = device.voices.at(1);
    EXPECT_EQ(v.clip, "bgmusic");
    EXPECT_FLOAT_EQ(v.volume, 0.5f);
    EXPECT_FALSE(v.loop);

    source.SetMute(true);
    EXPECT_EQ(v.volume, 0.0f);
    source.SetMute(false);
    source.Pause();
    EXPECT_TRUE(v.paused);
    source.UnPause();
    EXPECT_FALSE(v.paused);

    AudioListener::SetPause(true);
    EXPECT_TRUE(device.listenerPaused);
    AudioListener::SetPause(false);

    // The end of a plain clip lets its voice go.
    engine.RunFor(2);
    EXPECT_TRUE(v.stopped);
    EXPECT_EQ(device.sounding(), 0);

    // A change of loop while playing starts the voice again where it stands, with the new loop.
    source.Play();
    engine.RunFor(0.5);
    source.SetLoop(true);
    ASSERT_EQ(device.voices.size(), 3u);
    EXPECT_TRUE(device.voices.at(2).stopped);
    EXPECT_TRUE(device.voices.at(3).loop);
    EXPECT_NEAR(device.voices.at(3).from, 0.5f, 1e-4);

    // One-shots sound over the clip, scaled by the source's volume, and stop with the source.
    source.PlayOneShot(click, 0.5f);
    ASSERT_EQ(device.voices.size(), 4u);
    // Source volume 0.5 * scale 0.5 = 0.25. The scale is kept with the one-shot, so raising the
    // source to 1 gives 1 * 0.5 = 0.5 for the voice already sounding.
    EXPECT_FLOAT_EQ(device.voices.at(4).volume, 0.25f);
    source.SetVolume(1);
    EXPECT_FLOAT_EQ(device.voices.at(4).volume, 0.5f);
    EXPECT_EQ(device.sounding(), 2);
    source.Stop();
    EXPECT_EQ(device.sounding(), 0);

    // A destroyed source leaves nothing sounding.
    source.Play();
    source.PlayOneShot(click);
    EXPECT_EQ(device.sounding(), 2);
    engine.Destroy(speaker);
    engine.Step();
    EXPECT_EQ(device.sounding(), 0);
    EXPECT_EQ(Audio::current().activeSources(), 0);
}

TEST_F(AudioDeviceTest, ADeviceInstalledLaterIsToldTheListenerState) {
    Audio::SetDevice(nullptr);
    AudioListener::SetVolume(0.2f);
    AudioListener::SetPause(true);
    Audio::SetDevice(&device);
    engine.Step();
    EXPECT_FLOAT_EQ(device.master, 0.2f);
    EXPECT_TRUE(device.listenerPaused);
}

}  // namespace
