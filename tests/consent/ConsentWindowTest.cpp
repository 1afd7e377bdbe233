/*
 * Plays the game scene through the asking, storing, passing on and changing of the player's
 * consent, by pressing its buttons as a player would. The fixtures differ in what is in place
 * before the scene starts: no answer yet, an earlier answer, the consent service's flow, or an
 * altered copy of the assets. An answer given in a window or form is then followed to the pod's
 * _hasConsent, the log's "consent answer" lines, the stored "cons" value and the journals of the
 * simulated services. In "cons", 1 is a consent, -1 a refusal, and a missing key means not
 * answered. Restart() stands for the next launch, so what holds after it came from storage.
 */
#include <filesystem>
#include <fstream>

#include "../scene/SceneFixture.h"
#include "consent/GDPRWindowController.h"
#include "consent/UserConsentManager.h"
#include "engine/Canvas.h"
#include "engine/Paths.h"
#include "engine/Text.h"
#include "platform/admediation/AdMediation.h"
#include "platform/gameanalytics/GameAnalytics.h"
#include "pod/RookGamePod.h"
#include "pod/custom/SelkGdprConsentManagement.h"
#include "scene/ConsentWindowBuilder.h"
#include "screens/UIExtentions.h"

namespace {

// A new installation: nothing answered yet, so the consent window comes up over home at start.
class FirstRun : public SceneFixture {
protected:
    // Set in the constructor because GoogleTest builds the fixture before it calls SetUp(), so the
    // flag is already there when the scene is prepared.
    FirstRun() { answeredConsentBefore = false; }

    GameObject* Window() const { return engine().Find(ConsentWindowBuilder::kWindowName); }
    RookGamePod::RookGamePod& Pod() const { return *scene.pod; }
    // Counts the pod's logged answers. An empty value leaves just the common prefix, which is how
    // the tests state that neither a yes nor a no has been logged.
    int ConsentAnswers(const char* value) const {
        return log.Count(engine::LogLevel::Info, std::string("consent answer: ") + value);
    }
};

// Follows one acceptance through two launches: while the window is up nothing is logged or stored,
// after the press each trace of the answer agrees, and the second launch finds the answer without
// asking.
TEST_F(FirstRun, TheWindowWaitsForAcceptanceAndTheNextRunAnswersAtOnce) {
    ASSERT_NE(Window(), nullptr);
    RunFor(2);
    EXPECT_EQ(ConsentAnswers(""), 0) << "the pod waits for the window";
    // HasKey tells "never answered" from a stored value, which GetInt with its default of 0 could
    // not do alone.
    EXPECT_FALSE(engine::Prefs::HasKey("cons"));
    // It covers the game: home's buttons cannot be reached until it is gone.
    const auto covered = WhyNotPressable("BtnPlay");
    ASSERT_TRUE(covered.has_value());
    EXPECT_NE(covered->find("covered"), std::string::npos) << *covered;

    ASSERT_TRUE(Press("AcceptButton")) << Press("AcceptButton").reason;
    Step(2);
    EXPECT_EQ(engine::Prefs::GetInt("cons", 0), 1);
    EXPECT_EQ(Window(), nullptr);
    EXPECT_TRUE(Pod()._hasConsent);
    EXPECT_EQ(ConsentAnswers("True"), 1);
    EXPECT_FALSE(WhyNotPressable("BtnPlay").has_value()) << *WhyNotPressable("BtnPlay");

    // Cleared so that the count below covers the second launch only; the first launch has already
    // logged one "True".
    log.Clear();
    Restart();
    EXPECT_EQ(Window(), nullptr);
    EXPECT_TRUE(Pod()._hasConsent);
    EXPECT_EQ(ConsentAnswers("True"), 1) << "answered on the first frame, without a window";
}

// A removed consent is kept as -1 and not as a missing key. That is what lets the next launch
// answer "False" at once: a missing key would count as unanswered and bring the window back.
TEST_F(FirstRun, AConsentRemovedIsAnAnswerTooAndTheNextRunAsksNothing) {
    ASSERT_TRUE(Press("AcceptButton"));
    Step(2);
    UserConsentManager::Instance().RemoveGDPRConsent();
    EXPECT_FALSE(UserConsentManager::Instance().HasUserConsent());
    log.Clear();
    Restart();
    EXPECT_EQ(engine::Prefs::GetInt("cons", 0), -1);
    EXPECT_EQ(Window(), nullptr);
    EXPECT_FALSE(UserConsentManager::Instance().HasUserConsent());
    EXPECT_FALSE(Pod()._hasConsent);
    EXPECT_EQ(ConsentAnswers("False"), 1);
}

TEST_F(FirstRun, RequestsBeforeTheAnswerShareOneWindowAndHearTheSameAnswerInOrder) {
    // This is the adapter the pod itself is waiting on, so the requests made here join one that is
    // already open. The cast gives access to HandleConsent and the _handleInProcess flag.
    auto* gdpr = dynamic_cast<RookGamePod::Custom::SelkGdprConsentManagement*>(Pod()._consentManagement.get());
    ASSERT_NE(gdpr, nullptr) << "the pod's adapter is the GDPR one";
    std::vector<std::string> heard;
    // The callbacks write to heard by reference, so they have to run before the test ends; the
    // press below brings that about. The prefixes "second" and "third" make the calling order
    // visible in the result.
    gdpr->HandleConsent([&](bool c) { heard.push_back(std::string("second ") + (c ? "true" : "false")); });
    gdpr->HandleConsent([&](bool c) { heard.push_back(std::string("third ") + (c ? "true" : "false")); });
    Step();
    // Three requests are pending by now, the pod's and the two above, yet there is one controller.
    EXPECT_EQ(engine().FindObjectsOfType<GDPRWindowController>().size(), 1u);
    ASSERT_TRUE(Press("AcceptButton"));
    Step(2);
    // Vector equality checks the values, the order and that each callback ran exactly once.
    EXPECT_EQ(heard, (std::vector<std::string>{"second true", "third true"}));
    EXPECT_EQ(ConsentAnswers("True"), 1) << "the pod, which asked first, heard it too";
    EXPECT_FALSE(gdpr->_handleInProcess);

    // A later request starts anew; in the same run the window is shown again, as nothing was stored when
    // the manager was made.
    gdpr->HandleConsent(nullptr);
    // The request needs no callback to bring up the window and mark itself as in process.
    Step();
    EXPECT_NE(Window(), nullptr);
    EXPECT_TRUE(gdpr->_handleInProcess);
}

// Opening a link or pressing back is not an answer. The last opened URL is compared with the
// settings and not with literals, so the links can change without touching this test.
TEST_F(FirstRun, TheLinksOpenInTheBrowserAndTheWindowStaysUntilAccepted) {
    const UserConsentSettings& settings = UserConsentManager::Instance().settings();
    ASSERT_TRUE(Press("TermsButton"));
    EXPECT_EQ(engine::Application::lastOpenedUrl(), settings.termsLink);
    ASSERT_TRUE(Press("PrivacyButton"));
    EXPECT_EQ(engine::Application::lastOpenedUrl(), settings.privacyLink);
    Back();
    Step(2);
    EXPECT_NE(Window(), nullptr) << "the back key is no way out";
    EXPECT_EQ(ConsentAnswers(""), 0);
}

// A player who answered in an earlier run comes back to the answer from the game's screens.
class FromTheSettings : public SceneFixture {
protected:
    GameObject* Window() const { return engine().Find(ConsentWindowBuilder::kWindowName); }
    // A missing button or a missing "Text" child gives an empty string, so the comparison in the
    // test fails with a readable message.
    std::string Label(const char* button) const {
        GameObject* found = engine().Find(button);
        GameObject* label = found ? found->Find("Text") : nullptr;
        return label ? label->GetComponent<engine::Text>()->text : "";
    }
    // Returns void because ASSERT_ macros leave the function with a plain return. Such a failure
    // ends this helper, not the test that called it.
    void OpenFromInfo() {
        ASSERT_TRUE(Press("BtnInfo"));
        RunFor(1);
        ASSERT_TRUE(Press("BtnManageData")) << Press("BtnManageData").reason;
        Step();
        ASSERT_NE(Window(), nullptr);
        RunFor(0.5);  // the press's own input block
    }
    // What each service was last told of the player's consent: ad network, GameAnalytics, Firebase, AppsFlyer.
    std::vector<std::string> Told() const {
        // Takes the latest call, since a service may be told more than once in a run. A service
        // that was never told gives "-", which matches neither kYes nor kNo, so silence cannot
        // pass for a refusal.
        auto last = [](const sdk::Journal& journal, const char* call, auto read) -> std::string {
            const std::vector<sdk::Journal::Entry> calls = journal.Calls(call);
            return calls.empty() ? "-" : read(calls.back());
        };
        // Builds a reader for a boolean field. The key is captured by value because the returned
        // lambda outlives this call's parameter.
        auto flag = [](const char* key) {
            return [key](const sdk::Journal::Entry& e) { return e[key].template get<bool>() ? std::string("yes") : "no"; };
        };
        // The order here is the order of kYes and kNo. Firebase records a word and not a boolean:
        // "granted" reads as yes and anything else as no.
        return {last(admediation::AdMediation::journal(), "SetHasUserConsent", flag("value")),
                last(gameanalytics::GameAnalytics::journal(), "set_user_consent", flag("consent")),
                last(firebase::FirebaseApp::journal(), "set_consent",
                     [](const sdk::Journal::Entry& e) { return e["ad_storage"] == "granted" ? std::string("yes") : "no"; }),
                last(appsflyer::AppsFlyer::journal(), "set_consent_data", flag("hasConsentForAdsPersonalization"))};
    }
    // Waits until the pod has its ad network. Tests call this before Told(), as the services hear
    // the consent during set-up; read too early, the entries could still be "-".
    void SetUpDone() { ASSERT_TRUE(RunUntil([&] { return scene.pod->adNetwork() != nullptr; }, 10)); }
    const std::vector<std::string> kYes{"yes", "yes", "yes", "yes"};
    const std::vector<std::string> kNo{"no", "no", "no", "no"};
};

// The same two buttons change meaning with the stored answer. With a consent, AcceptButton keeps
// it and WithdrawButton takes it back; with a refusal, AcceptButton gives the consent and
// WithdrawButton just closes.
TEST_F(FromTheSettings, AConsentIsWithdrawnAndGivenAgainAsEasilyAsItWasGiven) {
    SetUpDone();
    EXPECT_EQ(Told(), kYes) << "the set-up told every service";
    OpenFromInfo();
    EXPECT_EQ(Label("AcceptButton"), "Accept");
    EXPECT_EQ(Label("WithdrawButton"), "Withdraw consent");
    ASSERT_TRUE(Press("WithdrawButton")) << Press("WithdrawButton").reason;
    Step(2);
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(engine::Prefs::GetInt("cons", 0), -1);
    EXPECT_FALSE(scene.pod->_hasConsent);
    EXPECT_EQ(Told(), kNo) << "at once, without a new set-up";
    // Still the one set-up from the start of the run, so the services learned of the withdrawal
    // through an update and not through a second set-up.
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Setup(adsConsent"), 1);

    // The next launch keeps the refusal, and the window offers the consent again.
    Restart();
    SetUpDone();
    EXPECT_EQ(Window(), nullptr);
    EXPECT_FALSE(scene.pod->_hasConsent);
    EXPECT_EQ(Told(), kNo);
    OpenFromInfo();
    EXPECT_EQ(Label("AcceptButton"), "Give consent");
    EXPECT_EQ(Label("WithdrawButton"), "Close");
    ASSERT_TRUE(Press("AcceptButton"));
    Step(2);
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(engine::Prefs::GetInt("cons", 0), 1);
    EXPECT_TRUE(scene.pod->_hasConsent);
    EXPECT_EQ(Told(), kYes);

    Restart();
    SetUpDone();
    EXPECT_TRUE(scene.pod->_hasConsent);
    EXPECT_EQ(Told(), kYes);
}

TEST_F(FromTheSettings, KeepingTheAnswerChangesNothingAndTheBackKeyCloses) {
    struct Case {
        int stored;
        const char* button;  // nullptr: the back key
    };
    // The button in each case is the one that confirms what is stored: AcceptButton for 1,
    // WithdrawButton for -1. The back key must leave either answer alone.
    const Case cases[] = {{1, "AcceptButton"}, {1, nullptr}, {-1, "WithdrawButton"}, {-1, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.stored << " " << (c.button ? c.button : "back"));
        // Written before Restart() because the answer is picked up at launch. For -1 the pod then
        // starts with _hasConsent false, as -1 > 0 is false.
        engine::Prefs::SetInt("cons", c.stored);
        Restart();
        SetUpDone();
        // A snapshot taken after set-up, so one comparison serves both the consenting and the
        // refusing cases.
        const std::vector<std::string> told = Told();
        OpenFromInfo();
        if (c.button) {
            ASSERT_TRUE(Press(c.button));
        } else {
            Back();
        }
        Step(2);
        EXPECT_EQ(Window(), nullptr);
        EXPECT_EQ(engine::Prefs::GetInt("cons", 0), c.stored);
        EXPECT_EQ(scene.pod->_hasConsent, c.stored > 0);
        EXPECT_EQ(Told(), told);
        EXPECT_EQ(log.Count(engine::LogLevel::Info, "consent changed"), 0);
    }
}

TEST_F(FromTheSettings, TheWindowIsDrawnAboveTheBanner) {
    SetUpDone();
    // The banner's canvas must exist before its render order can be read, and it comes up some
    // time after set-up.
    ASSERT_TRUE(RunUntil([&] { return engine().Find("AdMediationBanner") != nullptr; }, 10)) << "the banner is up";
    OpenFromInfo();
    const int window = Window()->GetComponent<engine::Canvas>()->renderOrder();
    EXPECT_GT(window, engine().Find("AdMediationBanner")->GetComponent<engine::Canvas>()->renderOrder());
    // Full-screen ads and the ad network's own panels sit below it too, and the platform's forms above it.
    EXPECT_GT(window, 1100);
    // The arguments are swapped compared with the checks above: the full order is banner, then
    // this window, then the platform's forms on top.
    EXPECT_GT(cmp::ConsentPlatform::kSortingOrder, window);
}

TEST_F(FromTheSettings, TheConsentScreensPrivacyButtonOpensTheSameWindow) {
    UIExtentions::Activate(scene.consent.root, false);
    RunFor(0.5);
    ASSERT_TRUE(Press("BtnPrivacyPolicy")) << Press("BtnPrivacyPolicy").reason;
    Step();
    EXPECT_NE(Window(), nullptr);
    // Finding WithdrawButton as well ties this to the window that Manage Data opens, where the
    // same button is used.
    EXPECT_NE(engine().Find("WithdrawButton"), nullptr);
}

// The consent service's flow in the game: the window first, then the platform, which has no form to show
// on this device.
class ConsentServiceFlow : public FirstRun {
protected:
    // The flow is a static member of the pod's class, so it can be chosen without a pod. The
    // status is cast to int because Prefs stores it as one.
    void Prepare() override {
        RookGamePod::RookGamePod::consentFlow = RookGamePod::RookGamePod::ConsentFlow::ConsentService;
        engine::Prefs::SetInt(cmp::ConsentPlatform::kStatusKey, static_cast<int>(cmp::ConsentStatus::NotRequired));
    }
};

TEST_F(ConsentServiceFlow, TheWindowsAnswerGoesThroughTheServiceToThePod) {
    ASSERT_NE(Window(), nullptr);
    ASSERT_TRUE(Press("AcceptButton"));
    Step(3);
    EXPECT_TRUE(Pod()._hasConsent);
    EXPECT_EQ(ConsentAnswers("True"), 1);
    EXPECT_EQ(cmp::ConsentPlatform::journal().Count("requestConsentInfoUpdate"), 0) << "no form needed: not asked";
}

// The consent service's flow where the platform asks for its form: the player's choice there is the answer
// the pod and its services hear, it can be chosen anew from Info's Manage Data, and the next launch keeps it.
class PlatformForm : public FirstRun {
protected:
    // Both hooks lead to the same body, so the flow and the interactive forms are set alike
    // whichever of them the fixture runs.
    void Prepare() override { Relaunching(); }
    void Relaunching() override {
        RookGamePod::RookGamePod::consentFlow = RookGamePod::RookGamePod::ConsentFlow::ConsentService;
        cmp::ConsentPlatform::SetInteractive(true);  // the test answers the forms
    }
    bool FormUp() { return RunUntil([] { return cmp::ConsentPlatform::form() != nullptr; }, 3); }
    // Waits for the form before pressing, as it appears only after the simulated connection has
    // answered. The steps afterwards let the choice take effect before the caller checks it.
    void AnswerForm(const char* button) {
        ASSERT_TRUE(FormUp()) << "the simulated connection reaches the platform";
        ASSERT_TRUE(Press(button)) << Press(button).reason;
        Step(2);
    }
    // An empty optional means the network was never told. It compares unequal to both true and
    // false, so EXPECT_EQ(AdNetworkTold(), false) passes only when a refusal was really sent.
    std::optional<bool> AdNetworkTold() const {
        const auto calls = admediation::AdMediation::journal().Calls("SetHasUserConsent");
        if (calls.empty()) return std::nullopt;
        return calls.back()["value"].get<bool>();
    }
    std::optional<bool> AnalyticsTold() const {
        const auto calls = gameanalytics::GameAnalytics::journal().Calls("set_user_consent");
        if (calls.empty()) return std::nullopt;
        return calls.back()["consent"].get<bool>();
    }
    void SetUpDone() { ASSERT_TRUE(RunUntil([&] { return Pod().adNetwork() != nullptr; }, 10)); }
};

// The window is accepted and the platform's form declined, and the result is a refusal: in this
// flow the form has the last word.
TEST_F(PlatformForm, DoNotConsentIsARefusalAndManageDataChangesIt) {
    ASSERT_TRUE(Press("AcceptButton"));
    Step(2);
    AnswerForm(cmp::ConsentPlatform::kDeclineButton);
    SetUpDone();
    EXPECT_FALSE(Pod()._hasConsent);
    EXPECT_EQ(AdNetworkTold(), false);
    EXPECT_EQ(AnalyticsTold(), false);
    // A single "False" also shows that the window's acceptance was not passed to the pod as an
    // answer of its own.
    EXPECT_EQ(ConsentAnswers("False"), 1);

    // Info's Manage Data opens the platform's privacy options, where the player consents after all.
    ASSERT_TRUE(Press("BtnInfo"));
    RunFor(1);
    ASSERT_TRUE(Press("BtnManageData")) << Press("BtnManageData").reason;
    AnswerForm(cmp::ConsentPlatform::kConsentButton);
    EXPECT_EQ(cmp::ConsentPlatform::journal().Count("showPrivacyOptionsForm"), 1);
    // The pod learns of the new choice some frames after the form closes, so the test waits for it
    // before reading what the services were told.
    ASSERT_TRUE(RunUntil([&] { return Pod()._hasConsent; }, 1));
    EXPECT_EQ(AdNetworkTold(), true);
    EXPECT_EQ(AnalyticsTold(), true);

    // The next launch keeps it, without a form; and withdrawing it there holds too.
    Restart();
    SetUpDone();
    EXPECT_TRUE(Pod()._hasConsent);
    EXPECT_EQ(cmp::ConsentPlatform::journal().Count("formShown"), 0);
    ASSERT_TRUE(Press("BtnInfo"));
    RunFor(1);
    ASSERT_TRUE(Press("BtnManageData"));
    AnswerForm(cmp::ConsentPlatform::kDeclineButton);
    ASSERT_TRUE(RunUntil([&] { return !Pod()._hasConsent; }, 1));
    EXPECT_EQ(AdNetworkTold(), false);
    Restart();
    SetUpDone();
    EXPECT_FALSE(Pod()._hasConsent);
    EXPECT_EQ(AdNetworkTold(), false);
}

TEST_F(PlatformForm, WithoutAFormToShowManageDataOpensTheWindow) {
    engine::Prefs::SetInt("cons", 1);
    // With a stored consent and a status of NotRequired, the relaunch has neither a window nor a
    // form to show. Both values are set before Restart() so that the new launch starts from them.
    engine::Prefs::SetInt(cmp::ConsentPlatform::kStatusKey, static_cast<int>(cmp::ConsentStatus::NotRequired));
    Restart();
    SetUpDone();
    EXPECT_TRUE(Pod()._hasConsent);
    ASSERT_TRUE(Press("BtnInfo"));
    RunFor(1);
    ASSERT_TRUE(Press("BtnManageData"));
    ASSERT_TRUE(RunUntil([&] { return Window() != nullptr; }, 2)) << "the platform needs no form here";
    // Lets the input block that follows the press on BtnManageData run out, as in OpenFromInfo();
    // otherwise the next press could be refused.
    RunFor(0.5);
    ASSERT_TRUE(Press("WithdrawButton")) << Press("WithdrawButton").reason;
    Step(2);
    EXPECT_FALSE(Pod()._hasConsent);
    EXPECT_EQ(AdNetworkTold(), false);
}

// The consent settings are missing from the build: the error is named, the game plays, and the pod never
// gets an answer to set up with.
class WithoutConsentSettings : public SceneFixture {
protected:
    // Works on a copy so that the shipped assets stay whole. The process id in the name keeps test
    // processes running side by side apart, and a leftover directory of that name is removed
    // first. The copy must be in use before SceneFixture::SetUp(), which starts the scene from it.
    void SetUp() override {
        const std::filesystem::path shipped = engine::AssetsDirectory();
        assets = std::filesystem::temp_directory_path() / ("gyrelance-no-consent-" + std::to_string(::getpid()));
        std::filesystem::remove_all(assets);
        std::filesystem::copy(shipped, assets, std::filesystem::copy_options::recursive);
        std::filesystem::remove(assets / "Resources" / "UserConsentSettings.json");
        engine::SetAssetsDirectory(assets);
        SceneFixture::SetUp();
    }
    // The expected error is counted and then cleared, so the base class's TearDown() meets a log
    // without it. The engine is pointed away from the copy before the copy is deleted.
    void TearDown() override {
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "Can't find User Consent Settings under Resources folder!"), 1)
            << log.Dump();
        log.Clear();
        SceneFixture::TearDown();
        engine::SetAssetsDirectory({});
        std::filesystem::remove_all(assets);
    }
    std::filesystem::path assets;
};

TEST_F(WithoutConsentSettings, TheGameStillStartsAndPlays) {
    ASSERT_TRUE(Press("BtnPlay")) << Press("BtnPlay").reason;
    // The level button is polled because it cannot be pressed at once after BtnPlay.
    ASSERT_TRUE(RunUntil([&] { return !WhyNotPressable("Level-1"); }, 2)) << *WhyNotPressable("Level-1");
    ASSERT_TRUE(Press("Level-1"));
    EXPECT_TRUE(RunUntil([&] { return scene.playField.gamePlay->isGamePlay; }, 2));
    EXPECT_FALSE(scene.pod->_hasConsent);
    // Neither yes nor no was logged: _hasConsent is false because no answer came, not because of a
    // refusal.
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "consent answer"), 0);
}

// The texts resource is damaged: the window still reads, in the built-in English, and says why in the log.
class WithDamagedTexts : public FirstRun {
protected:
    void SetUp() override {
        assets = std::filesystem::temp_directory_path() / ("gyrelance-bad-texts-" + std::to_string(::getpid()));
        std::filesystem::remove_all(assets);
        std::filesystem::copy(engine::AssetsDirectory(), assets, std::filesystem::copy_options::recursive);
        // Leaves JSON that breaks off inside its first object, so it cannot be parsed. The stream
        // is a temporary, closed and flushed at the end of this statement, before the engine is
        // pointed at the copy.
        std::ofstream(assets / "Resources" / "UserConsentLocalization.json", std::ios::trunc) << "{\"localizations\": [{";
        engine::SetAssetsDirectory(assets);
        FirstRun::SetUp();
    }
    // Both parts of the report are required, the fallback and the name of the resource, once each.
    // They are cleared before the base TearDown() for the same reason as in
    // WithoutConsentSettings.
    void TearDown() override {
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "showing the built-in English texts"), 1) << log.Dump();
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "resource 'UserConsentLocalization'"), 1) << log.Dump();
        log.Clear();
        FirstRun::TearDown();
        engine::SetAssetsDirectory({});
        std::filesystem::remove_all(assets);
    }
    // The placeholder "(none)" makes a missing object show up in the failure message as different
    // from an empty text.
    std::string TextOf(const char* name) const {
        GameObject* found = engine().Find(name);
        return found ? found->GetComponent<engine::Text>()->text : "(none)";
    }
    std::filesystem::path assets;
};

TEST_F(WithDamagedTexts, TheWindowShowsTheBuiltInEnglish) {
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(TextOf("HeaderText"), "Before you play");
    EXPECT_NE(TextOf("DescriptionText").find("Brenvik Games"), std::string::npos) << TextOf("DescriptionText");
    for (const char* button : {"AcceptButton", "TermsButton", "PrivacyButton"}) {
        GameObject* label = engine().Find(button)->Find("Text");
        EXPECT_FALSE(label->GetComponent<engine::Text>()->text.empty()) << button;
    }
    // Damaged texts must not get in the way of answering: the press still has to reach the pod as
    // a consent.
    ASSERT_TRUE(Press("AcceptButton"));
    Step(2);
    EXPECT_TRUE(Pod()._hasConsent);
}

}  // namespace
