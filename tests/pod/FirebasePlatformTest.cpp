/*
 * Drives the Firebase start, the remote-config fetch and the Facebook start against simulated SDKs
 * that note their calls in a journal. A test sets the answer with Simulate, starts the operation,
 * steps frames until it ends, and then checks the result, the log or the journal. Results come
 * through coroutines, callbacks or waits, so little can be checked before frames have run. The SDK
 * state, the journals and FacebookHandler's wait are static and outlive the objects a test makes,
 * so tests that play a new start reset them by hand.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "platform/facebook/FacebookSdk.h"
#include "platform/firebase/FirebaseApp.h"
#include "platform/firebase/FirebaseRemoteConfig.h"
#include "pod/AnalyticsFirebase.h"
#include "pod/FirebasePlatform.h"
#include "pod/RemoteConfigFirebase.h"
#include "pod/custom/FacebookHandler.h"
#include "tests/pod/StandInFixture.h"

using namespace RookGamePod;
using nlohmann::json;

namespace {

// Has no behaviour of its own; Init takes a component, and this is the least that can be passed.
struct Host : engine::Component {};

// The host belongs to the engine and the journal to FirebaseApp; the fixture keeps only references
// to both.
class FirebasePlatformTest : public podtest::StandInFixture {
  protected:
    Host& host = engine.CreateObject("RookGamePod").AddComponent<Host>();
    sdk::Journal& journal = firebase::FirebaseApp::journal();

    // Runs one fetch to its callback; the reader's values are read inside it, as the game does.
    struct Answer {
        // Set on failure too, which tells a fetch that failed from one that has not answered yet.
        bool called = false;
        bool withReader = false;
        // Stays empty when no reader came, because 0 is a real value that a remote side can send.
        std::optional<std::int32_t> delay;
    };
    // The checks use EXPECT because gtest's ASSERT macros return without a value and do not
    // compile in a function that returns one.
    Answer FetchOnce(RemoteConfigFirebase& config) {
        Answer answer;
        config.Fetch([&answer](IConfigReader* reader) {
            answer.called = true;
            answer.withReader = reader != nullptr;
            if (reader)
                answer.delay = reader->GetInt("int_ad_delay");
        });
        EXPECT_FALSE(answer.called) << "the callback came inside the call";
        EXPECT_TRUE(StepUntil([&] { return answer.called; }));
        return answer;
    }

    // Finds the first entry with that call name, so comparing two positions gives the order of
    // first occurrences; -1 means the call was not recorded.
    int IndexOf(const char* call) const {
        for (std::size_t i = 0; i < journal.entries().size(); ++i)
            if (journal.entries()[i]["call"] == call)
                return static_cast<int>(i);
        return -1;
    }
};

TEST_F(FirebasePlatformTest, InitSetsOrClearsTheDebugKeysAndRunsTheCheckOnce) {
    engine::LogCapture log;
    auto platform = std::make_shared<FirebasePlatform>();
    engine::Coroutine running = platform->Init(&host, true);
    // Both keys are there before the test has stepped a frame and while the routine still runs, so
    // they do not depend on the outcome of the dependency check.
    EXPECT_EQ(engine::Prefs::GetString("/google/firebase/debug_mode"), "true");
    EXPECT_EQ(engine::Prefs::GetString("/google/measurement/debug_mode"), "true");
    EXPECT_TRUE(running.running());
    EXPECT_TRUE(log.Contains("Firebase init started"));
    ASSERT_TRUE(StepUntil([&] { return !running.running(); }));
    EXPECT_TRUE(platform->_inited);
    EXPECT_TRUE(platform->_initComplete);

    // Once finished: the debug keys follow the flag again, and nothing more is checked.
    EXPECT_FALSE(platform->Init(&host, false));
    // A false flag removes the keys instead of storing "false", hence HasKey and not a comparison
    // of values. The Init above returned an empty coroutine because the first one had completed.
    EXPECT_FALSE(engine::Prefs::HasKey("/google/firebase/debug_mode"));
    EXPECT_FALSE(engine::Prefs::HasKey("/google/measurement/debug_mode"));
    EXPECT_EQ(journal.Count("check_dependencies"), 1);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(FirebasePlatformTest, MissingDependenciesAreLoggedAndTheServicesAreStillMade) {
    firebase::FirebaseApp::Simulate({{"dependency_status", "UnavailableUpdateRequired"}});
    engine::LogCapture log;
    auto platform = std::make_shared<FirebasePlatform>();
    engine::Coroutine running = platform->Init(&host, false);
    ASSERT_TRUE(StepUntil([&] { return !running.running(); }));
    // The two flags part here: _initComplete says that the check has ended, _inited that it ended
    // well.
    EXPECT_FALSE(platform->_inited);
    EXPECT_TRUE(platform->_initComplete);
    EXPECT_EQ(log.Count(engine::LogLevel::Error,
                        "Could not resolve all Firebase dependencies: UnavailableUpdateRequired"),
              1);
    // The casts make sure that the concrete Firebase services come back although _inited is false;
    // a null or another implementation would fail here.
    EXPECT_NE(std::dynamic_pointer_cast<AnalyticsFirebase>(platform->InitAnalytics()), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<RemoteConfigFirebase>(platform->InitRemoteConfig()), nullptr);
    EXPECT_TRUE(log.Contains("Firebase Analytics Started"));
    EXPECT_TRUE(log.Contains("Firebase Remote Config Started"));
}

TEST_F(FirebasePlatformTest, APlatformLetGoOfDuringTheCheckIsNotTouchedByItsAnswer) {
    auto platform = std::make_shared<FirebasePlatform>();
    platform->Init(&host, false);
    // A weak pointer shows when the object is gone without keeping it alive. The coroutine
    // returned by Init was dropped above, and that does not stop the routine.
    std::weak_ptr<FirebasePlatform> weak = platform;
    platform.reset();
    engine.StepFrames(30);  // the routine held it to the end; then it goes
    EXPECT_TRUE(weak.expired());
}

TEST_F(FirebasePlatformTest, FetchWaitsForTheDefaultsThenActivatesAndReadsThem) {
    firebase::FirebaseApp::Simulate({{"remote_values", {{"int_ad_delay", 0}}}});
    auto config = std::make_shared<RemoteConfigFirebase>();
    config->SetDefaults({{"int_ad_delay", 10}, {"app_open_ad_delay", 60}});
    const Answer answer = FetchOnce(*config);
    EXPECT_TRUE(answer.withReader);
    // The remote 0 wins over the default 10, so a fetched zero counts as a value and not as a
    // missing one.
    EXPECT_EQ(answer.delay, 0);
    EXPECT_EQ(config->GetInt("app_open_ad_delay"), 60);  // a default the remote side did not override
    // The values alone would not show the order, so the journal does: the defaults are in place
    // before the fetch starts, and activation follows the fetched answer.
    EXPECT_LT(IndexOf("defaults_set"), IndexOf("fetch"));
    EXPECT_LT(IndexOf("fetched"), IndexOf("activate"));
    // The keys join defaults and remote values in alphabetical order, and int_ad_delay, which is
    // in both, is listed once.
    EXPECT_EQ(config->keys(), (std::vector<std::string>{"app_open_ad_delay", "int_ad_delay"}));
}

TEST_F(FirebasePlatformTest, ASecondFetchWithinTheHourUsesTheCacheAndAfterItAsksAgain) {
    firebase::FirebaseApp::Simulate({{"remote_values", {{"int_ad_delay", 15}}}});
    auto config = std::make_shared<RemoteConfigFirebase>();
    EXPECT_EQ(FetchOnce(*config).delay, 15);
    firebase::FirebaseApp::Simulate({{"remote_values", {{"int_ad_delay", 30}}}});
    // One second short of the hour: the fetch still answers 15 although the remote side now holds
    // 30.
    firebase::FirebaseRemoteConfig::AdvanceClockForTesting(3599);
    const Answer cached = FetchOnce(*config);
    EXPECT_TRUE(cached.withReader);
    EXPECT_EQ(cached.delay, 15);
    auto fetches = journal.Calls("fetch");
    ASSERT_EQ(fetches.size(), 2u);
    // A fetch answered from the cache is noted in the journal as well, marked as made without the
    // network.
    EXPECT_EQ(fetches[1]["network"], false);
    // The age is now 3601 seconds, counted from the first fetch. Had the cached fetch restarted
    // the hour, only 2 seconds would have passed and the answer would still be 15.
    firebase::FirebaseRemoteConfig::AdvanceClockForTesting(2);
    EXPECT_EQ(FetchOnce(*config).delay, 30);
    EXPECT_EQ(journal.Calls("fetch").back()["network"], true);
}

// The device keeps what was fetched: the next start reads the values that were active before any fetch, and
// the hour of the fetch cache runs on across launches. A kept file that cannot be read is said and left out.
TEST_F(FirebasePlatformTest, TheActiveValuesAndTheTimeOfTheFetchAreKeptForTheNextStart) {
    // The clock is pinned so that time moves only by the steps given to Advance. It is static, so
    // the end of the test hands it back to the system clock.
    engine::WallClock::SetFixed(engine::WallClock::TimePoint{} + std::chrono::hours(500000));
    firebase::FirebaseApp::Simulate({{"remote_values", {{"int_ad_delay", 15}}}});
    EXPECT_EQ(FetchOnce(*std::make_shared<RemoteConfigFirebase>()).delay, 15);

    // Plays a new launch: time passes, the SDK state is reset while the kept file stays, and the
    // remote side offers 30. From here on a 15 can only come from what was kept.
    const auto nextStart = [&](std::chrono::seconds later) {
        engine::WallClock::Advance(later);
        firebase::FirebaseApp::Reset();
        firebase::FirebaseApp::Simulate({{"remote_values", {{"int_ad_delay", 30}}}});
    };
    nextStart(std::chrono::minutes(59));
    auto config = std::make_shared<RemoteConfigFirebase>();
    config->SetDefaults({{"int_ad_delay", 10}});
    // The condition is never true, so this simply steps to the limit of 5 and lets the defaults
    // settle without any fetch. The kept 15 must then win over the default 10.
    StepUntil([] { return false; }, 5);
    EXPECT_EQ(config->GetInt("int_ad_delay"), 15) << "active from the start, before any fetch";
    EXPECT_EQ(FetchOnce(*config).delay, 15) << "within the hour of the last run's fetch";
    EXPECT_EQ(journal.Calls("fetch").back()["network"], false);

    // 59 and 2 minutes make 61 since the first launch fetched. The cached fetch in between did not
    // renew the kept time, so this one goes to the network.
    nextStart(std::chrono::minutes(2));
    EXPECT_EQ(FetchOnce(*std::make_shared<RemoteConfigFirebase>()).delay, 30);
    EXPECT_EQ(journal.Calls("fetch").back()["network"], true);

    // Three kinds of damage: text that breaks off, valid JSON that is not an object, and an object
    // whose fetchTime has the wrong type.
    for (const char* damaged : {"{\"active\": ", "[1]", "{\"fetchTime\": \"soon\", \"fetched\": {}}"}) {
        SCOPED_TRACE(damaged);
        // Written before the reset, so that the start that follows is the one to read it.
        TempDir::Write(firebase::FirebaseRemoteConfig::KeptFile(), damaged);
        engine::LogCapture log;
        nextStart(std::chrono::seconds(1));
        // StaticValue means that neither a remote value nor a default was found, so nothing was
        // taken from the damaged file.
        EXPECT_EQ(firebase::FirebaseRemoteConfig::GetValue("int_ad_delay").source(), firebase::ValueSource::StaticValue);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "remote-config.json"), 1) << log.Dump();
        EXPECT_EQ(FetchOnce(*std::make_shared<RemoteConfigFirebase>()).delay, 30) << "a fetch keeps its values afresh";
    }
    engine::WallClock::UseSystemClock();
}

TEST_F(FirebasePlatformTest, GetIntKeepsTheLowThirtyTwoBits) {
    const json values = {{"big", 4294967306LL}, {"minus", -1},  {"text", "42"}, {"junk", "4x"},
                         {"fraction", 7.9},     {"flag", true}, {"huge", 1e30}};
    firebase::FirebaseApp::Simulate({{"remote_values", values}});
    auto config = std::make_shared<RemoteConfigFirebase>();
    ASSERT_TRUE(FetchOnce(*config).withReader);
    struct Case {
        const char* key;
        std::int32_t expected;
    };
    // 4294967306 is 2^32 + 10, so its low 32 bits are 10. The text "42" is read as a number, but
    // "4x" gives 0 and not 4. 7.9 loses its fraction. 1e30 lies beyond 64 bits and gives -1, which
    // is also what the low 32 bits of the int64 maximum amount to. A missing key gives 0.
    for (const Case& c : {Case{"big", 10}, Case{"minus", -1}, Case{"text", 42}, Case{"junk", 0}, Case{"fraction", 7},
                          Case{"flag", 1}, Case{"huge", -1}, Case{"missing", 0}}) {
        EXPECT_EQ(config->GetInt(c.key), c.expected) << c.key;
    }
}

TEST_F(FirebasePlatformTest, FailedPendingAndOfflineFetchesCallBackWithoutAReader) {
    auto config = std::make_shared<RemoteConfigFirebase>();
    config->SetDefaults({{"int_ad_delay", 10}});
    // A fetch that ends while still pending counts as failed: the callback comes, but with a null
    // reader.
    for (const char* outcome : {"failure", "pending"}) {
        SCOPED_TRACE(outcome);
        firebase::FirebaseApp::Simulate({{"fetch", outcome}});
        EXPECT_FALSE(FetchOnce(*config).withReader);
    }
    // The null takes back the pending outcome set above, so the next failure is due to
    // reachability alone.
    firebase::FirebaseApp::Simulate({{"fetch", nullptr}, {"remote_values", {{"int_ad_delay", 3}}}});
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    EXPECT_FALSE(FetchOnce(*config).withReader);
    EXPECT_EQ(config->GetInt("int_ad_delay"), 10);  // nothing was activated
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalArea);
    // The failed attempts did not start the hour of the cache, since a fetch right after them
    // brings the new 3.
    EXPECT_EQ(FetchOnce(*config).delay, 3);
}

TEST_F(FirebasePlatformTest, TheShippedFileIsTheDefaultSourceAndABadFileIsAFailedFetch) {
    auto config = std::make_shared<RemoteConfigFirebase>();
    const Answer shipped = FetchOnce(*config);
    EXPECT_TRUE(shipped.withReader);
    // Only the presence of a value is checked, so the shipped number can change without breaking
    // this test.
    EXPECT_TRUE(shipped.delay.has_value());

    // Moves past the hour of the first fetch; otherwise the fetches below would be answered from
    // the cache and the bad files would not be read.
    firebase::FirebaseRemoteConfig::AdvanceClockForTesting(7200);
    engine::LogCapture log;
    const auto bad = dir.path() / "remote.json";
    for (const char* text : {"{\"int_ad_delay\": ", "[1, 2]"}) {
        SCOPED_TRACE(text);
        TempDir::Write(bad, text);
        firebase::FirebaseApp::Simulate({{"remote_source", bad.string()}});
        EXPECT_FALSE(FetchOnce(*config).withReader);
    }
    firebase::FirebaseApp::Simulate({{"remote_source", (dir.path() / "missing.json").string()}});
    EXPECT_FALSE(FetchOnce(*config).withReader);
    // Two malformed texts and one missing file, with one warning each.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Firebase Remote Config fetch failed"), 3);
}

TEST_F(FirebasePlatformTest, AnErrorInTheCallbackIsLoggedAndStopsNothingElse) {
    firebase::FirebaseApp::Simulate({{"remote_values", {{"int_ad_delay", 1}}}});
    engine::LogCapture log;
    auto config = std::make_shared<RemoteConfigFirebase>();
    // The empty callback is the error: calling it fails once the fetch has ended, so the log entry
    // turns up some frames later and not inside this call.
    config->Fetch(nullptr);
    StepUntil([&] { return log.Errors() > 0; }, 200);
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_EQ(FetchOnce(*config).delay, 1);
}

TEST_F(FirebasePlatformTest, FacebookStartsOnceAndEveryInitSharesTheWait) {
    using RookGamePod::Custom::FacebookHandler;
    engine::LogCapture log;
    auto first = FacebookHandler::Init();
    auto second = FacebookHandler::Init();
    ASSERT_NE(first, nullptr);
    // The same wait object comes back, and the journal holds one init, so the second call joined
    // the start already under way.
    EXPECT_EQ(first, second);
    EXPECT_EQ(facebook::FacebookSdk::journal().Count("init"), 1);
    EXPECT_TRUE(first->keepWaiting());
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Facebook SDK  Init start"), 1);
    ASSERT_TRUE(StepUntil([&] { return !first->keepWaiting(); }));
    EXPECT_TRUE(log.Contains("Facebook ActivateApp"));
    EXPECT_EQ(facebook::FacebookSdk::journal().Count("activate_app"), 1);
    // The finished wait is kept and handed out again; its keepWaiting is already false, so a
    // caller is not held up.
    EXPECT_EQ(FacebookHandler::Init(), first);

    // A handler that finds the SDK already initialised activates the app and hands back no wait.
    FacebookHandler::_waitInstruction.reset();
    // With the static wait cleared, Init goes by the SDK's own state. Null tells the caller that
    // there is nothing to wait for.
    EXPECT_EQ(FacebookHandler::Init(), nullptr);
    EXPECT_EQ(facebook::FacebookSdk::journal().Count("activate_app"), 2);
    EXPECT_EQ(facebook::FacebookSdk::journal().Count("init"), 1);
}

TEST_F(FirebasePlatformTest, ALaterEngineNeverWaitsOnTheFacebookStartOfAnEarlierOne) {
    using RookGamePod::Custom::FacebookHandler;
    struct Case {
        const char* what;
        bool sdkStartsAfresh;  // the SDK's own state went with the earlier start, as in a new process
    };
    for (const Case c : {Case{"the SDK starts afresh", true}, Case{"the SDK stays initialised", false}}) {
        SCOPED_TRACE(c.what);
        ResetStandIns();
        FacebookHandler::_waitInstruction.reset();
        {
            // This engine ends with the block, while the wait it served lives on in the handler's
            // static field.
            engine::Engine earlier;
            auto wait = FacebookHandler::Init();
            ASSERT_NE(wait, nullptr);
            earlier.RunFor(1);
            ASSERT_FALSE(wait->keepWaiting());
        }
        if (c.sdkStartsAfresh) facebook::FacebookSdk::Reset();
        // Cleared after the earlier start, so that the counts below cover the later one alone.
        facebook::FacebookSdk::journal().Clear();
        engine::Engine later;
        auto wait = FacebookHandler::Init();
        later.RunFor(1);
        if (c.sdkStartsAfresh) {
            // Asked again, not handed the earlier engine's wait, which would never end.
            ASSERT_NE(wait, nullptr);
            EXPECT_FALSE(wait->keepWaiting());
            EXPECT_EQ(facebook::FacebookSdk::journal().Count("init"), 1);
        } else {
            // The SDK is still up, so the later start gets no wait at all, not even the finished
            // one of the earlier engine.
            EXPECT_EQ(wait, nullptr);
        }
        EXPECT_EQ(facebook::FacebookSdk::journal().Count("activate_app"), 1) << "each start activates the app";
    }
    // Leaves no wait behind in the static field, where a following test would find it tied to an
    // engine that is gone.
    FacebookHandler::_waitInstruction.reset();
}

}  // namespace
