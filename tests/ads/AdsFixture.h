/*
 * Gives each ad test its own engine, in-memory preferences, fixed clock and recording analytics,
 * and resets the process-wide state around it. The constructor prepares only the globals; Build
 * then creates and wires the objects. From there a test sets what the fakes have loaded, calls the
 * ad manager, and reports the display through the fakes, which pass it to the pod's display
 * listeners.
 */
#pragma once

// A small hand-built scene around the ad rules: the pod with a fake network and recording analytics, the
// ad manager and its idle watcher, the analytics reporter, the profile, play, the level lifecycle and the
// screens the rewarded flow tells.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "gameplay/GamePlay.h"
#include "monetization/AdsOnIdleTimeHandler.h"
#include "monetization/AppLovinAdManager.h"
#include "monetization/SDKManager.h"
#include "pod/RookGamePod.h"
#include "progress/ProfileManager.h"
#include "screens/GamePlayUI.h"
#include "screens/UIController.h"
#include "tests/ads/AdFakes.h"
#include "tests/pod/PodFakes.h"

namespace adtest {

class AdsFixture : public ::testing::Test {
protected:
    AdsFixture() {
        // The store is set before any component exists, because the ad manager reads its delay
        // from the preferences when it becomes active.
        engine::Prefs::SetStore(&prefs);
        engine::Application::Reset();
        // The clock is pinned to 438,000 hours (24 * 365 * 50) after its epoch, so results do not
        // depend on the day the tests run.
        engine::WallClock::SetFixed(engine::WallClock::TimePoint{} + std::chrono::hours(24 * 365 * 50));
        ClearEvents();
    }
    ~AdsFixture() override {
        // The scene goes first, while the preference store and the pinned clock are still in place
        // for code that runs as components are torn down.
        engine.Clear();
        ClearEvents();
        engine::WallClock::UseSystemClock();
        engine::Prefs::SetStore(nullptr);
    }
    // These events are static and outlive a test. A handler left behind would be called by the
    // next test's events, so they are cleared both before and after.
    static void ClearEvents() {
        GamePlayUI::OnLevelStartedEvent.Clear();
        GamePlayUI::OnLevelCompletedEvent.Clear();
        GamePlayUI::OnLevelFailEvent.Clear();
        ProfileManager::OnSoundStatusChangedEvent.Clear();
        ProfileManager::OnHapticStatusChangedEvent.Clear();
    }

    // Builds the scene and runs one frame, so that every component has started.
    void Build() {
        pod = &engine.CreateObject("RookGamePod").AddComponent<RookGamePod::RookGamePod>();
        // The fixture keeps a share of both recorders, so tests read the very records the pod has
        // sent.
        pod->_designAnalytics = design;
        pod->_progressionAnalytics = progression;
        network->interstitialAd = std::make_unique<FakeInterstitial>();
        network->rewardedAd = std::make_unique<FakeRewarded>();
        // Both fakes report to the pod's own reaction object rather than to the manager, so
        // Displayed() and Hidden() also stop and restart the game clock as in play.
        network->interstitialAd->display = pod->_adDisplayReaction;
        network->rewardedAd->display = pod->_adDisplayReaction;
        pod->_adNetwork = network;

        profile = &engine.CreateObject("ProfileManager").AddComponent<ProfileManager>();
        gamePlay = &engine.CreateObject("GamePlay").AddComponent<GamePlay>();
        gamePlayUI = &engine.CreateObject("GamePlayUI").AddComponent<GamePlayUI>();
        gamePlayUI->gamePlay = gamePlay;

        // Kept inactive: only its screen references are needed here.
        engine::GameObject& controller = engine.CreateObject("UIController");
        // Switched off before the component is added, as adding it to an active object would run
        // its start-up code.
        controller.SetActive(false);
        ui = &controller.AddComponent<UIController>();
        levelFailScreen = &engine.CreateObject("LevelFail");
        levelFailScreen->SetActive(false);
        ui->levelFailScreen = levelFailScreen;
        rescueScreen = &engine.CreateObject("RescueScreen");
        rescueScreen->SetActive(false);
        ui->rescueScreen = rescueScreen;
        ui->levelCompleteScreen = &engine.CreateObject("LevelComplete");
        ui->levelCompleteScreen->SetActive(false);

        sdk = &engine.CreateObject("SDKManager").AddComponent<SDKManager>();
        sdk->rookGamePod = pod;

        watcherObject = &engine.CreateObject("AdsOnIdleTimeHandler");
        // The watcher starts inactive too; the manager gets the object itself, not the component,
        // further down.
        watcherObject->SetActive(false);
        watcher = &watcherObject->AddComponent<AdsOnIdleTimeHandler>();

        ads = &engine.CreateObject("AppLovinAdManager").AddComponent<AppLovinAdManager>();
        ads->rookGamePod = pod;
        ads->adsOnIdleTimeHandler = watcherObject;
        // The references above have to be set before this frame, in which the components start and
        // may use them.
        engine.Step();
    }

    // Valid only after Build, and no longer once a test has reset the format in the network.
    // Clearing the pod's _adNetwork does no harm, since this goes through the fixture's own
    // pointer.
    FakeInterstitial& interstitial() { return *network->interstitialAd; }
    FakeRewarded& rewarded() { return *network->rewardedAd; }

    // The paramName of every design record sent so far.
    std::vector<std::string> DesignParams() const {
        // Names are in sending order and accumulate from Build on; a test that wants those of one
        // step clears design->sent first.
        std::vector<std::string> params;
        for (const auto* record : design->OfKind<RookGamePod::DesignEvent>()) params.push_back(record->paramName);
        return params;
    }

    // Declared before the engine and therefore destroyed after it, so the store outlives the
    // components that use it.
    engine::MemoryPrefs prefs;
    engine::Engine engine;
    std::shared_ptr<podtest::RecordingAnalytics> design = std::make_shared<podtest::RecordingAnalytics>("design");
    std::shared_ptr<podtest::RecordingAnalytics> progression =
        std::make_shared<podtest::RecordingAnalytics>("progression");
    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();

    // Plain pointers to objects the engine owns: null until Build, and dangling once the engine is
    // cleared.
    RookGamePod::RookGamePod* pod = nullptr;
    ProfileManager* profile = nullptr;
    GamePlay* gamePlay = nullptr;
    GamePlayUI* gamePlayUI = nullptr;
    UIController* ui = nullptr;
    engine::GameObject* levelFailScreen = nullptr;
    engine::GameObject* rescueScreen = nullptr;
    SDKManager* sdk = nullptr;
    engine::GameObject* watcherObject = nullptr;
    AdsOnIdleTimeHandler* watcher = nullptr;
    AppLovinAdManager* ads = nullptr;
};

}  // namespace adtest
