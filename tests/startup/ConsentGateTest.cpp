/*
 * Checks the consent gate and who hears its OnGDPRVerified notification. The notification is a
 * static event, so its listeners outlast any one engine; the fixture clears it and adds one
 * listener of its own, which makes the counts predictable. SDKManager subscribes and unsubscribes
 * as its object is switched on and off. GDPRConsentManager passes window requests to the pod's
 * consent adapter, replaced here by one that records the calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "monetization/GDPRConsentManager.h"
#include "monetization/SDKManager.h"
#include "pod/IConsentManagement.h"
#include "pod/RookGamePod.h"
#include "screens/GamePlayUI.h"

namespace {

// The pod's consent adapter, reduced to a record of what was asked of it.
struct RecordingConsent : RookGamePod::IConsentManagement {
    // Not owned: the vector belongs to the fixture and must outlive the pod that holds this
    // adapter.
    std::vector<std::string>* calls;
    explicit RecordingConsent(std::vector<std::string>* c) : calls(c) {}
    RookGamePod::IConsentHandler* GetHandler() override { return nullptr; }
    void ShowPrivacySettings() override { calls->push_back("ShowPrivacySettings"); }
    void ShowConsentSettings() override { calls->push_back("ShowConsentSettings"); }
};

class ConsentGateTest : public ::testing::Test {
protected:
    ConsentGateTest() {
        engine::Prefs::SetStore(&prefs);
        engine::Application::Reset();
        ClearEvents();
        // Another listener of the notification, as the attribution starter would be.
        GDPRConsentManager::OnGDPRVerified.Add(&heard, [this](bool status) { heard.push_back(status); });
    }
    ~ConsentGateTest() override {
        // The engine is emptied here because heard and podCalls are declared after it and so are
        // destroyed before it. Components have to be gone while those vectors still exist.
        engine.Clear();
        ClearEvents();
        engine::Application::Reset();
        // The store is a member of this fixture, so the global pointer to it must be dropped
        // before it dies.
        engine::Prefs::SetStore(nullptr);
    }
    static void ClearEvents() {
        GDPRConsentManager::OnGDPRVerified.Clear();
        GamePlayUI::OnLevelStartedEvent.Clear();
        GamePlayUI::OnLevelCompletedEvent.Clear();
        GamePlayUI::OnLevelFailEvent.Clear();
    }

    // A reporter created switched off, as the scene builds it.
    SDKManager& MakeReporter() {
        engine::GameObject& object = engine.CreateObject("SDKManager");
        // Switched off before the component is added, so the reporter is not enabled yet and each
        // test decides when its first activation happens.
        object.SetActive(false);
        return object.AddComponent<SDKManager>();
    }

    RookGamePod::RookGamePod& MakePod() {
        auto& pod = engine.CreateObject("RookGamePod").AddComponent<RookGamePod::RookGamePod>();
        pod._consentManagement = std::make_shared<RecordingConsent>(&podCalls);
        return pod;
    }

    engine::MemoryPrefs prefs;
    engine::Engine engine;
    std::vector<bool> heard;
    std::vector<std::string> podCalls;
};

TEST_F(ConsentGateTest, ReporterListensToTheVerifiedNotificationOnlyWhileActive) {
    SDKManager& reporter = MakeReporter();
    engine::GameObject& object = reporter.gameObject();
    const auto listeners = [] { return GDPRConsentManager::OnGDPRVerified.count(); };
    ASSERT_EQ(listeners(), 1u);  // the other listener alone

    // A second round catches a subscription that is left behind or added twice when the object is
    // switched on again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        object.SetActive(true);
        EXPECT_EQ(listeners(), 2u) << "one subscription per activation, never two";
        GDPRConsentManager::OnGDPRVerified.Raise(true);
        object.SetActive(false);
        EXPECT_EQ(listeners(), 1u) << "switching off removes the reporter's subscription and no other";
        GDPRConsentManager::OnGDPRVerified.Raise(false);
    }
    // Each round raises true while the reporter is on and false while it is off; the other
    // listener hears all four.
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true, false}));

    // The subscription is the reporter's own: taking the reporter's out leaves only the other listener.
    object.SetActive(true);
    // Listeners are removed by the address they were added under, here the reporter's own.
    GDPRConsentManager::OnGDPRVerified.Remove(&reporter);
    EXPECT_EQ(listeners(), 1u);
    object.SetActive(false);

    // Destroyed while active: its subscription goes with it, and a later notification is safe.
    object.SetActive(true);
    engine.Destroy(object);
    // Steps a frame so that the destruction is finished before the listeners are counted. The
    // references to the object and reporter must not be used from here on.
    engine.Step();
    EXPECT_EQ(listeners(), 1u);
    GDPRConsentManager::OnGDPRVerified.Raise(true);
    EXPECT_EQ(heard.back(), true);
}

TEST_F(ConsentGateTest, VerifyingConsentCompletesAtOnceAndTellsNobody) {
    RookGamePod::RookGamePod& pod = MakePod();
    (void)pod;
    GDPRConsentManager& gate = engine.CreateObject("GDPRConsentManager").AddComponent<GDPRConsentManager>();
    engine::Task<> verifying = gate.VerifyGDPRConsent();
    ASSERT_TRUE(verifying.valid());
    EXPECT_TRUE(verifying.IsCompleted());
    EXPECT_FALSE(verifying.IsFaulted());
    // Gives a notification put off to the next frame the chance to show up before the lists are
    // checked.
    engine.Step();
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(podCalls.empty());
}

TEST_F(ConsentGateTest, ConsentWindowIsAskedOfThePodsConsentSettings) {
    MakePod();
    GDPRConsentManager& gate = engine.CreateObject("GDPRConsentManager").AddComponent<GDPRConsentManager>();
    gate.ShowGDPRConsentWindow();
    EXPECT_EQ(podCalls, std::vector<std::string>{"ShowConsentSettings"});
    // A second request must reach the pod again; the gate does not remember that it has already
    // asked.
    gate.ShowGDPRConsentWindow();
    EXPECT_EQ(podCalls.size(), 2u);
    EXPECT_TRUE(heard.empty()) << "opening the window settles nothing";
}

TEST_F(ConsentGateTest, ConsentWindowWithoutPodOrConsentAdapterIsSafe) {
    GDPRConsentManager& gate = engine.CreateObject("GDPRConsentManager").AddComponent<GDPRConsentManager>();
    {
        engine::LogCapture log;
        // The test means something only without a pod, so one left over from an earlier test stops
        // it here.
        ASSERT_EQ(RookGamePod::RookGamePod::instance(), nullptr);
        gate.ShowGDPRConsentWindow();
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "GDPRConsentManager"), 1);
        EXPECT_EQ(log.Errors(), 0);
    }
    RookGamePod::RookGamePod& pod = MakePod();
    // Now the pod exists but its adapter does not, the second link in the chain that can be
    // missing.
    pod._consentManagement.reset();  // before the pod has its adapter
    gate.ShowGDPRConsentWindow();
    EXPECT_TRUE(podCalls.empty());
}

}  // namespace
