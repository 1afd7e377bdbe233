/*
 * Calls the consent platform as an app would, presses its form's buttons as a player would, and
 * checks the callbacks, the stored status and the journal that result. The platform is reached
 * through static calls, so the fixture gives each test its own data directory, prefs store and
 * scene and takes them back afterwards. Most tests follow one path: make a call, run the engine
 * for some simulated time, then look at the answer, because answers arrive on later frames. The
 * settings parser is tested apart, without an engine.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Json.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "engine/UiTesting.h"
#include "engine/GameObject.h"
#include "engine/Text.h"
#include "platform/android/AndroidBridge.h"
#include "platform/consentplatform/ConsentPlatform.h"
#include "platform/consentplatform/FormTexts.h"
#include "platform/sdkcore/Journal.h"
#include "tests/engine_io/TempDir.h"

using cmp::ConsentPlatform;
using cmp::ConsentStatus;

namespace {

class ConsentPlatformTest : public ::testing::Test {
protected:
    ConsentPlatformTest() {
        // A journal file of its own: the tests of this program run side by side, each in its own process.
        engine::SetDataDirectory(dataDir.path());
        // The platform keeps its status and choice in whatever store is set here, so a test can
        // prepare a status by writing to prefs directly.
        engine::Prefs::SetStore(&prefs);
        ConsentPlatform::Reset();
        ConsentPlatform::SetInteractive(true);  // the test presses the forms' buttons
        engine.CreateObject("EventSystem").AddComponent<engine::EventSystem>();
    }
    // The body runs before the members are destroyed, so the global store pointer is taken back
    // while prefs still exists. The scene goes first, together with a form that a failed test may
    // have left open.
    ~ConsentPlatformTest() override {
        engine.Clear();
        ConsentPlatform::Reset();
        engine::Prefs::SetStore(nullptr);
        engine::SetDataDirectory({});
    }
    TempDir dataDir;
    engine::MemoryPrefs prefs;
    engine::Engine engine;
};

// Follows one consent from the first update to a simulated restart. The heard list collects the
// answers of all three callbacks in order, so its last entry tells which call was answered most
// recently.
TEST_F(ConsentPlatformTest, AnswersComeOnALaterFrameAndTheStatusIsKept) {
    std::vector<std::string> heard;
    ConsentPlatform::RequestConsentInfoUpdate({true}, [&](std::optional<cmp::FormError> e) { heard.push_back(e ? "error" : "updated"); });
    EXPECT_TRUE(heard.empty()) << "never inside the call";
    engine.RunFor(1);
    EXPECT_EQ(heard, std::vector<std::string>{"updated"});
    EXPECT_EQ(ConsentPlatform::consentStatus(), ConsentStatus::Required);

    ConsentPlatform::LoadAndShowConsentFormIfRequired([&](std::optional<cmp::FormError> e) { heard.push_back(e ? "error" : "closed"); });
    engine.RunFor(1);
    ASSERT_NE(ConsentPlatform::form(), nullptr);
    EXPECT_EQ(ConsentPlatform::form()->name(), ConsentPlatform::kFormName);
    // A second form while one is open is turned away with an error.
    ConsentPlatform::ShowPrivacyOptionsForm([&](std::optional<cmp::FormError> e) { heard.push_back(e ? "refused" : "?"); });
    engine.RunFor(1);
    // The first caller has still heard nothing: its callback waits for the open form to close, so
    // the refusal is the last entry.
    EXPECT_EQ(heard.back(), "refused");
    ASSERT_TRUE(engine::UiTesting::Press(engine, ConsentPlatform::kConsentButton));
    EXPECT_EQ(heard.back(), "refused") << "the dismissal comes a frame later";
    // One frame is enough to deliver the dismissal. Until then the first caller's callback has not
    // run, although the button was already pressed.
    engine.Step();
    EXPECT_EQ(heard.back(), "closed");
    EXPECT_EQ(ConsentPlatform::consentStatus(), ConsentStatus::Obtained);
    EXPECT_EQ(ConsentPlatform::consentChoice(), true);

    // The stored status outlives the stand-in's state; an update keeps an obtained answer.
    ConsentPlatform::Reset();
    // The empty callback shows that a caller may ask for an update without listening for its end.
    ConsentPlatform::RequestConsentInfoUpdate({}, nullptr);
    engine.RunFor(1);
    EXPECT_EQ(ConsentPlatform::consentStatus(), ConsentStatus::Obtained);
    ConsentPlatform::ForgetConsent();
    EXPECT_EQ(ConsentPlatform::consentStatus(), ConsentStatus::Unknown);
}

TEST_F(ConsentPlatformTest, EveryCallIsAJsonLineInTheJournal) {
    // Both calls are made before a frame runs, and the journal must still list them in this order,
    // ahead of the form's own two entries.
    ConsentPlatform::RequestConsentInfoUpdate({true}, nullptr);
    ConsentPlatform::ShowPrivacyOptionsForm(nullptr);
    engine.RunFor(1);
    ASSERT_TRUE(engine::UiTesting::Press(engine, ConsentPlatform::kDeclineButton));
    // The file keeps what earlier runs wrote: this test's calls are its last lines.
    std::ifstream in(ConsentPlatform::journal().file());
    std::vector<std::string> calls;
    for (std::string line; std::getline(in, line);) {
        const auto entry = engine::Json::Parse(line);
        ASSERT_TRUE(entry) << line;
        calls.push_back((*entry)["call"].get<std::string>());
    }
    // This guards the next line: with fewer than four entries, end() - 4 would point before the
    // beginning.
    ASSERT_GE(calls.size(), 4u);
    // Keeps the last four entries. With six lines in the file, the first two are erased.
    calls.erase(calls.begin(), calls.end() - 4);
    EXPECT_EQ(calls, (std::vector<std::string>{"requestConsentInfoUpdate", "showPrivacyOptionsForm", "formShown", "formDismissed"}));
    EXPECT_EQ(ConsentPlatform::journal().Calls("formDismissed").at(0)["choice"], "decline");
}

// With interactive mode off and no button pressed, the form must close through its own timer and
// leave a consent behind.
TEST_F(ConsentPlatformTest, WithoutAPersonTheFormAnswersByItself) {
    ConsentPlatform::SetInteractive(false);
    ConsentPlatform::RequestConsentInfoUpdate({}, nullptr);
    engine.RunFor(0.5);
    bool closed = false;
    // The flag turns true only when the callback comes without an error, so a refused form would
    // not pass for a closed one.
    ConsentPlatform::LoadAndShowConsentFormIfRequired([&](std::optional<cmp::FormError> e) { closed = !e; });
    engine.RunFor(0.5);
    ASSERT_NE(ConsentPlatform::form(), nullptr);
    // Waits the configured delay and a tenth of a second more, so that the check does not hang on
    // the exact frame of the answer.
    engine.RunFor(ConsentPlatform::simulation().autoAnswerDelay + 0.1);
    EXPECT_TRUE(closed);
    EXPECT_EQ(ConsentPlatform::form(), nullptr);
    EXPECT_EQ(ConsentPlatform::consentChoice(), true);
}

// A valid text fills the simulation field by field; a bad one gives an empty result and a reason
// that names the offending key.
TEST(ConsentPlatformSimulation, SettingsFilesAreReadOrRefusedWithTheirReason) {
    const auto read = cmp::Simulation::Parse(
        R"({"required": false, "updateError": {"code": 7, "message": "offline"}, "autoAnswer": "consent", "formDelay": 0})");
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->required);
    EXPECT_EQ(read->updateError->code, 7);
    EXPECT_EQ(read->updateError->message, "offline");
    EXPECT_EQ(read->autoAnswer, "consent");
    EXPECT_EQ(read->formDelay, 0);

    struct Case {
        const char* json;
        const char* reason;
    };
    // Each text breaks one rule: the wrong top-level type, a number for a flag, an error object
    // without its code, a negative delay, an unknown answer, and broken JSON.
    const Case cases[] = {{"[]", "JSON object"},
                          {R"({"required": 1})", "\"required\" must be true or false"},
                          {R"({"formError": {"message": "x"}})", "\"formError\" must be"},
                          {R"({"updateDelay": -1})", "\"updateDelay\" must be a number of seconds"},
                          {R"({"autoAnswer": "maybe"})", "\"autoAnswer\" must be"},
                          {"{", "not valid JSON"}};
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(cmp::Simulation::Parse(c.json, &error)) << c.json;
        // Only a part of the message is compared, so its remaining wording may change without
        // breaking the test.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// The forms speak the device's language where the platform has it, English otherwise.
TEST_F(ConsentPlatformTest, TheFormsSpeakTheDevicesLanguage) {
    struct Case {
        const char* locale;
        const char* title;
        const char* decline;
    };
    // The tags come in several spellings: with an encoding suffix, with a hyphen, and with Hebrew
    // under both its codes, he and iw. Dutch and the empty tag have no texts of their own and fall
    // back to English.
    const Case cases[] = {{"de_DE.UTF-8", "Deine Daten, deine Wahl", "Nicht einwilligen"},
                          {"pt-BR", "Seus dados, sua escolha", "Não consentir"},
                          {"he-IL", "הנתונים שלך, הבחירה שלך", "אי הסכמה"},
                          {"iw", "הנתונים שלך, הבחירה שלך", "אי הסכמה"},
                          {"ja-JP", "あなたのデータ、あなたの選択", "同意しない"},
                          {"nl-NL", "Your data, your choice", "Do not consent"},
                          {"", "Your data, your choice", "Do not consent"}};
    // A path that leads nowhere gives "(none)", so a renamed object shows up as a failed
    // comparison instead of a null access.
    auto text = [&](const char* path) {
        engine::GameObject* found = ConsentPlatform::form()->Find(path);
        return found ? found->GetComponent<engine::Text>()->text : std::string("(none)");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        android::Platform::SetLocaleTag(c.locale);
        // The answer of the previous round is overwritten, since a form is shown only while the
        // status asks for one.
        prefs.SetInt(ConsentPlatform::kStatusKey, static_cast<int>(ConsentStatus::Required));
        ConsentPlatform::LoadAndShowConsentFormIfRequired(nullptr);
        engine.RunFor(1);
        ASSERT_NE(ConsentPlatform::form(), nullptr);
        EXPECT_EQ(text("Panel/Title"), c.title);
        EXPECT_EQ(text((std::string("Panel/") + ConsentPlatform::kDeclineButton + "/Text").c_str()), c.decline);
        ASSERT_TRUE(engine::UiTesting::Press(engine, ConsentPlatform::kDeclineButton));
        // The dismissal comes a frame after the press. Without this run the next round would ask
        // for a form while the old one is still open and be refused.
        engine.RunFor(0.1);
    }
    // Every language the platform ships has all of its texts.
    for (const cmp::FormTexts* t = cmp::FormTexts::begin(); t != cmp::FormTexts::end(); ++t)
        for (std::string_view field : {t->consentTitle, t->consentMessage, t->privacyTitle, t->privacyMessage, t->consent,
                                       t->decline, t->close})
            EXPECT_FALSE(field.empty()) << t->language;
    // The locale belongs to the process and the fixture's destructor does not touch it, so the
    // test puts it back itself.
    android::Platform::Reset();
}

}  // namespace
