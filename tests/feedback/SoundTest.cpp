/*
 * Follows the profile's sound flag through everything it controls: one-shot effects, background
 * music and the look of the sound button. Tests flip the flag, run the clock forward and read
 * either the audio journal or the music source. Times add up across Run calls, so each check
 * depends on the total so far: the music is due at 1 s, fades up over 3 s and fades out over 1 s.
 * The preference stores the flag inverted, with 1 for sound off.
 */
#include "FeedbackFixture.h"

#include "feedback/SoundButton.h"

namespace feedbacktest {
namespace {

class SoundTest : public FeedbackFixture {
protected:
    engine::AudioSource& music() { return *parts.musicSource; }
};

TEST_F(SoundTest, EachEffectPlaysItsClipOnceOnlyWhileSoundIsOn) {
    struct Effect {
        void (AudioController::*play)();
        const char* clip;
    };
    const Effect effects[] = {{&AudioController::PlayButtonClickSound, FeedbackBuilders::kClickClip},
                              {&AudioController::PlayArrowShootSound, FeedbackBuilders::kShootClip},
                              {&AudioController::PlayLevelFailSound, FeedbackBuilders::kFailClip},
                              {&AudioController::PlayLevelCompleteSound, FeedbackBuilders::kSuccessClip}};
    for (const bool on : {true, false}) {
        profile->isSoundEnabled = on;
        for (const Effect& e : effects) {
            SCOPED_TRACE(e.clip);
            engine::Audio::ClearJournal();
            (AudioController::Instance()->*e.play)();
            (AudioController::Instance()->*e.play)();  // over the first one, not instead of it
            EXPECT_EQ(ClipsPlayed(e.clip), on ? 2 : 0);
            // The total equals the count for this clip, so nothing else was played alongside it.
            EXPECT_EQ(engine::Audio::journal().size(), on ? 2u : 0u);
            for (const auto& entry : engine::Audio::journal())
                EXPECT_EQ(entry.kind, engine::AudioJournalEntry::Kind::OneShot);
        }
    }
}

TEST_F(SoundTest, ButtonPressFeedbackClicksAndNeverVibrates) {
    UIFeedback::Instance()->PerformButtonPressEffect();
    EXPECT_EQ(Clicks(), 1);
    EXPECT_EQ(HapticCalls(), 0u);
    profile->isSoundEnabled = false;
    UIFeedback::Instance()->PerformButtonPressEffect();
    // The count stays at 1 from the first press, so the second added nothing.
    EXPECT_EQ(Clicks(), 1);
    EXPECT_EQ(HapticCalls(), 0u);
}

TEST_F(SoundTest, MusicStartsOneSecondAfterLaunchAndFadesUpOverThreeSeconds) {
    // The fixture has stepped one frame since the controller became active.
    Run(0.9);
    EXPECT_FALSE(music().isPlaying());
    EXPECT_FALSE(parts.musicController->hasInitialised);
    // 0.9 + 0.15 = 1.05 s, just past the start, so the fade has barely begun and the volume must
    // still be near zero.
    Run(0.15);
    ASSERT_TRUE(music().isPlaying());
    EXPECT_TRUE(parts.musicController->hasInitialised);
    EXPECT_TRUE(music().loop());
    EXPECT_EQ(music().clip()->name(), FeedbackBuilders::kMusicClip);
    EXPECT_LT(music().volume(), 0.1f);
    // About 1.55 s into the 3 s fade. The bounds are wide, so the exact curve is left open; only
    // the end value is checked exactly.
    Run(1.5);
    EXPECT_GT(music().volume(), 0.1f);
    EXPECT_LT(music().volume(), 0.5f);
    Run(1.6);
    EXPECT_FLOAT_EQ(music().volume(), parts.musicController->maxMusicVolume);
    EXPECT_FLOAT_EQ(parts.musicController->maxMusicVolume, 0.5f);
}

TEST_F(SoundTest, SwitchingSoundOffFadesOutThenPausesAndOnResumesFromThere) {
    // Longer than the 1 s wait plus the 3 s fade, so the music is at full volume before the
    // switch.
    Run(4.5);
    ASSERT_TRUE(music().isPlaying());
    profile->ToggleSoundStatus();
    Run(0.5);
    EXPECT_TRUE(music().isPlaying());
    EXPECT_GT(music().volume(), 0.0f);
    EXPECT_LT(music().volume(), 0.5f);
    // 0.5 + 0.55 = 1.05 s passes the end of the fade-out; the pause comes only then, not at the
    // moment of switching.
    Run(0.55);
    EXPECT_TRUE(music().isPaused());
    EXPECT_FLOAT_EQ(music().volume(), 0.0f);
    // Paused, not stopped: the position must hold for two seconds and be where playback resumes.
    const float pausedAt = music().time();
    Run(2);
    EXPECT_FLOAT_EQ(music().time(), pausedAt);

    profile->ToggleSoundStatus();
    EXPECT_TRUE(music().isPlaying());
    EXPECT_NEAR(music().time(), pausedAt, 0.02f);
    Run(3.05);
    EXPECT_FLOAT_EQ(music().volume(), 0.5f);
}

TEST_F(SoundTest, SoundBackOnDuringTheFadeOutKeepsTheMusicPlaying) {
    Run(4.5);
    profile->ToggleSoundStatus();
    Run(0.5);
    profile->ToggleSoundStatus();
    // Long enough for both the rest of the fade-out and a full fade up, so a pause left over from
    // the interrupted fade would show here.
    Run(3.5);
    EXPECT_TRUE(music().isPlaying());
    EXPECT_FLOAT_EQ(music().volume(), 0.5f);
}

TEST_F(SoundTest, SoundOffAndOnBeforeTheMusicIsDueStartsTheTrackOnce) {
    Run(0.3);
    profile->ToggleSoundStatus();
    Run(0.2);
    profile->ToggleSoundStatus();
    ASSERT_TRUE(music().isPlaying()) << "switched on, the music starts at once";
    Run(1.5);  // past the start that was due at one second
    EXPECT_TRUE(music().isPlaying());
    // Sound came back at 0.5 s and the clock is now at 2.0 s, so the track stands near 1.5 s. A
    // second start at 1 s would have left it near 1.0 s.
    EXPECT_GT(music().time(), 1.4f) << "the track was not started again";
}

class SoundOffAtLaunchTest : public SoundTest {
protected:
    void Prepare() override { prefs.SetInt("isSoundEnabled", 1); }
};

TEST_F(SoundOffAtLaunchTest, MusicWaitsForSoundAndThenStartsFromTheBeginning) {
    // Well past the usual start. hasInitialised must stay false, since the track has yet to be
    // started for the first time.
    Run(3);
    EXPECT_FALSE(music().isPlaying());
    EXPECT_FALSE(parts.musicController->hasInitialised);
    AudioController::Instance()->PlayButtonClickSound();
    EXPECT_EQ(engine::Audio::journal().size(), 0u);

    profile->ToggleSoundStatus();
    ASSERT_TRUE(music().isPlaying());
    EXPECT_NEAR(music().time(), 0.0f, 0.001f);
    EXPECT_FLOAT_EQ(music().volume(), 0.0f);
    Run(3.05);
    EXPECT_FLOAT_EQ(music().volume(), 0.5f);
}

class SoundButtonTest : public FeedbackFixture {
protected:
    void SetUp() override {
        FeedbackFixture::SetUp();
        button = &MakeButton("BtnSound");
        toggle = &FeedbackBuilders::AttachSoundButton(*button);
        face = button->GetComponent<engine::Image>();
        // One frame passes before the tests look at the button.
        engine.Step();
    }
    // Sound off shows in two ways: the other sprite, and opacity lowered to 0.7.
    void ExpectDrawn(bool on) const {
        EXPECT_EQ(face->sprite, on ? toggle->soundOnSprite : toggle->soundOffSprite);
        EXPECT_EQ(face->color, (engine::Color{1, 1, 1, on ? 1.0f : 0.7f}));
    }

    engine::Button* button = nullptr;
    SoundButton* toggle = nullptr;
    engine::Image* face = nullptr;
};

TEST_F(SoundButtonTest, PressTogglesStoresAndRedraws) {
    ExpectDrawn(true);
    ASSERT_TRUE(engine::UiTesting::Press(engine, "BtnSound"));
    EXPECT_FALSE(profile->isSoundEnabled);
    // The default of -1 tells a stored value from a missing one.
    EXPECT_EQ(prefs.GetInt("isSoundEnabled", -1), 1);
    ExpectDrawn(false);
    // The click came from the press feedback, while sound was still on, and only once.
    EXPECT_EQ(Clicks(), 1);

    Settle();
    ASSERT_TRUE(engine::UiTesting::Press(engine, "BtnSound"));
    EXPECT_TRUE(profile->isSoundEnabled);
    ExpectDrawn(true);
}

TEST_F(SoundButtonTest, RedrawsWhenTheSettingChangesElsewhereAndWhenShownAgain) {
    profile->ToggleSoundStatus();
    ExpectDrawn(false);
    button->gameObject().SetActive(false);
    profile->ToggleSoundStatus();  // not heard while hidden
    // The profile is on again, but the hidden button keeps its old look until it is activated and
    // reads the flag anew.
    ExpectDrawn(false);
    button->gameObject().SetActive(true);
    ExpectDrawn(true);
}

TEST_F(SoundButtonTest, PressIgnoredWhileTheGateIsClosed) {
    InputManager::Instance()->DisableTouchForDelay(1);
    // Calling the handler directly goes round the dispatcher, so this tests the handler's own
    // check of the gate.
    toggle->OnSoundButtonPressed();
    EXPECT_TRUE(profile->isSoundEnabled);
    EXPECT_EQ(Clicks(), 0);
}

}  // namespace
}  // namespace feedbacktest
