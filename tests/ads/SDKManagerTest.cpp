#include <gtest/gtest.h>

#include <climits>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Prefs.h"
#include "monetization/SDKManager.h"
#include "pod/RookGamePod.h"
#include "screens/GamePlayUI.h"
#include "tests/pod/PodFakes.h"

using RookGamePod::DesignEvent;
using RookGamePod::ProgressionEvent;
using RookGamePod::ProgressionEventStatus;

namespace {

// Builds a minimal scene of a pod and an SDKManager, with separate recorders for design and
// progression so that a record on the wrong route is noticed.
class SDKManagerTest : public ::testing::Test {
protected:
    SDKManagerTest() {
        // The in-memory store goes in before any component is created, so none of them can touch
        // another one. The events are cleared before the manager exists as well, because clearing
        // them later would remove its own subscriptions.
        engine::Prefs::SetStore(&prefs);
        engine::Application::Reset();
        ClearEvents();
        pod = &engine.CreateObject("RookGamePod").AddComponent<RookGamePod::RookGamePod>();
        pod->_designAnalytics = design;
        pod->_progressionAnalytics = progressionRoute;
        sdk = &engine.CreateObject("SDKManager").AddComponent<SDKManager>();
        sdk->rookGamePod = pod;
    }
    ~SDKManagerTest() override {
        // Components go first, while the events and the store are still there. The store is
        // detached last, before the member it points to is destroyed.
        engine.Clear();
        ClearEvents();
        engine::Prefs::SetStore(nullptr);
    }
    // The events are static and outlive a test, so handlers left in them would be called by the
    // next one.
    static void ClearEvents() {
        GamePlayUI::OnLevelStartedEvent.Clear();
        GamePlayUI::OnLevelCompletedEvent.Clear();
        GamePlayUI::OnLevelFailEvent.Clear();
    }

    // Declared ahead of the engine, and so destroyed after it, since members go in reverse order.
    engine::MemoryPrefs prefs;
    engine::Engine engine;
    std::shared_ptr<podtest::RecordingAnalytics> design = std::make_shared<podtest::RecordingAnalytics>();
    std::shared_ptr<podtest::RecordingAnalytics> progressionRoute = std::make_shared<podtest::RecordingAnalytics>();
    RookGamePod::RookGamePod* pod = nullptr;
    SDKManager* sdk = nullptr;
};

// Each event gives one record with the matching status, "Level" and the padded number; the
// optional third part and the custom fields stay empty.
TEST_F(SDKManagerTest, LevelEventsBecomeProgressionRecordsWhileActive) {
    GamePlayUI::OnLevelStartedEvent.Raise(7);
    GamePlayUI::OnLevelCompletedEvent.Raise(12);
    GamePlayUI::OnLevelFailEvent.Raise(240);
    const auto records = progressionRoute->OfKind<ProgressionEvent>();
    ASSERT_EQ(records.size(), 3u);
    const struct {
        ProgressionEventStatus status;
        const char* level;
    } expected[] = {{ProgressionEventStatus::Start, "0007"},
                    {ProgressionEventStatus::Complete, "0012"},
                    {ProgressionEventStatus::Fail, "0240"}};
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i]->status, expected[i].status);
        EXPECT_EQ(records[i]->progression01, "Level");
        EXPECT_EQ(records[i]->progression02, expected[i].level);
        EXPECT_FALSE(records[i]->progression03.has_value());
        EXPECT_FALSE(records[i]->customFields.has_value());
    }
    EXPECT_TRUE(design->sent.empty());

    // Deactivating unsubscribes: the two raises that follow add nothing to the three records.
    // After reactivation one raise adds exactly one, which a doubled subscription would not.
    sdk->gameObject().SetActive(false);
    GamePlayUI::OnLevelStartedEvent.Raise(8);
    GamePlayUI::OnLevelFailEvent.Raise(8);
    EXPECT_EQ(progressionRoute->sent.size(), 3u) << "an inactive reporter has let go of the events";
    sdk->gameObject().SetActive(true);
    GamePlayUI::OnLevelCompletedEvent.Raise(8);
    EXPECT_EQ(progressionRoute->sent.size(), 4u);
    EXPECT_EQ(GamePlayUI::OnLevelCompletedEvent.count(), 1u) << "subscribed once, not once per activation";
}

// The number is padded to four digits and never cut. The minus sign does not count as one of them,
// so -7 gives "-0007", where a plain printf width of four would give "-007".
TEST_F(SDKManagerTest, LevelNumbersHaveAtLeastFourDigits) {
    const struct {
        int level;
        const char* text;
    } cases[] = {{7, "0007"},       {0, "0000"},         {999, "0999"},      {1000, "1000"},
                 {12345, "12345"},  {INT_MAX, "2147483647"}, {-7, "-0007"}};
    for (const auto& c : cases) EXPECT_EQ(SDKManager::FormatLevelNumber(c.level), c.text) << c.level;
}

TEST_F(SDKManagerTest, EachMomentSendsItsDesignRecord) {
    const struct {
        // The lambdas capture nothing, so they convert to plain function pointers and the calls
        // can sit in a table beside their expected records.
        void (*operation)(SDKManager&);
        const char* name;
        const char* paramName;
    } cases[] = {
        {[](SDKManager& s) { s.LobbyShownGA(); }, "custom_design_event", "display:lobby"},
        {[](SDKManager& s) { s.LevelShownGA(); }, "custom_design_event", "display:level"},
        {[](SDKManager& s) { s.GameEndInterestitialShownGA(); }, "custom_ads_event", "ads:game_end:displayed"},
        {[](SDKManager& s) { s.GameEndInterestitialNotShownGA(); }, "custom_ads_event", "ads:game_end:not_displayed"},
        {[](SDKManager& s) { s.OneMoreChanceShownGA(); }, "custom_ads_event", "ads:omc:displayed"},
        {[](SDKManager& s) { s.OneMoreChanceNotShownGA(); }, "custom_ads_event", "ads:omc:not_displayed"},
    };
    for (const auto& c : cases) {
        // Cleared for each case so that a size of 1 means this call sent one record and no more.
        design->sent.clear();
        c.operation(*sdk);
        const auto records = design->OfKind<DesignEvent>();
        ASSERT_EQ(records.size(), 1u) << c.paramName;
        EXPECT_EQ(records[0]->name, c.name);
        EXPECT_EQ(records[0]->paramName, c.paramName);
        EXPECT_FLOAT_EQ(records[0]->eventValue, 1.0f);
    }
    EXPECT_TRUE(progressionRoute->sent.empty());
}

// The argument works as a mute switch: 1 reports "off" and 0 reports "on", while other values such
// as 2 send nothing. Calls made too early are dropped and not queued, so only two records exist at
// the end.
TEST_F(SDKManagerTest, TheSoundSwitchIsReportedOnlyOnceAnalyticsCountAsInitialised) {
    sdk->SoundGA(1);
    sdk->SoundGA(0);
    EXPECT_TRUE(design->sent.empty());

    sdk->hasGAInitialized = true;
    sdk->SoundGA(1);
    sdk->SoundGA(0);
    sdk->SoundGA(2);
    const auto records = design->OfKind<DesignEvent>();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->name, "custom_option_event");
    EXPECT_EQ(records[0]->paramName, "options:sound:off");
    EXPECT_EQ(records[1]->paramName, "options:sound:on");
}

// Analytics may be missing at two levels, the pod's routes or the pod itself, and neither may stop
// the game.
TEST_F(SDKManagerTest, RecordsAreDroppedBeforeThePodHasAnalytics) {
    pod->_designAnalytics = nullptr;
    pod->_progressionAnalytics = nullptr;
    EXPECT_NO_THROW({
        sdk->LobbyShownGA();
        GamePlayUI::OnLevelStartedEvent.Raise(3);
    });
    sdk->rookGamePod = nullptr;  // nor without a pod at all
    // The object is destroyed too, so a search of the scene would not find a pod either. The
    // fixture's pointer to it is no longer valid after the step.
    engine.Destroy(pod->gameObject());
    engine.Step();
    EXPECT_NO_THROW(sdk->LevelShownGA());
    EXPECT_TRUE(design->sent.empty());
    EXPECT_TRUE(progressionRoute->sent.empty());
}

// The system setting is put back first, so NeverSleep at the end can come only from the
// activation.
TEST_F(SDKManagerTest, KeepsTheScreenAwake) {
    engine::Application::SetSleepTimeout(engine::SleepTimeout::SystemSetting);
    sdk->gameObject().SetActive(false);
    sdk->gameObject().SetActive(true);
    EXPECT_EQ(engine::Application::sleepTimeout(), engine::SleepTimeout::NeverSleep);
}

// The dimension text is stored at once, but the reported mark needs analytics.
// TryReportingDimension() waits a second of game time before it looks, while
// SetCurrentSplitDimension() sets the mark immediately once analytics are running.
TEST_F(SDKManagerTest, SplitDimensionIsMarkedReportedOnlyWithAnalytics) {
    // Kept so that the same recorder can be put back later, which lets the final check cover the
    // whole test.
    auto routed = pod->_designAnalytics;
    pod->_designAnalytics = nullptr;  // the pod's analytics step has not run
    engine.Step();
    sdk->hasGAInitialized = false;
    sdk->SetCurrentSplitDimension("split_a");
    EXPECT_EQ(sdk->dimensionToReport, "split_a");
    EXPECT_FALSE(sdk->hasDimensionReported);
    sdk->StartCoroutine(sdk->TryReportingDimension("split_a"));
    // Longer than the coroutine's wait of one second, so the mark is missing for lack of analytics
    // and not of time.
    engine.RunFor(1.1);
    EXPECT_FALSE(sdk->hasDimensionReported);

    pod->_designAnalytics = routed;  // it has: GameAnalytics counts as running from the next frame
    engine.Step();
    EXPECT_TRUE(sdk->hasGAInitialized);
    sdk->StartCoroutine(sdk->TryReportingDimension("split_a"));
    // 0.9 s and then 0.2 s more put the two checks on either side of the one-second wait.
    engine.RunFor(0.9);
    EXPECT_FALSE(sdk->hasDimensionReported) << "only after a second of game time";
    engine.RunFor(0.2);
    EXPECT_TRUE(sdk->hasDimensionReported);

    sdk->hasDimensionReported = false;
    sdk->SetCurrentSplitDimension("split_b");
    EXPECT_TRUE(sdk->hasDimensionReported);
    EXPECT_TRUE(design->sent.empty()) << "neither sends anything";
}

// JSON is nested here: the receipt's Payload is itself JSON text, which has to be parsed again to
// reach json and signature.
TEST_F(SDKManagerTest, ReceiptsReadTheirFieldsAndDefaultToEmpty) {
    const auto receipt = SDKManager::Receipt::FromJson(
        R"({"Store":"GooglePlay","TransactionID":"GPA.1","Payload":"{\"json\":\"{}\",\"signature\":\"c2ln\"}"})");
    EXPECT_EQ(receipt.Store, "GooglePlay");
    EXPECT_EQ(receipt.TransactionID, "GPA.1");
    const auto payload = SDKManager::PayloadAndroid::FromJson(receipt.Payload);
    EXPECT_EQ(payload.json, "{}");
    EXPECT_EQ(payload.signature, "c2ln");

    // Text that is not JSON gives empty fields and no exception.
    const auto other = SDKManager::PayloadAndroid::FromJson("ThisIsNotJson");
    EXPECT_EQ(other.json, "");
    EXPECT_EQ(other.signature, "");
    // Fields are read independently: a number in Store and a missing TransactionID both become
    // empty, while Payload still comes through.
    const auto partial = SDKManager::Receipt::FromJson(R"({"Store":5,"Payload":"p"})");
    EXPECT_EQ(partial.Store, "");
    EXPECT_EQ(partial.TransactionID, "");
    EXPECT_EQ(partial.Payload, "p");
}

}  // namespace
