/*
 * Checks the settings that reach the game from outside its code: remote ad delays, the first
 * installed version, A/B variants and the SDK report. Most tests arrange stored preferences and a
 * simulated service or resource, run the real class, then read back the preferences, the journals
 * of the fake SDKs or the ads manager. Preferences and several singletons are shared state, so
 * fixtures and table loops reset them before each scenario.
 */
#include <chrono>
#include <thread>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "monetization/ABManager.h"
#include "monetization/FirebaseController.h"
#include "monetization/SdkReporter.h"
#include "platform/firebase/FirebaseApp.h"
#include "platform/gameanalytics/GameAnalytics.h"
#include "pod/RemoteConfigFirebase.h"
#include "pod/UserPropertyEvent.h"
#include "tests/ads/AdsFixture.h"
#include "tests/engine_io/TempDir.h"

using namespace adtest;
using nlohmann::json;

namespace {

// Runs FirebaseController against a simulated Firebase, with the engine's data kept in a temporary
// directory. Tests call Simulate before BuildWithRemoteConfig, then start the fetch themselves
// through InitializeFirebaseRemoteConfig.
class RemoteSettingsTest : public AdsFixture {
  protected:
    // Members are constructed before this body runs, so dir already has its path although it is
    // declared at the end of the class.
    RemoteSettingsTest() {
        engine::SetDataDirectory(dir.path());
        firebase::FirebaseApp::Reset();
        gameanalytics::GameAnalytics::Reset();
    }
    // The body runs before dir is destroyed, so the engine stops using the directory while it
    // still exists.
    ~RemoteSettingsTest() override {
        firebase::FirebaseApp::Reset();
        gameanalytics::GameAnalytics::Reset();
        engine::SetDataDirectory({});
    }

    // The scene's pieces plus the bootstrap over the real remote configuration and its stand-in.
    void BuildWithRemoteConfig(bool withConfig = true) {
        Build();
        // With false the pod keeps whatever configuration Build gave it, which suits tests that
        // need no fetched values.
        if (withConfig)
            pod->_remoteConfig = std::make_shared<RookGamePod::RemoteConfigFirebase>();
        controller = &engine.CreateObject("FirebaseController").AddComponent<FirebaseController>();
        controller->rookGamePod = pod;
        engine.Step();
    }

    // Steps frames (giving the fetch's worker real time) until `done` or a bound.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 2000) {
        // The condition is tested before each frame and once more after the last, so a result
        // arriving in the final frame still counts. The sleep of at least 1 ms per frame gives the
        // worker about two seconds or more before the default bound is reached.
        for (int i = 0; i < maxFrames && !done(); ++i) {
            engine.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    bool Fetched() const { return firebase::FirebaseApp::journal().Count("activated") > 0; }
    // Counts answers of either outcome: the failure test waits on this one, because Fetched looks
    // for an activation.
    int FetchesAnswered() const { return firebase::FirebaseApp::journal().Count("fetched"); }

    // Returns the reported values in sending order, and also fails the test if a user property has
    // another name.
    std::vector<std::string> PropertiesSent() const {
        std::vector<std::string> values;
        for (const auto* p : design->OfKind<RookGamePod::UserPropertyEvent>()) {
            EXPECT_EQ(p->name, "first_installed_version");
            values.push_back(p->property);
        }
        return values;
    }

    TempDir dir;
    FirebaseController* controller = nullptr;
};

// Follows a fetched 0 from the server to the ads manager, the preferences and finally a shown ad.
// Zero is the value most easily mistaken for "not set", so it must replace the stored 20 and not
// be ignored.
TEST_F(RemoteSettingsTest, AFetchedZeroMakesEveryPacedLevelEndEligible) {
    firebase::FirebaseApp::Simulate({{"remote_values", {{"int_ad_delay", 0}, {"app_open_ad_delay", 30}}}});
    BuildWithRemoteConfig();
    ASSERT_EQ(ads->maxAdDelay, 20);  // the stored default before any fetch
    controller->InitializeFirebaseRemoteConfig();
    ASSERT_TRUE(StepUntil([&] { return Fetched(); }));
    // One more frame after the activation is journaled, so the game has taken over the values
    // before they are read.
    engine.Step();
    EXPECT_EQ(ads->maxAdDelay, 0);
    EXPECT_EQ(engine::Prefs::GetInt("int_ad_delay", -1), 0);
    EXPECT_EQ(engine::Prefs::GetInt("app_open_ad_delay", -1), 30);

    interstitial().loaded = true;
    // Both pacing counters are put at zero, so neither elapsed play time nor finished levels can
    // account for the ad being shown.
    gamePlay->gamePlayTime = 0;
    profile->levelsPlayedOnAdInterval = 0;
    EXPECT_TRUE(ads->ShowInterstitialOnLevelFinish("on_win"));
    EXPECT_EQ(interstitial().shows, std::vector<std::string>{"on_win"});
}

// The two runs bracket the half second: at 0.45 s nothing is registered, at 0.55 s the defaults
// are, exactly once. The server answers with an empty set, so the delays end at the registered 10
// and 60.
TEST_F(RemoteSettingsTest, DefaultsAreRegisteredAfterHalfASecondAndUsedWhenTheServerHasNone) {
    firebase::FirebaseApp::Simulate({{"remote_values", json::object()}});
    BuildWithRemoteConfig();
    controller->InitializeFirebaseRemoteConfig();
    EXPECT_EQ(firebase::FirebaseApp::journal().Count("set_defaults"), 0);
    engine.RunFor(0.45);
    EXPECT_EQ(firebase::FirebaseApp::journal().Count("set_defaults"), 0);
    engine.RunFor(0.1);
    EXPECT_EQ(firebase::FirebaseApp::journal().Count("set_defaults"), 1);
    ASSERT_TRUE(StepUntil([&] { return Fetched(); }));
    engine.Step();
    EXPECT_EQ(ads->maxAdDelay, 10);
    EXPECT_EQ(engine::Prefs::GetInt("app_open_ad_delay", -1), 60);
}

TEST_F(RemoteSettingsTest, AFailedFetchOrNoRemoteConfigKeepsWhatWasStored) {
    // Stored before the scene is built, so the manager starts with it. 33 differs from both the
    // initial 20 and the registered 10, so finding it afterwards shows that nothing overwrote it.
    engine::Prefs::SetInt("int_ad_delay", 33);
    firebase::FirebaseApp::Simulate({{"fetch", "failure"}});
    BuildWithRemoteConfig();
    controller->InitializeFirebaseRemoteConfig();
    ASSERT_TRUE(StepUntil([&] { return FetchesAnswered() > 0; }));
    engine.StepFrames(5);
    EXPECT_EQ(ads->maxAdDelay, 33);
    EXPECT_EQ(engine::Prefs::GetInt("int_ad_delay"), 33);
    // A failed fetch must not write defaults either: a key that was absent stays absent.
    EXPECT_FALSE(engine::Prefs::HasKey("app_open_ad_delay"));

    // Second half: with no remote configuration at all, the same call must not touch Firebase.
    // Journal and sent events are cleared first, so the counts below belong to this call alone.
    pod->_remoteConfig.reset();
    firebase::FirebaseApp::journal().Clear();
    design->sent.clear();
    controller->InitializeFirebaseRemoteConfig();
    engine.RunFor(1);
    EXPECT_EQ(firebase::FirebaseApp::journal().entries().size(), 0u);
    EXPECT_EQ(PropertiesSent().size(), 1u);  // the version is reported all the same
}

// The version is decided once, in this order: a stored version is kept; otherwise a stored
// "int_ad_delay" shows that the game was played before the key existed and gives 1.31; otherwise
// the running version is written. The third case has both keys, which proves that the stored
// version wins over the delay.
TEST_F(RemoteSettingsTest, TheFirstInstalledVersionIsWrittenOnceAndReported) {
    const std::string running = engine::Application::version();
    struct Case {
        const char* what;
        bool earlierDelay;          // "int_ad_delay" stored by an earlier version
        const char* storedVersion;  // already written, or nullptr
        std::string expected;
    };
    const Case cases[] = {
            {"fresh install", false, nullptr, running},
            {"played before the key existed", true, nullptr, "1.31"},
            {"written before", true, "1.40", "1.40"},
    };
    BuildWithRemoteConfig(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One controller serves all cases, so wiping the preferences is what turns each pass into
        // a separate install.
        engine::Prefs::DeleteAll();
        design->sent.clear();
        if (c.earlierDelay)
            engine::Prefs::SetInt("int_ad_delay", 20);
        if (c.storedVersion)
            engine::Prefs::SetString("first_installed_version", c.storedVersion);
        controller->InitializeFirebaseRemoteConfig();
        controller->InitializeFirebaseRemoteConfig();  // a later launch changes nothing
        EXPECT_EQ(engine::Prefs::GetString("first_installed_version"), c.expected);
        // Two calls give two reports of the same value: the version is written once but reported
        // at every launch.
        EXPECT_EQ(PropertiesSent(), (std::vector<std::string>{c.expected, c.expected}));
    }
}

// Covers how ABManager draws, stores and reads back variants. The random generator is seeded with
// a fixed number, so the draws repeat from run to run.
class ABTestsTest : public AdsFixture {
  protected:
    ABTestsTest() { engine::Random::InitState(20261225); }

    // The object stays inactive until its groups are set, so activation already finds the test's
    // list and not an empty one. The engine owns the manager; the reference is good only until its
    // object is destroyed.
    ABManager& NewManager(std::vector<ABGroup> groups) {
        engine::GameObject& object = engine.CreateObject("ABManager");
        object.SetActive(false);
        ABManager& manager = object.AddComponent<ABManager>();
        manager.abGroups_Android = std::move(groups);
        object.SetActive(true);
        return manager;
    }
    static ABGroup Group(const char* name, std::vector<ABVariant> variants) { return {name, std::move(variants)}; }

    // The static pointer outlives the test. Left set, it would make the next test's manager look
    // like a duplicate, which removes itself.
    void TearDown() override { ABManager::Instance = nullptr; }
};

// A has weight 1 of 1 + 3, so its expected share is 0.25, about 1000 of 4000 installs. The
// standard deviation of that share is near 0.007, so the limits 0.22 and 0.28 lie more than four
// deviations away. The group "Other" comes first in the list to show that the lookup goes by name
// and not by position.
TEST_F(ABTestsTest, WeightsOneAndThreeGiveAQuarterAndEachInstallKeepsItsDraw) {
    ABManager& manager = NewManager({Group("Other", {{"X", 1, "x"}}), Group("Test", {{"A", 1, "a"}, {"B", 3, "b"}})});
    constexpr int kInstalls = 4000;
    int a = 0;
    for (int i = 0; i < kInstalls; ++i) {
        // Without this wipe the stored choice would answer each later pass, and only one draw
        // would ever be made.
        engine::Prefs::DeleteAll();
        const ABVariant* first = manager.GetCurrentABVariant("Test");
        ASSERT_NE(first, nullptr);
        if (first->variantName == "A")
            ++a;
        EXPECT_EQ(engine::Prefs::GetString("AssignedGroup_Test"), first->variantName);
        // Comparing pointers shows that repeated calls answer the very same variant entry, not
        // merely an equal one.
        for (int again = 0; again < 3; ++again)
            ASSERT_EQ(manager.GetCurrentABVariant("Test"), first);
    }
    const double share = static_cast<double>(a) / kInstalls;
    EXPECT_GT(share, 0.22);
    EXPECT_LT(share, 0.28);
}

TEST_F(ABTestsTest, AStoredChoiceIsKeptAcrossLaunchesAndNeverDrawnAgain) {
    const std::vector<ABGroup> groups = {Group("Test", {{"A", 1, "a"}, {"B", 1, "b"}, {"C", 0, "c"}})};
    ABManager& first = NewManager(groups);
    const std::string drawn = first.GetCurrentABVariant("Test")->variantName;
    // Simulates the end of a launch: the old manager is gone after the Step, while the preferences
    // remain. The new manager can then take over Instance.
    first.gameObject().SetActive(false);
    engine.Destroy(first.gameObject());
    engine.Step();

    ABManager& relaunch = NewManager(groups);
    EXPECT_EQ(ABManager::Instance, &relaunch);
    // A and B weigh the same, so if each call drew again, fifty equal answers in a row would be
    // practically impossible.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(relaunch.GetCurrentABVariant("Test")->variantName, drawn);

    // A choice forced through SetABVariant, even of a weight that is never drawn, is answered as it is.
    relaunch.SetABVariant(2);
    EXPECT_EQ(relaunch.GetCurrentABVariant("Test")->variantName, "C");
    // A stored name the group no longer has answers none and draws nothing.
    engine::Prefs::SetString("AssignedGroup_Test", "Gone");
    EXPECT_EQ(relaunch.GetCurrentABVariant("Test"), nullptr);
    EXPECT_EQ(engine::Prefs::GetString("AssignedGroup_Test"), "Gone");
    EXPECT_EQ(relaunch.GetCurrentABVariant("test"), nullptr);  // names are case-sensitive

    engine::LogCapture log;
    // The group has three variants, indices 0 to 2. An index past the end logs one error and
    // leaves the stored name alone.
    relaunch.SetABVariant(7);
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_EQ(engine::Prefs::GetString("AssignedGroup_Test"), "Gone");
}

// Weights of 0 and -2 leave nothing to draw from: the answer is null with one error, and no key is
// written that would later count as a choice. The first manager keeps Instance when a second one
// appears.
TEST_F(ABTestsTest, ASecondManagerRemovesItselfAndAGroupWithoutWeightsDrawsNothing) {
    ABManager& first = NewManager({Group("Test", {{"A", 0, "a"}, {"B", -2, "b"}})});
    ABManager& second = NewManager({});
    EXPECT_TRUE(second.gameObject().isDestroyed());  // gone at the end of the frame
    engine.Step();
    EXPECT_EQ(ABManager::Instance, &first);
    engine::LogCapture log;
    EXPECT_EQ(first.GetCurrentABVariant("Test"), nullptr);
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_FALSE(engine::Prefs::HasKey("AssignedGroup_Test"));
}

// Sorting the shuffled copy back and comparing reveals lost or doubled elements. That the order
// changes is certain enough for 20 elements, since just one of 20! orders is the original. A
// single element must come through unchanged.
TEST_F(ABTestsTest, ShuffleKeepsTheElementsAndMovesThem) {
    std::vector<int> values(20);
    for (int i = 0; i < 20; ++i)
        values[static_cast<std::size_t>(i)] = i;
    std::vector<int> shuffled = values;
    ABManager::Shuffle(shuffled);
    EXPECT_NE(shuffled, values);
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, values);
    std::vector<int> one{5};
    ABManager::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{5});
}

// Each faulty text must give an empty list and a message that contains the expected fragment.
// Groups and variants are counted from 1 in these messages. In the last case the first group is
// fine by itself, yet it is not returned: one fault rejects the whole list.
TEST_F(ABTestsTest, GroupSettingsNameTheirFault) {
    struct Case {
        const char* text;
        const char* fault;  // nullptr: read
    };
    const Case cases[] = {
            {R"({"abGroups_Android": [{"ABGroupName": "TestH", "abVariants": [
                {"variantName": "TestH_None", "variantProbability": 1, "variantValue": "0"}]}]})",
             nullptr},
            {"{", "line 1"},
            {R"({"groups": []})", "abGroups_Android is missing"},
            {R"({"abGroups_Android": [{"abVariants": []}]})", "group 1: ABGroupName is missing"},
            {R"({"abGroups_Android": [{"ABGroupName": "T", "abVariants": [{"variantName": "A",
                "variantProbability": 1.5}]}]})",
             "group 1 (T), variant 1 (A): variantProbability is not a whole number"},
            {R"({"abGroups_Android": [{"ABGroupName": "T", "abVariants": [{"variantName": "A"},
                {"variantName": "A"}]}]})",
             "variant 2: the name A is used twice"},
            {R"({"abGroups_Android": [{"ABGroupName": "T", "abVariants": []}, {"ABGroupName": "T",
                "abVariants": []}]})",
             "group 2 (T): the name is used twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const std::vector<ABGroup> groups = ABGroup::ListFromJson(c.text, &error);
        if (!c.fault) {
            EXPECT_EQ(error, "");
            ASSERT_EQ(groups.size(), 1u);
            EXPECT_EQ(groups[0].abVariants[0].variantValue, "0");
        } else {
            EXPECT_TRUE(groups.empty());
            EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        }
    }
    // The shipped settings carry the idle test with its two variants that switch nothing on.
    const std::vector<ABGroup> shipped = ABManager::LoadGroups();
    // An assert and not an expect, because the lines below index the first group.
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(shipped[0].ABGroupName, "TestH");
    EXPECT_EQ(shipped[0].abVariants[0].variantName, "TestH_None");
    EXPECT_EQ(shipped[0].abVariants[1].variantName, "TestH_Control");
}

// Adds no members; it gives the idle cases the same seed, NewManager and cleanup under a name of
// their own.
class IdleTestVariantTest : public ABTestsTest {};

// The watcher needs three things at once: a player who is not ad-free, a first version equal to
// the running one (or none stored), and a variant other than None and Control. Its value then
// becomes the timer: " 45 " is read as 45, while "4.5" is no whole number and gives 0, with the
// watcher on all the same.
TEST_F(IdleTestVariantTest, TheIdleWatcherIsSwitchedOnOnlyForNewPlayersOfAnIdleVariant) {
    const std::string running = engine::Application::version();
    struct Case {
        const char* what;
        bool adFree;
        const char* firstVersion;  // nullptr: none stored
        const char* assigned;      // the stored variant of TestH
        bool watcherOn;
        int idleTimer;
    };
    const Case cases[] = {
            {"idle variant, first version is this one", false, "this", "TestH_Idle45", true, 45},
            {"no first version stored counts as this one", false, nullptr, "TestH_Idle45", true, 45},
            {"a value that is no number", false, "this", "TestH_Bad", true, 0},
            {"none variant", false, "this", "TestH_None", false, 60000},
            {"control variant", false, "this", "TestH_Control", false, 60000},
            {"existing player", false, "1.31", "TestH_Idle45", false, 60000},
            {"ad-free player", true, "this", "TestH_Idle45", false, 60000},
    };
    Build();
    NewManager({Group("TestH", {{"TestH_None", 1, "0"},
                                {"TestH_Control", 1, "0"},
                                {"TestH_Idle45", 1, " 45 "},
                                {"TestH_Bad", 1, "4.5"}})});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Prefs::DeleteAll();
        watcherObject->SetActive(false);
        // Preset to a value that no variant carries, so an unchanged 60000 proves that the timer
        // was not written.
        ads->UserIdleTimer = 60000;
        profile->isUserAdFree = c.adFree;
        // "this" is a marker in the table, replaced here because the running version is known only
        // at run time.
        if (c.firstVersion)
            engine::Prefs::SetString("first_installed_version",
                                     std::string(c.firstVersion) == "this" ? running : c.firstVersion);
        // Storing the assignment up front fixes the variant, so no random draw takes part in this
        // test.
        engine::Prefs::SetString("AssignedGroup_TestH", c.assigned);
        sdk->SetABTestVariant_AppIdle();
        EXPECT_EQ(watcherObject->activeSelf(), c.watcherOn);
        EXPECT_EQ(ads->UserIdleTimer, c.idleTimer);
    }
}

// Spaces around the number and a leading sign are accepted; a fraction, trailing letters or an
// empty text give 0. Both int limits parse exactly, and a value one past the upper limit gives 0
// and is not clamped. The smallest int is written as a subtraction because 2147483648 itself does
// not fit an int.
TEST(WholeNumberTest, ParsesAsTheVariantValueGivesIt) {
    struct Case {
        const char* text;
        int value;
    };
    for (const Case& c : {Case{"45", 45}, Case{" -7 ", -7}, Case{"+3", 3}, Case{"", 0}, Case{"4.5", 0},
                          Case{"12abc", 0}, Case{"2147483647", 2147483647}, Case{"-2147483648", -2147483647 - 1},
                          Case{"2147483648", 0}, Case{"99999999999999999999", 0}}) {
        EXPECT_EQ(SDKManager::ParseWholeNumber(c.text), c.value) << c.text;
    }
}

// Feeds SdkReporter its resource from a temporary assets directory, kept beside the data directory
// and not inside it.
class SdkReportTest : public AdsFixture {
  protected:
    SdkReportTest() {
        engine::SetDataDirectory(dir.path() / "data");
        gameanalytics::GameAnalytics::Reset();
    }
    // Unloading the resource keeps this test's report from being answered to a later test that
    // uses the normal assets.
    ~SdkReportTest() override {
        engine::Resources::Unload(SdkReporter::kResource);
        engine::SetAssetsDirectory({});
        gameanalytics::GameAnalytics::Reset();
        engine::SetDataDirectory({});
    }
    void UseAssets(const std::string& report) {
        TempDir::Write(dir.path() / "assets" / "Resources" / "SdkReport-Android.json", report);
        engine::SetAssetsDirectory(dir.path() / "assets");
        // Drops a report loaded earlier, so that the next load reads the text just written.
        engine::Resources::Unload(SdkReporter::kResource);
    }
    // Answers the event ids in sending order, and checks on the way that none of the events
    // carries a value.
    std::vector<std::string> Sent() const {
        std::vector<std::string> ids;
        for (const auto& e : gameanalytics::GameAnalytics::journal().Calls("design_event")) {
            EXPECT_FALSE(e.contains("value"));
            ids.push_back(e["event_id"]);
        }
        return ids;
    }
    TempDir dir;
};

// The empty pieces, between the double semicolon and after the last one, send nothing, so three
// events go out. The running version is then stored and silences the second call; with another
// version stored, the three are sent again, which makes six.
TEST_F(SdkReportTest, EachEntryOnceInOrderThenNothingForTheSameVersion) {
    UseAssets(R"({"sdkDetails": "sdk:one;sdk:two;;sdk:three;"})");
    SdkReporter::ReportSdksToGA();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"sdk:one", "sdk:two", "sdk:three"}));
    EXPECT_EQ(engine::Prefs::GetString("GASDKDetailsEntry"), engine::Application::version());
    SdkReporter::ReportSdksToGA();
    EXPECT_EQ(Sent().size(), 3u);

    engine::Prefs::SetString("GASDKDetailsEntry", "0.9.0");  // an update: reported again
    SdkReporter::ReportSdksToGA();
    EXPECT_EQ(Sent().size(), 6u);
}

// A report that was not read and sent stores no version, so the next launch tries again.
TEST_F(SdkReportTest, AMissingOrMalformedResourceStoresNothingSoALaterCallTriesAgain) {
    struct Case {
        const char* what;
        const char* text;  // nullptr: no resource
        // Each broken resource logs exactly one error.
        int errors;  // the line naming what is wrong with it
    };
    const Case cases[] = {
        {"missing", nullptr, 1},
        {"not JSON", R"({"sdkDetails": "sdk:a;)", 1},
        {"not an object", R"(["sdk:a"])", 1},
        {"not a text", R"({"sdkDetails": ["sdk:a"]})", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gameanalytics::GameAnalytics::Reset();
        if (c.text) {
            UseAssets(c.text);
        } else {
            // Nothing is ever written under this directory, so the lookup finds no report.
            engine::SetAssetsDirectory(dir.path() / "empty");
            engine::Resources::Unload(SdkReporter::kResource);
        }
        engine::LogCapture log;
        SdkReporter::ReportSdksToGA();
        EXPECT_TRUE(Sent().empty());
        EXPECT_FALSE(engine::Prefs::HasKey("GASDKDetailsEntry"));
        EXPECT_EQ(log.Errors(), c.errors) << log.Dump();
        // A good report now goes out in the same run, which would not happen if the failed attempt
        // had stored the version.
        UseAssets(R"({"sdkDetails": "sdk:late"})");
        SdkReporter::ReportSdksToGA();
        EXPECT_EQ(Sent(), std::vector<std::string>{"sdk:late"});
        EXPECT_EQ(engine::Prefs::GetString("GASDKDetailsEntry"), engine::Application::version());
        // The successful retry stored the running version; left in place, it would silence the
        // next case.
        engine::Prefs::DeleteKey("GASDKDetailsEntry");
    }
}

// The text survives a round trip through the wrapper. A document of the wrong shape and a field of
// the wrong type both give an empty string with one error each, hence two in all.
TEST_F(SdkReportTest, TheWrapperReadsAndWritesItsOneField) {
    EXPECT_EQ(SdkReporter::FromJson<std::string>(SdkReporter::ToJson(std::string("a;b"))), "a;b");
    engine::LogCapture log;
    EXPECT_EQ(SdkReporter::FromJson<std::string>("[1]"), "");
    EXPECT_EQ(SdkReporter::FromJson<std::string>(R"({"sdkDetails": 5})"), "");
    EXPECT_EQ(log.Errors(), 2);
}

}  // namespace
