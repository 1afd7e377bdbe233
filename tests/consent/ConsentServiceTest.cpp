/*
 * Checks how the consent service turns the GDPR window's acceptance, the network state, the clock
 * and the platform's stored status and choice into one yes or no. The window and the network are
 * fakes that the test sets by hand, while the consent platform is the simulated one with short
 * delays. A request passes through the window first, then the network check, then the platform's
 * update and form, and ends in an event whose values the fixture collects. The last test covers
 * the adapter that shares one request among several callers, with a fake in place of the service.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "consent/ConsentService.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/UiTesting.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "platform/consentplatform/ConsentPlatform.h"
#include "platform/sdkcore/Journal.h"
#include "pod/custom/SelkCmpConsentManagement.h"

using Selk::ConsentService::CMPStatus;
using Selk::ConsentService::ConsentService;
using Selk::ConsentService::GDPRStatus;
using cmp::ConsentPlatform;
using cmp::ConsentStatus;

namespace {

// The GDPR window as the service sees it: accepted or not, and a confirmation the test gives.
class FakeGdpr : public Selk::ConsentService::IGDPRProvider {
public:
    bool accepted = false;
    int asked = 0;
    // Holds the callback of the latest HandleGdpr call. A second call before Confirm would replace
    // the first.
    std::function<void()> pending;
    bool HasUserConsent() const override { return accepted; }
    void HandleGdpr(std::function<void()> onConfirmed) override {
        ++asked;
        pending = std::move(onConfirmed);
    }
    // Plays the player's confirmation. HandleGdpr must have been called before, because calling an
    // empty std::function throws std::bad_function_call.
    void Confirm() {
        // Set before the callback runs, so that a service asking HasUserConsent from inside it
        // already sees the acceptance.
        accepted = true;
        // Moved out before the call, so that a callback which opens the window again can fill
        // pending without destroying the function that is still running.
        auto confirm = std::move(pending);
        confirm();
    }
};

// Keeps what the next check will find apart from what the last check found, so a test can prepare
// a check's result without changing the state that is read without one.
class FakeNetwork : public Selk::ConsentService::INetworkStatusProvider {
public:
    InternetConnectionStatus answer = InternetConnectionStatus::Connected;
    // Unknown until a check succeeds. ConnectionStatus reads this value, so tests that make no
    // request set it directly.
    InternetConnectionStatus last = InternetConnectionStatus::Unknown;
    bool fail = false;
    InternetConnectionStatus ConnectionStatus() const override { return last; }
    engine::Task<InternetConnectionStatus> CheckConnection() override {
        // The failure travels inside the returned task instead of being thrown by the call, and
        // last keeps its old value.
        if (fail) return engine::Task<InternetConnectionStatus>::FromException(std::make_exception_ptr(std::runtime_error("no route")));
        last = answer;
        return engine::Task<InternetConnectionStatus>::FromResult(answer);
    }
};

class ConsentServiceTest : public ::testing::Test {
protected:
    ConsentServiceTest() {
        engine::Prefs::SetStore(&prefs);
        engine::WallClock::SetFixed(kAfterEnableDate);
        ConsentPlatform::Reset();
        ConsentPlatform::SetInteractive(true);  // the test presses the forms' buttons
        // An update and a form take 0.2 seconds together with these delays, so the runs of 0.5
        // seconds in the tests leave room for both.
        cmp::Simulation quick;
        quick.updateDelay = 0.1;
        quick.formDelay = 0.1;
        ConsentPlatform::Configure(quick);
        // Each completed request adds one entry, so comparing the whole list also catches an event
        // that is raised twice or not at all.
        service.OnConsentRequestComplete.Add(this, [this](bool consent) { heard.push_back(consent); });
        // The platform's forms are pressed through the event dispatcher, as the game's scene has one.
        engine.CreateObject("EventSystem").AddComponent<engine::EventSystem>();
    }
    ~ConsentServiceTest() override {
        engine.Clear();
        ConsentPlatform::Reset();
        engine::WallClock::UseSystemClock();
        engine::Prefs::SetStore(nullptr);
    }
    // Writes the platform's own key, as if an earlier launch had left this status behind.
    void Status(ConsentStatus status) { prefs.SetInt(ConsentPlatform::kStatusKey, static_cast<int>(status)); }
    void Run(double seconds) { engine.RunFor(seconds); }

    // Counted in days from the clock's epoch: the platform's enable date lies between day 19000
    // and day 20000, so these two values stand on either side of it.
    static constexpr auto kAfterEnableDate = std::chrono::system_clock::time_point{std::chrono::hours(24 * 20000)};
    static constexpr auto kBeforeEnableDate = std::chrono::system_clock::time_point{std::chrono::hours(24 * 19000)};

    engine::MemoryPrefs prefs;
    engine::Engine engine;
    engine::LogCapture log;
    std::shared_ptr<FakeGdpr> gdpr = std::make_shared<FakeGdpr>();
    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    // Must stay below gdpr and network: members are built in the order they are declared, and the
    // service throws when either provider is null.
    ConsentService service{gdpr, network};
    std::vector<bool> heard;
};

// Reads the service's answer from prepared state alone. No request is made and no frame runs, so
// every value here is worked out when it is asked for.
TEST_F(ConsentServiceTest, TheCombinedAnswer) {
    struct Case {
        bool gdpr;
        bool enabled;  // the clock is past the enable date
        InternetConnectionStatus network;
        ConsentStatus platform;
        std::optional<bool> choice;  // what the player pressed in the platform's form
        bool consent;
        CMPStatus cmpStatus;
    };
    using N = InternetConnectionStatus;
    using S = ConsentStatus;
    // An Obtained status without a stored choice is a case of its own and counts as no consent,
    // just like a refusal.
    constexpr std::optional<bool> kNone, kConsented{true}, kDeclined{false};
    // The status follows the platform alone: Obtained gives Granted even after a refusal, and
    // Unknown is reported as Required. The consent also needs the window. With Required, it is
    // true when the network is NotConnected or the date has not come, but false when the network
    // is Unknown, because only a known lack of connection lifts the demand for a form.
    const Case cases[] = {
        {true, true, N::Connected, S::Obtained, kConsented, true, CMPStatus::Granted},
        {true, true, N::Connected, S::Obtained, kDeclined, false, CMPStatus::Granted},
        {true, true, N::Connected, S::Obtained, kNone, false, CMPStatus::Granted},
        // A refusal stays one offline and before the platform's date.
        {true, true, N::NotConnected, S::Obtained, kDeclined, false, CMPStatus::Granted},
        {true, false, N::Connected, S::Obtained, kDeclined, false, CMPStatus::Granted},
        {true, true, N::NotConnected, S::Obtained, kConsented, true, CMPStatus::Granted},
        {true, true, N::Connected, S::NotRequired, kNone, true, CMPStatus::NotRequired},
        {true, true, N::Connected, S::Required, kNone, false, CMPStatus::Required},
        {true, true, N::Connected, S::Unknown, kNone, false, CMPStatus::Required},
        {true, true, N::Unknown, S::Required, kNone, false, CMPStatus::Required},
        {true, true, N::NotConnected, S::Required, kNone, true, CMPStatus::Required},
        {true, false, N::Connected, S::Required, kNone, true, CMPStatus::Required},
        // Without the window's acceptance nothing counts.
        {false, true, N::Connected, S::Obtained, kConsented, false, CMPStatus::Granted},
        {false, true, N::Connected, S::NotRequired, kNone, false, CMPStatus::NotRequired},
        {false, false, N::NotConnected, S::NotRequired, kNone, false, CMPStatus::NotRequired},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.gdpr << c.enabled << static_cast<int>(c.network) << static_cast<int>(c.platform)
                                          << (c.choice ? (*c.choice ? " consented" : " declined") : " no choice"));
        gdpr->accepted = c.gdpr;
        engine::WallClock::SetFixed(c.enabled ? kAfterEnableDate : kBeforeEnableDate);
        // Sets last and not answer, because nothing here triggers a check that would copy one to
        // the other.
        network->last = c.network;
        Status(c.platform);
        if (c.choice)
            prefs.SetInt(ConsentPlatform::kChoiceKey, *c.choice ? 1 : 0);
        else
            prefs.DeleteKey(ConsentPlatform::kChoiceKey);
        EXPECT_EQ(service.HasUserConsent(), c.consent);
        EXPECT_EQ(service.CmpStatus(), c.cmpStatus);
        // A window that was not accepted reads as Unknown; a missing acceptance is not reported as
        // a refusal.
        EXPECT_EQ(service.GdprStatus(), c.gdpr ? GDPRStatus::Accepted : GDPRStatus::Unknown);
    }
}

// Each answer of the form, pressed as a player would, and what the service then says.
TEST_F(ConsentServiceTest, TheFormsAnswerIsTheOneTheServiceGives) {
    struct Case {
        const char* button;
        bool consent;
    };
    const Case cases[] = {{ConsentPlatform::kConsentButton, true}, {ConsentPlatform::kDeclineButton, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Drops the answer of the previous round, so that the second button also meets a device
        // that needs the form.
        ConsentPlatform::ForgetConsent();
        heard.clear();
        // With the window already accepted, the request goes straight on to the platform.
        gdpr->accepted = true;
        service.RequestConsent();
        Run(0.5);
        ASSERT_NE(ConsentPlatform::form(), nullptr);
        ASSERT_TRUE(engine::UiTesting::Press(engine, c.button));
        Run(0.2);
        // Exactly one event per request, carrying the button's meaning.
        EXPECT_EQ(heard, std::vector<bool>{c.consent});
        EXPECT_EQ(ConsentPlatform::consentChoice(), c.consent);

        // The next launch asks the platform again and keeps the answer, without a form.
        heard.clear();
        // The first request of this round already showed a form, so the count is taken here and
        // must stay the same.
        const int shown = ConsentPlatform::journal().Count("formShown");
        service.RequestConsent();
        Run(0.5);
        EXPECT_EQ(heard, std::vector<bool>{c.consent});
        EXPECT_EQ(ConsentPlatform::journal().Count("formShown"), shown);
    }
}

// Checks the order of the two questions on a new device: the platform is not asked until the
// window is confirmed, however much time passes.
TEST_F(ConsentServiceTest, TheWindowComesFirstAndThePlatformsFormAfterIt) {
    engine::Task<> request = service.RequestConsent();
    EXPECT_TRUE(request.IsCompleted()) << "completes at once, the flow goes on later";
    EXPECT_EQ(gdpr->asked, 1);
    Run(1);
    EXPECT_TRUE(heard.empty()) << "nothing until the window is confirmed";

    gdpr->Confirm();
    Run(0.5);
    ASSERT_NE(ConsentPlatform::form(), nullptr) << "a new device: the form is required";
    EXPECT_TRUE(heard.empty());
    // The under-age tag is false as long as nobody sets it.
    EXPECT_EQ(ConsentPlatform::journal().Calls("requestConsentInfoUpdate").at(0)["tagForUnderAgeOfConsent"], false);
    ASSERT_TRUE(engine::UiTesting::Press(engine, ConsentPlatform::kConsentButton));
    Run(0.2);
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_EQ(ConsentPlatform::consentStatus(), ConsentStatus::Obtained);
    EXPECT_EQ(ConsentPlatform::form(), nullptr);

    // The status is the platform's, kept for the next launch: no form then.
    heard.clear();
    service.RequestConsent();
    Run(0.5);
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_EQ(ConsentPlatform::journal().Count("formShown"), 1);
}

// Three requests in one test: no form required, form required but offline, and form required while
// online with an automatic refusal.
TEST_F(ConsentServiceTest, NoFormIsAskedForWhereNoneIsNeededOrWhenOffline) {
    gdpr->accepted = true;
    Status(ConsentStatus::NotRequired);
    service.RequestConsent();
    // No frame has run since the request, so the event was raised inside the call.
    EXPECT_EQ(heard, std::vector<bool>{true}) << "raised at once";

    heard.clear();
    Status(ConsentStatus::Required);
    // The request makes a fresh check, so the answer is changed here; last only follows once the
    // check has run.
    network->answer = InternetConnectionStatus::NotConnected;
    // Set while offline, where no update is sent. The later online request must still carry it, as
    // the journal check below shows.
    service.SetTagForUnderAgeOfConsent(true);
    service.RequestConsent();
    Run(0.5);
    EXPECT_EQ(heard, std::vector<bool>{true}) << "offline, the window's answer decides";
    EXPECT_EQ(ConsentPlatform::journal().Count("requestConsentInfoUpdate"), 0);

    network->answer = InternetConnectionStatus::Connected;
    heard.clear();
    // Works on a copy of the current settings, which keeps the fixture's short delays. Update,
    // form and automatic answer then take 0.1 + 0.1 + 0.2 = 0.4 seconds, well within the run of
    // one second.
    cmp::Simulation sim = ConsentPlatform::simulation();
    sim.autoAnswer = "decline";
    sim.autoAnswerDelay = 0.2;
    ConsentPlatform::Configure(sim);
    service.RequestConsent();
    Run(1);
    EXPECT_EQ(ConsentPlatform::journal().Calls("requestConsentInfoUpdate").at(0)["tagForUnderAgeOfConsent"], true);
    EXPECT_EQ(heard, std::vector<bool>{false}) << "a declined form is a refusal";
    EXPECT_EQ(ConsentPlatform::consentChoice(), false);
}

// A platform error must not leave the caller waiting: the event is still raised, its value comes
// from the stored status, and the error stays readable on the service.
TEST_F(ConsentServiceTest, PlatformErrorsAreKeptAndTheAnswerFollowsTheStatus) {
    gdpr->accepted = true;
    cmp::Simulation sim = ConsentPlatform::simulation();
    sim.updateError = cmp::FormError{2, "Consent information could not be updated."};
    ConsentPlatform::Configure(sim);
    service.RequestConsent();
    Run(0.5);
    EXPECT_EQ(heard, std::vector<bool>{false}) << "still Unknown: no consent";
    ASSERT_TRUE(service.RequestError());
    EXPECT_EQ(service.RequestError()->Code, 2);
    EXPECT_EQ(service.RequestError()->Message, "Consent information could not be updated.");
    EXPECT_TRUE(log.Contains("consent platform error 2: Consent information could not be updated."));

    // A form error replaces it; the form's absence leaves the status Required.
    sim.updateError.reset();
    sim.formError = cmp::FormError{5, "The form could not be loaded."};
    ConsentPlatform::Configure(sim);
    heard.clear();
    service.RequestConsent();
    Run(0.5);
    EXPECT_EQ(heard, std::vector<bool>{false});
    EXPECT_EQ(service.RequestError()->Code, 5);
    // The mark of a running request must also be cleared when the request ends in an error.
    EXPECT_FALSE(service.requestInProgress());
}

// Asking again is possible only where the platform has something to ask. The test goes through the
// refusal, the form with its close button, and the offline shortcut.
TEST_F(ConsentServiceTest, PrivacyOptions) {
    gdpr->accepted = true;
    Status(ConsentStatus::NotRequired);
    engine::Task<> refused = service.ReRequestCMP();
    ASSERT_TRUE(refused.IsFaulted());
    try {
        // Result throws the exception that the task holds, which gives access to its message.
        refused.Result();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "[ConsentService] CMP window not required.");
    }
    // A refused request raises no event; the caller learns of it through the task alone.
    EXPECT_TRUE(heard.empty());

    Status(ConsentStatus::Obtained);
    // Closing the form without a new choice must report this stored one, hence the true that is
    // heard below.
    prefs.SetInt(ConsentPlatform::kChoiceKey, 1);
    engine::Task<> shown = service.ReRequestCMP();
    Run(0.5);
    ASSERT_NE(ConsentPlatform::form(), nullptr);
    EXPECT_NE(engine.Find(ConsentPlatform::kCloseButton), nullptr);
    ASSERT_TRUE(engine::UiTesting::Press(engine, ConsentPlatform::kCloseButton));
    Run(0.2);
    EXPECT_TRUE(shown.IsCompleted());
    EXPECT_EQ(heard, std::vector<bool>{true});

    heard.clear();
    network->answer = InternetConnectionStatus::NotConnected;
    service.ReRequestCMP();
    EXPECT_EQ(heard, std::vector<bool>{true}) << "offline: the answer at once, no form";
}

// Before the enable date the window's confirmation is the whole answer: it is heard without
// running a frame, and the platform's journal stays empty.
TEST_F(ConsentServiceTest, ABeforeTheEnableDateClockLeavesTheWindowAlone) {
    engine::WallClock::SetFixed(kBeforeEnableDate);
    service.RequestConsent();
    gdpr->Confirm();
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_EQ(ConsentPlatform::journal().entries().size(), 0u);
}

TEST_F(ConsentServiceTest, ANetworkCheckFailureReachesTheCaller) {
    gdpr->accepted = true;
    network->fail = true;
    // The check fails at once, so the returned task is already faulted, with no frame run in
    // between.
    engine::Task<> request = service.RequestConsent();
    EXPECT_TRUE(request.IsFaulted());
    EXPECT_TRUE(heard.empty());
    // The provider's own exception type comes through, not a wrapper around it.
    EXPECT_THROW(request.Result(), std::runtime_error);

    EXPECT_THROW(ConsentService(nullptr, network), std::invalid_argument);
    try {
        ConsentService missing(gdpr, nullptr);
    } catch (const std::invalid_argument& e) {
        // The message must name the missing argument, since both providers are refused with the
        // same exception type.
        EXPECT_NE(std::string(e.what()).find("networkStatusProvider"), std::string::npos);
    }
}

// The adapter over the service: one request for all callers, the event's value passed on.
class FakeService : public Selk::ConsentService::IConsentService {
public:
    StaticEvent<bool> complete;
    int requests = 0;
    void SubscribeOnConsentRequestComplete(const void* owner, std::function<void(bool)> callback) override {
        complete.Add(owner, std::move(callback));
    }
    void UnsubscribeOnConsentRequestComplete(const void* owner) override { complete.Remove(owner); }
    GDPRStatus GdprStatus() const override { return GDPRStatus::Accepted; }
    CMPStatus CmpStatus() const override { return CMPStatus::Granted; }
    bool HasUserConsent() const override { return true; }
    void SetTagForUnderAgeOfConsent(bool) override {}
    // Completes without raising the event, as the real service's task also completes before its
    // answer is known. The test raises the event by hand.
    engine::Task<> RequestConsent() override {
        ++requests;
        return engine::Task<>::CompletedTask();
    }
    engine::Task<> ReRequestCMP() override { return engine::Task<>::CompletedTask(); }
    const std::optional<Selk::ConsentService::CMPRequestError>& RequestError() const override { return error; }
    // RequestError returns a reference to this member, so it has to live as long as the service.
    std::optional<Selk::ConsentService::CMPRequestError> error;
};

// The second call arrives while the first is still open: it joins the waiting callers and starts
// no request of its own. One event then answers both in the order they called.
TEST(SelkCmpConsentManagement, CallersShareOneRequestAndHearTheEventsValue) {
    auto service = std::make_shared<FakeService>();
    RookGamePod::Custom::SelkCmpConsentManagement adapter(service);
    EXPECT_EQ(adapter.GetHandler(), &adapter);
    std::vector<std::string> heard;
    adapter.HandleConsent([&](bool c) { heard.push_back(c ? "first true" : "first false"); });
    adapter.HandleConsent([&](bool c) { heard.push_back(c ? "second true" : "second false"); });
    EXPECT_EQ(service->requests, 1);
    EXPECT_EQ(service->complete.count(), 1u) << "subscribed once";
    // The event's value, though the service itself would say true.
    service->complete.Raise(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"first false", "second false"}));
    EXPECT_TRUE(service->complete.empty()) << "no longer subscribed";
    // Cleared together with the subscription; otherwise the next call would wait for a request
    // that nobody started.
    EXPECT_FALSE(adapter._handleInProcess);

    adapter.HandleConsent([&](bool c) { heard.push_back(c ? "again true" : "again false"); });
    // A call after the answer starts a request of its own instead of repeating the old value.
    EXPECT_EQ(service->requests, 2);
    service->complete.Raise(true);
    EXPECT_EQ(heard.back(), "again true");
}

}  // namespace
