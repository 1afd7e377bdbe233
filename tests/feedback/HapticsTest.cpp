/*
 * Checks the haptics path from its ends: a call goes in through UIFeedback, HapticFeedbackManager
 * or a pressed button, and the result is read from the Haptics journal or from a recording rumble
 * device. UIFeedback's play calls obey the profile's setting, while HapticFeedbackManager's calls
 * bypass it. The fixture's SetUp empties the journal after its first engine step, so a test's
 * counts start at zero. Tests that make several calls in a loop clear the journal between them.
 * The later fixtures add a toggle button bound to the same profile setting.
 */
#include "FeedbackFixture.h"

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Rumble.h"
#include "feedback/HapticButton.h"
#include "feedback/HapticFeedbackManager.h"

namespace feedbacktest {
namespace {

using haptics::Haptics;
using haptics::JournalEntry;
using haptics::Preset;

// A rumble device as a window backend would install it, installed while it lives.
struct RecordingDevice : engine::RumbleDevice {
    std::vector<engine::RumblePattern> played;
    int stops = 0;
    // Rumble is handed a plain pointer to this object, so the destructor has to take it back
    // before the object goes.
    RecordingDevice() { engine::Rumble::SetDevice(this); }
    ~RecordingDevice() override {
        // Uninstalls itself only while it is still the current device, so a device installed later
        // is left in place.
        if (engine::Rumble::device() == this) engine::Rumble::SetDevice(nullptr);
    }
    void Play(const engine::RumblePattern& pattern) override { played.push_back(pattern); }
    void Stop() override { ++stops; }
};

class HapticsTest : public FeedbackFixture {
protected:
    // Keeps the journal's preset calls in the order they were made; constant vibrations and stops
    // are left out.
    std::vector<Preset> Presets() const {
        std::vector<Preset> out;
        for (const JournalEntry& e : Haptics::journal())
            if (e.call == JournalEntry::Call::PlayPreset) out.push_back(e.preset);
        return out;
    }
};

// Kind 8 still leaves a journal entry, but with vibrated false and nothing sent to the device.
// Kinds 9 and 42 expect the light impact, which pins the fallback for such numbers.
TEST_F(HapticsTest, EachImpactKindPlaysItsPreset) {
    const struct {
        int kind;
        Preset preset;
        bool vibrates;
    } table[] = {{0, Preset::HeavyImpact, true},  {1, Preset::MediumImpact, true}, {2, Preset::LightImpact, true},
                 {3, Preset::Success, true},      {4, Preset::Failure, true},      {5, Preset::Warning, true},
                 {6, Preset::SoftImpact, true},   {7, Preset::Selection, true},    {8, Preset::None, false},
                 {9, Preset::LightImpact, true},  {42, Preset::LightImpact, true}};
    RecordingDevice device;
    for (const auto& row : table) {
        SCOPED_TRACE(row.kind);
        Haptics::ClearJournal();
        device.played.clear();
        HapticFeedbackManager::SetHapticImpact(static_cast<ImpactType>(row.kind));
        // Has to be an ASSERT: the next check calls back() on the journal, which is undefined when
        // the journal is empty.
        ASSERT_EQ(Presets(), std::vector<Preset>{row.preset});
        EXPECT_EQ(Haptics::journal().back().vibrated, row.vibrates);
        EXPECT_EQ(device.played.size(), row.vibrates ? 1u : 0u);
        EXPECT_EQ(Haptics::IsVibrating(), row.vibrates);
        // The wait also separates the rows: kind 8 expects no vibration, and would fail if kind
        // 7's preset were still running.
        Run(0.5);  // every preset is over by then
        EXPECT_FALSE(Haptics::IsVibrating());
    }
}

TEST_F(HapticsTest, PlayCallsFollowTheProfilesSettingButTheManagerDoesNot) {
    struct Call {
        const char* name;
        void (UIFeedback::*play)();
        std::vector<Preset> presets;
    };
    const Call calls[] = {{"light", &UIFeedback::PlayHapticLight, {Preset::LightImpact}},
                          {"medium", &UIFeedback::PlayHapticMedium, {Preset::MediumImpact}},
                          {"heavy", &UIFeedback::PlayHapticHeavy, {Preset::HeavyImpact}},
                          {"transition", &UIFeedback::PlayHapticScreenTransition,
                           {Preset::MediumImpact, Preset::MediumImpact}}};
    for (const bool on : {true, false}) {
        profile->isHapticEnabled = on;
        for (const Call& c : calls) {
            SCOPED_TRACE(std::string(c.name) + (on ? " on" : " off"));
            Haptics::ClearJournal();
            (UIFeedback::Instance()->*c.play)();
            // The transition's second impact arrives on the second step. Checking sooner would
            // miss it, and it would land in the next call's freshly cleared journal.
            engine.StepFrames(3);
            EXPECT_EQ(Presets(), on ? c.presets : std::vector<Preset>{});
        }
    }
    // Off in the profile, a direct call still vibrates.
    Haptics::ClearJournal();
    HapticFeedbackManager::SetHapticImpact(ImpactType::Heavy);
    EXPECT_EQ(Presets(), std::vector<Preset>{Preset::HeavyImpact});
}

// Counts the impacts after 0, 1 and 2 steps as 1, 1 and 2; five more steps leave the count at 2,
// so the sequence does not repeat.
TEST_F(HapticsTest, ScreenTransitionIsTwoMediumImpactsFramesApart) {
    UIFeedback::Instance()->PlayHapticScreenTransition();
    ASSERT_EQ(Presets().size(), 1u);  // the first at once
    engine.Step();
    ASSERT_EQ(Presets().size(), 1u);  // the end of the first frame passes
    engine.Step();
    EXPECT_EQ(Presets(), (std::vector<Preset>{Preset::MediumImpact, Preset::MediumImpact}));
    engine.StepFrames(5);
    EXPECT_EQ(Presets().size(), 2u);
}

TEST_F(HapticsTest, ConstantVibrationPlaysUntilItsEndOrAStop) {
    RecordingDevice device;
    HapticFeedbackManager::SetConstantHapticImpact(0.6f, 0.3f, 2.0f);
    ASSERT_EQ(device.played.size(), 1u);
    EXPECT_EQ(device.played[0].count, 1);
    EXPECT_FLOAT_EQ(device.played[0].segments[0].amplitude, 0.6f);
    EXPECT_FLOAT_EQ(device.played[0].segments[0].frequency, 0.3f);
    EXPECT_FLOAT_EQ(device.played[0].length(), 2.0f);
    // Half of the 2 seconds, so the vibration is still running and its end below can only come
    // from StopHaptic.
    Run(1);
    EXPECT_TRUE(Haptics::IsVibrating());
    HapticFeedbackManager::StopHaptic();
    EXPECT_FALSE(Haptics::IsVibrating());
    EXPECT_EQ(device.stops, 1);
    EXPECT_EQ(Haptics::journal().back().call, JournalEntry::Call::Stop);
}

TEST_F(HapticsTest, BadConstantValuesNeverReachTheDevice) {
    RecordingDevice device;
    engine::LogCapture log;
    // A NaN amplitude and a negative duration are refused with one warning apiece, whereas the 7
    // and 9 further down are clamped to 1 and played.
    HapticFeedbackManager::SetConstantHapticImpact(std::nanf(""), 0.5f, 1);
    HapticFeedbackManager::SetConstantHapticImpact(0.5f, 0.5f, -3);
    EXPECT_TRUE(device.played.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "haptics"), 2);
    HapticFeedbackManager::SetConstantHapticImpact(7, 9, 0.5f);  // beyond the range: the strongest
    ASSERT_EQ(device.played.size(), 1u);
    EXPECT_FLOAT_EQ(device.played[0].segments[0].amplitude, 1);
    EXPECT_FLOAT_EQ(device.played[0].segments[0].frequency, 1);
}

TEST_F(HapticsTest, EveryCallIsAJsonLineInTheDataDirectory) {
    // A data directory of this test's own: the test programs run their tests side by side.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("gyrelance-haptics-journal-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    engine::SetDataDirectory(dir);
    // A destructor does the cleanup because a failed ASSERT returns from the test early. It leaves
    // the directory before deleting it.
    struct Restore {
        std::filesystem::path dir;
        ~Restore() {
            engine::SetDataDirectory({});
            std::filesystem::remove_all(dir);
        }
    } restore{dir};
    // Reset comes after the change of directory, so the journal read below starts there with its
    // run line: that line and three calls make the four expected.
    Haptics::Reset();
    HapticFeedbackManager::SetHapticImpact(ImpactType::Success);
    HapticFeedbackManager::SetConstantHapticImpact(0.5f, 0.5f, 0.25f);
    HapticFeedbackManager::StopHaptic();
    std::ifstream in(Haptics::JournalFile());
    std::vector<engine::Json::Value> lines;
    for (std::string line; std::getline(in, line);) {
        auto parsed = engine::Json::Parse(line);
        ASSERT_TRUE(parsed) << line;
        lines.push_back(*parsed);
    }
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(engine::Json::Get(lines[0], "call", ""), "run");  // the run's line first
    EXPECT_EQ(engine::Json::Get(lines[1], "call", ""), "PlayPreset");
    EXPECT_EQ(engine::Json::Get(lines[1], "preset", ""), "Success");
    EXPECT_EQ(engine::Json::Get(lines[2], "call", ""), "PlayConstant");
    EXPECT_DOUBLE_EQ(engine::Json::Get(lines[2], "duration", 0.0), 0.25);
    EXPECT_EQ(engine::Json::Get(lines[3], "call", ""), "Stop");
}

// This key counts as on when absent or exactly 1, so 2 reads as off. It is a different key from
// the profile's "isHapticEnabled".
TEST_F(HapticsTest, StoredSwitchIsOnUnlessStoredOtherwise) {
    const struct {
        int stored;  // -1: never stored
        bool on;
    } table[] = {{-1, true}, {1, true}, {0, false}, {2, false}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.stored);
        if (row.stored < 0)
            prefs.DeleteKey("haptic_enabled");
        else
            prefs.SetInt("haptic_enabled", row.stored);
        EXPECT_EQ(HapticFeedbackManager::IsHapticFeedbackOn(), row.on);
    }
}

class HapticButtonTest : public FeedbackFixture {
protected:
    // The base SetUp must come first, since the button needs its canvas. The button is attached
    // after the base's engine step, hence another step here.
    void SetUp() override {
        FeedbackFixture::SetUp();
        button = &MakeButton("BtnHaptic");
        toggle = &FeedbackBuilders::AttachHapticButton(*button);
        face = button->GetComponent<engine::Image>();
        engine.Step();
    }
    void ExpectDrawn(bool on) const {
        EXPECT_EQ(face->sprite, on ? toggle->hapticOnSprite : toggle->hapticOffSprite);
        // Off differs from on in alpha as well as in sprite: 0.7 against 1.
        EXPECT_EQ(face->color, (engine::Color{1, 1, 1, on ? 1.0f : 0.7f}));
    }

    engine::Button* button = nullptr;
    HapticButton* toggle = nullptr;
    engine::Image* face = nullptr;
};

TEST_F(HapticButtonTest, PressTogglesStoresRedrawsAndSilencesTheGameplayTaps) {
    ExpectDrawn(true);
    ASSERT_TRUE(engine::UiTesting::Press(engine, "BtnHaptic"));
    EXPECT_FALSE(profile->isHapticEnabled);
    // The stored number has the opposite sense of the field: 1 means haptics are off. The default
    // of -1 tells a key never written from a stored 0.
    EXPECT_EQ(prefs.GetInt("isHapticEnabled", -1), 1);
    ExpectDrawn(false);
    EXPECT_EQ(Clicks(), 1);
    EXPECT_EQ(HapticCalls(), 0u);  // the press itself never vibrates

    UIFeedback::Instance()->PlayHapticLight();
    EXPECT_EQ(HapticCalls(), 0u);

    // No engine step runs before the next check, so the button has to be redrawn within this call.
    profile->TogglHapticStatus();  // switched back elsewhere
    ExpectDrawn(true);
}

class HapticsOffAtLaunchTest : public HapticButtonTest {
protected:
    // Stores 1, which the profile reads as off. SetUp calls this before it creates the
    // ProfileManager, so the value is there at its start.
    void Prepare() override { prefs.SetInt("isHapticEnabled", 1); }
};

TEST_F(HapticsOffAtLaunchTest, ToggleDrawnOffFromTheStart) {
    ExpectDrawn(false);
    UIFeedback::Instance()->PlayHapticLight();
    EXPECT_EQ(HapticCalls(), 0u);
}

}  // namespace
}  // namespace feedbacktest
