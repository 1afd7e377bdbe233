/*
 * Runs the work bound to the end of the pod's set-up on the real scene, with simulated Firebase
 * values. Raising remoteConfigReady first has immediate effects: the installed version, the idle
 * test and the analytics report. The remote values arrive some frames later, so the test steps the
 * scene until the fetch is activated. It then raises the event again to show that nothing is
 * repeated.
 */
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "monetization/ABManager.h"
#include "monetization/AdsOnIdleTimeHandler.h"
#include "monetization/AppLovinAdManager.h"
#include "monetization/FirebaseController.h"
#include "platform/firebase/FirebaseApp.h"
#include "platform/gameanalytics/GameAnalytics.h"
#include "pod/RemoteConfigFirebase.h"
#include "pod/RookGamePod.h"
#include "tests/scene/SceneFixture.h"

namespace {

// What the scene binds to the end of the pod's set-up, raised here by hand on the real scene.
class RemoteSettingsBootstrapTest : public SceneFixture {
  protected:
    // The idle variant assigned here is what later switches the idle handler on and sets its timer
    // to 45.
    void Prepare() override { engine::Prefs::SetString("AssignedGroup_TestH", "TestH_Idle45"); }

    bool Fetched() const { return firebase::FirebaseApp::journal().Count("activated") > 0; }
    bool WaitForFetch() {
        // Up to 2000 rounds with a sleep of at least 1 ms each, so it waits two seconds or more
        // before giving up and returning false.
        for (int i = 0; i < 2000 && !Fetched(); ++i) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Step();
        return Fetched();
    }
};

TEST_F(RemoteSettingsBootstrapTest, TheEndOfSetUpRunsTheBootstrapTheIdleTestAndTheSdkReportOnce) {
    firebase::FirebaseApp::Simulate({{"remote_values", {{"int_ad_delay", 0}, {"app_open_ad_delay", 90}}}});
    scene.pod->_remoteConfig = std::make_shared<RookGamePod::RemoteConfigFirebase>();
    EXPECT_FALSE(scene.idleHandler->gameObject().activeSelf());

    scene.pod->remoteConfigReady.Raise();
    EXPECT_EQ(engine::Prefs::GetString("first_installed_version"), engine::Application::version());
    EXPECT_TRUE(scene.idleHandler->gameObject().activeSelf());  // a new player of an idle variant
    EXPECT_EQ(scene.ads->UserIdleTimer, 45);
    // Kept so that the count after the second raise can be compared with it.
    const int reported = gameanalytics::GameAnalytics::journal().Count("design_event");
    EXPECT_GT(reported, 0);
    EXPECT_EQ(engine::Prefs::GetString("GASDKDetailsEntry"), engine::Application::version());

    ASSERT_TRUE(WaitForFetch());
    EXPECT_EQ(scene.ads->maxAdDelay, 0);
    EXPECT_EQ(engine::Prefs::GetInt("app_open_ad_delay"), 90);

    // A later set-up (a new consent answer) raises the event again: nothing runs twice.
    scene.pod->remoteConfigReady.Raise();
    // Leaves time for a second fetch or report to appear before the counts are checked.
    RunFor(1);
    EXPECT_EQ(firebase::FirebaseApp::journal().Count("fetch"), 1);
    EXPECT_EQ(gameanalytics::GameAnalytics::journal().Count("design_event"), reported);
}

}  // namespace
