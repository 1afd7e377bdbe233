/*
 * Sends the running scene to the background, brings it back or restarts it, and checks what
 * survives: the session count, the level in progress and the sound and haptics toggles. Session
 * reports arrive through SessionManager's event and are collected in a list, which the tests count
 * to tell a continued session from a new one. Stored values are read straight from the
 * preferences, then compared with what the scene shows after a restart.
 */
#include <chrono>
#include <optional>

#include "engine/Audio.h"
#include "engine/Image.h"
#include "feedback/BGMusicController.h"
#include "platform/haptics/Haptics.h"
#include "tests/scene/SceneFixture.h"

namespace {

using namespace std::chrono_literals;

// Listens for session reports from the moment the scene is set up. The time of the latest report
// is kept as well, so a test can measure how long after a return it came.
class AppLifecycle : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        SessionManager::OnSessionUpdatedEvent.Add(this, [this](const SessionInfo& info) {
            sessions.push_back(info);
            lastReportAt = Now();
        });
    }

    std::vector<SessionInfo> sessions;
    // Empty until a report has come, so it is dereferenced only after a wait has seen one.
    std::optional<double> lastReportAt;
};

TEST_F(AppLifecycle, AShortStayInTheBackgroundKeepsTheSessionAndThePlay) {
    PlayFromHome(1);
    Throw();
    ASSERT_EQ(sessions.size(), 1u);

    GoToBackground();
    EXPECT_TRUE(prefs.HasKey("lastPauseTime"));
    EXPECT_TRUE(prefs.HasKey("lastAccessedDate"));
    // What changed is on storage before the application may be killed there.
    EXPECT_FALSE(prefs.dirty());
    ComeBack(30s);
    // A new session is reported half a second after the return, so one second is long enough for
    // an unwanted report to show up.
    RunFor(1);
    EXPECT_EQ(sessions.size(), 1u);
    EXPECT_EQ(prefs.GetInt("currentSessionCount"), 1);

    // The level goes on where it stood.
    EXPECT_TRUE(gamePlay().isGamePlay);
    // Level 1 has three arrows: one was thrown before the pause, which leaves 2, and the next
    // throw leaves 1.
    EXPECT_EQ(gamePlay().arrowRemaining, 2);
    Throw();
    EXPECT_EQ(gamePlay().arrowRemaining, 1);
    EXPECT_EQ(Stack(), Names({"GamePlay"}));
}

TEST_F(AppLifecycle, TwoMinutesAwayMakeANewSession) {
    RunFor(1);
    ASSERT_EQ(sessions.size(), 1u);
    GoToBackground();
    ComeBack(130s);
    const double back = Now();
    ASSERT_TRUE(RunUntil([&] { return sessions.size() == 2; }, 2));
    // Two frames of 1/60 s are allowed either way, so the report must come about 0.467 to 0.533 s
    // after the return.
    EXPECT_NEAR(*lastReportAt - back, 0.5, 2.0 / 60);
    EXPECT_EQ(sessions[1].currentSessionCount, 2);
    EXPECT_EQ(sessions[1].currentSessionOfDay, 2);
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(sessions[1].durationSinceLastAccessed), 130s);
    // The pause time written on the way to the background is gone once the new session has been
    // counted.
    EXPECT_FALSE(prefs.HasKey("lastPauseTime"));
    // Home stays as it was.
    EXPECT_EQ(Stack(), Names({"HomeScreen"}));
}

TEST_F(AppLifecycle, ARestartCountsTheNextSessionAndKeepsTheFirstOpening) {
    RunFor(1);
    const std::string firstOpen = prefs.GetString("firstOpenDate");
    ASSERT_FALSE(firstOpen.empty());
    engine::WallClock::Advance(1h);
    Restart();
    // The list still holds the first start's report. It is emptied and the listener added again,
    // so that the size of 1 below belongs to the second start.
    sessions.clear();
    SessionManager::OnSessionUpdatedEvent.Add(this, [this](const SessionInfo& info) { sessions.push_back(info); });
    RunFor(1);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].currentSessionCount, 2);
    // The cast to minutes drops any part of a minute, so a few seconds of running on top of the
    // hour do not matter.
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::minutes>(sessions[0].durationSinceFirstTimeAccessed), 60min);
    EXPECT_EQ(prefs.GetString("firstOpenDate"), firstOpen);
}

// The sound and haptics toggles on home: each press is stored at once, and the next start draws the toggle
// from what was stored.
TEST_F(AppLifecycle, TogglesAreStoredAndDrawnFromStorageAtTheNextStart) {
    const struct {
        const char* button;
        const char* key;
        const char* offFace;
    } toggles[] = {{"BtnSound", "isSoundEnabled", "sound_off"}, {"BtnHaptic", "isHapticEnabled", "haptic_off"}};
    for (const auto& t : toggles) {
        // The second Press is evaluated only if the first one failed, to put its reason into the
        // message.
        ASSERT_TRUE(Press(t.button)) << t.button << ": " << Press(t.button).reason;
        Settle();
        // The stored number runs opposite to the key's name: 1 means switched off. Switching the
        // sound on again stores 0, as the next test checks.
        EXPECT_EQ(prefs.GetInt(t.key), 1) << t.key;
    }
    Restart();
    for (const auto& t : toggles) {
        // The buttons are looked up again by name because the scene was started anew.
        GameObject* button = engine().Find(t.button);
        ASSERT_NE(button, nullptr) << t.button;
        const engine::Image* face = button->GetComponent<engine::Image>();
        EXPECT_EQ(face->sprite->name(), t.offFace) << t.button;
        EXPECT_FLOAT_EQ(face->color.a, 0.7f) << t.button;
    }
    EXPECT_FALSE(scene.profile->isSoundEnabled);
    EXPECT_FALSE(scene.profile->isHapticEnabled);
}

TEST_F(AppLifecycle, SoundSwitchedOffSilencesTheGameNowAndAfterARestart) {
    RunFor(1.5);
    engine::AudioSource& music = *scene.feedback.musicSource;
    ASSERT_TRUE(music.isPlaying());
    ASSERT_TRUE(Press("BtnSound"));
    // The press still clicks: the feedback comes before the switch.
    EXPECT_EQ(Played("ButtonClick"), 1);
    RunFor(1.1);
    // Switching off pauses the music rather than stopping it at once; the check waits 1.1 s before
    // looking.
    EXPECT_TRUE(music.isPaused());

    Restart();
    RunFor(1.5);
    EXPECT_EQ(Played("BGMusic"), 0);
    EXPECT_FALSE(scene.feedback.musicSource->isPlaying());
    ASSERT_TRUE(Press("BtnPlay"));
    Settle();
    PressLevelButton(1);
    Throw();
    EXPECT_EQ(Played("ButtonClick"), 0);
    EXPECT_EQ(Played("ArrowShot"), 0);
    // The arrow did fly and stick, taking the count from 3 to 2, so the missing sounds are not due
    // to a missed throw.
    EXPECT_EQ(gamePlay().arrowRemaining, 2);

    // Switched on again (from home), the music starts from the beginning.
    Settle();
    ASSERT_TRUE(Press("BtnBack"));
    Settle();
    Back();
    Settle();
    ASSERT_TRUE(IsOpen("HomeScreen"));
    ASSERT_TRUE(Press("BtnSound"));
    EXPECT_EQ(prefs.GetInt("isSoundEnabled"), 0);
    EXPECT_TRUE(scene.feedback.musicSource->isPlaying());
    EXPECT_EQ(Played("BGMusic"), 1);
}

TEST_F(AppLifecycle, ArrowsStickingInTheDiscPulseOnlyWhileHapticsAreOn) {
    // Counts the light impacts in the haptics journal. Other calls and other presets add 0, so
    // pulses from elsewhere do not disturb the count.
    auto lightPulses = [] {
        int n = 0;
        for (const haptics::JournalEntry& e : haptics::Haptics::journal())
            n += e.call == haptics::JournalEntry::Call::PlayPreset && e.preset == haptics::Preset::LightImpact;
        return n;
    };
    PlayFromHome(1);
    Throw();
    EXPECT_EQ(lightPulses(), 1);

    Settle();
    ASSERT_TRUE(Press("BtnBack"));
    Settle();
    Back();
    Settle();
    ASSERT_TRUE(Press("BtnHaptic"));
    Settle();
    ASSERT_TRUE(Press("BtnPlay"));
    Settle();
    PressLevelButton(1);
    Throw();
    // The journal still holds the pulse from the first throw, so an unchanged 1 means that this
    // throw added none.
    EXPECT_EQ(lightPulses(), 1);
    EXPECT_EQ(gamePlay().arrowRemaining, 2);
}

}  // namespace
