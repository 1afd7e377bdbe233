/*
 * Runs the player's profile inside a small engine and checks how its switches, the purchase and
 * the rating request reach the stored settings, the event listeners, the two pods and the two ad
 * buttons. The fixture owns an in-memory store that outlives a launch, so a second Start() in one
 * test acts as a restart with the same settings. Launch wires the objects and runs one engine
 * step, in which the profile reads the store; values that a start should see must be stored before
 * Start() is called. The sound and haptic events are static, and the fixture collects them across
 * launches.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Button.h"
#include "monetization/AppLovinAdManager.h"
#include "monetization/SDKManager.h"
#include "pod/DesignEvent.h"
#include "pod/IAnalytics.h"
#include "pod/RookGamePod.h"
#include "progress/ProfileManager.h"
#include "screens/UIController.h"

using engine::LogLevel;

namespace {

// Keeps the parameter of every design record the pod passes on.
class DesignRecorder : public RookGamePod::IAnalytics {
public:
    void SendEvent(const RookGamePod::AnalyticsEvent* event) override {
        // The cast gives null for an event of another kind, which is skipped. An empty list
        // therefore means that no design event came, not that nothing was sent.
        if (auto* design = dynamic_cast<const RookGamePod::DesignEvent*>(event)) params.push_back(design->paramName);
    }
    std::vector<std::string> params;
};

// One launch of the game: the profile and what it talks to. The ad rules hold a pod of their own, so that
// a test can tell which of the two ways reached a pod.
struct Launch {
    // The raw pointers below refer to objects made through this engine, so they are good only as
    // long as it lives.
    engine::Engine engine;
    RookGamePod::RookGamePod* adRulesPod = nullptr;
    RookGamePod::RookGamePod* pod = nullptr;  // the pod's single instance
    SDKManager* sdk = nullptr;
    AppLovinAdManager* adRules = nullptr;
    UIController* ui = nullptr;
    engine::GameObject* removeAds = nullptr;
    engine::GameObject* restoreAds = nullptr;
    ProfileManager* profile = nullptr;
    // The pod gets this same recorder in the constructor, so a test can read here what the pod has
    // sent.
    std::shared_ptr<DesignRecorder> design = std::make_shared<DesignRecorder>();

    Launch() {
        // Two pods are made, and the tests expect the second to be the instance: after a start
        // with a stored purchase only that one is marked ad-free.
        adRulesPod = &engine.CreateObject("AdRulesPod").AddComponent<RookGamePod::RookGamePod>();
        pod = &engine.CreateObject("RookGamePod").AddComponent<RookGamePod::RookGamePod>();
        pod->_designAnalytics = design;

        sdk = &engine.CreateObject("SDKManager").AddComponent<SDKManager>();
        sdk->rookGamePod = pod;
        sdk->hasGAInitialized = true;

        adRules = &engine.CreateObject("AppLovinAdManager").AddComponent<AppLovinAdManager>();
        adRules->rookGamePod = adRulesPod;

        // The screen controller is only asked for its two buttons; switched off, it opens no screens.
        engine::GameObject& controller = engine.CreateObject("UIController");
        // Comes before AddComponent, so the controller is at no moment attached to an active
        // object.
        controller.SetActive(false);
        ui = &controller.AddComponent<UIController>();
        // The objects are kept beside their button components because the tests check visibility
        // on the object, through activeSelf().
        removeAds = &engine.CreateObject("btnRemoveAds");
        restoreAds = &engine.CreateObject("btnRestoreAds");
        ui->btnRemoveAds = &removeAds->AddComponent<engine::Button>();
        ui->btnRestoreAds = &restoreAds->AddComponent<engine::Button>();

        profile = &engine.CreateObject("ProfileManager").AddComponent<ProfileManager>();
        // This runs inside the constructor, so a listener attached once the launch is built would
        // miss what a start announces. The fixture subscribes in SetUp for that reason.
        engine.Step();  // starts: the profile reads the stored settings
    }
};

class ProfileManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::SetStore(&prefs);
        engine::Application::Reset();
        // The events are static and would otherwise keep listeners that point to the fixture of an
        // earlier test.
        ClearEvents();
        ProfileManager::OnSoundStatusChangedEvent.Add(this, [this](bool on) { soundEvents.push_back(on); });
        ProfileManager::OnHapticStatusChangedEvent.Add(this, [this](bool on) { hapticEvents.push_back(on); });
    }
    // The launch goes first, while its store is still set. The listeners hold the fixture's
    // address, so they have to be gone before it is destroyed.
    void TearDown() override {
        launch.reset();
        ClearEvents();
        engine::Application::Reset();
        engine::Prefs::SetStore(nullptr);
    }
    static void ClearEvents() {
        ProfileManager::OnSoundStatusChangedEvent.Clear();
        ProfileManager::OnHapticStatusChangedEvent.Clear();
    }
    // Ends the running launch, if there is one, before the next is built, so two never overlap.
    // References from an earlier Start() are dead after this call, while the store and the
    // collected events stay.
    Launch& Start() {
        launch.reset();
        launch.emplace();
        return *launch;
    }

    engine::MemoryPrefs prefs;
    std::vector<bool> soundEvents;
    std::vector<bool> hapticEvents;
    // Empty until the first Start(). It is declared after the store, so it is also destroyed
    // before it.
    std::optional<Launch> launch;
};

// With an empty store the profile falls back to its defaults. Being on is the normal case and is
// not announced at start.
TEST_F(ProfileManagerTest, AFreshInstallHasSoundAndHapticsOnAndIsNotAdFree) {
    engine::LogCapture log;
    Launch& game = Start();
    EXPECT_TRUE(game.profile->isSoundEnabled);
    EXPECT_TRUE(game.profile->isHapticEnabled);
    EXPECT_FALSE(game.profile->isUserAdFree);
    EXPECT_FALSE(game.profile->IsAppAdFree());
    EXPECT_TRUE(soundEvents.empty());
    EXPECT_TRUE(hapticEvents.empty());
    EXPECT_FALSE(log.Contains("Removing Ads"));
    EXPECT_TRUE(game.removeAds->activeSelf());
    EXPECT_FALSE(game.pod->_isAdFree);
    EXPECT_EQ(game.profile->totalLevels, 240);
    EXPECT_EQ(game.profile->iOSAppId.size(), 9u);
}

TEST_F(ProfileManagerTest, SwitchingSoundStoresTheInverseAnnouncesAndReports) {
    Launch& game = Start();
    game.profile->ToggleSoundStatus();
    EXPECT_FALSE(game.profile->isSoundEnabled);
    // The key holds the opposite of its name: sound off is stored as 1, sound on as 0. The default
    // of -1 tells a missing key from a stored 0.
    EXPECT_EQ(prefs.GetInt("isSoundEnabled", -1), 1);
    EXPECT_EQ(soundEvents, std::vector<bool>{false});
    EXPECT_EQ(game.design->params, std::vector<std::string>{"options:sound:off"});

    game.profile->ToggleSoundStatus();
    EXPECT_TRUE(game.profile->isSoundEnabled);
    EXPECT_EQ(prefs.GetInt("isSoundEnabled", -1), 0);
    EXPECT_EQ(soundEvents, (std::vector<bool>{false, true}));
    EXPECT_EQ(game.design->params, (std::vector<std::string>{"options:sound:off", "options:sound:on"}));
    EXPECT_TRUE(hapticEvents.empty());
}

// Haptics use the same inverted storage as sound, but a switch sends no design event.
TEST_F(ProfileManagerTest, SwitchingHapticsStoresTheInverseAndAnnouncesWithoutReporting) {
    Launch& game = Start();
    game.profile->TogglHapticStatus();
    EXPECT_FALSE(game.profile->isHapticEnabled);
    EXPECT_EQ(prefs.GetInt("isHapticEnabled", -1), 1);
    game.profile->TogglHapticStatus();
    EXPECT_TRUE(game.profile->isHapticEnabled);
    EXPECT_EQ(prefs.GetInt("isHapticEnabled", -1), 0);
    EXPECT_EQ(hapticEvents, (std::vector<bool>{false, true}));
    EXPECT_TRUE(soundEvents.empty());
    EXPECT_TRUE(game.design->params.empty());
}

TEST_F(ProfileManagerTest, SwitchesSurviveARestartAndAnOffSwitchIsAnnouncedOnceAtStart) {
    Start().profile->ToggleSoundStatus();
    launch->profile->TogglHapticStatus();
    // Drops the events of the two switches above, so that what is counted below comes from the
    // second start alone.
    soundEvents.clear();
    hapticEvents.clear();

    Launch& again = Start();
    EXPECT_FALSE(again.profile->isSoundEnabled);
    EXPECT_FALSE(again.profile->isHapticEnabled);
    EXPECT_EQ(soundEvents, std::vector<bool>{false});
    EXPECT_EQ(hapticEvents, std::vector<bool>{false});
    again.engine.StepFrames(3);
    EXPECT_EQ(soundEvents.size(), 1u) << "only at start";
}

TEST_F(ProfileManagerTest, OnlyTheSwitchThatIsOffIsAnnouncedAtStart) {
    // Stored values are inverted, so 1 means haptics off and 0 means sound on. Only the first is
    // announced.
    prefs.SetInt("isHapticEnabled", 1);
    prefs.SetInt("isSoundEnabled", 0);
    Launch& game = Start();
    EXPECT_TRUE(game.profile->isSoundEnabled);
    EXPECT_FALSE(game.profile->isHapticEnabled);
    EXPECT_TRUE(soundEvents.empty());
    EXPECT_EQ(hapticEvents, std::vector<bool>{false});
}

TEST_F(ProfileManagerTest, TheRateRequestComesAtEveryTenthLevelUpTo50UntilThePlayerRates) {
    engine::Application::SetIdentifier("com.brenvik.gyrelance.test");
    Launch& game = Start();
    // 60 and 100 are multiples of ten but lie above 50; 9, 15 and 51 are no multiples of ten.
    const struct {
        int level;
        bool ask;
    } table[] = {{10, true}, {20, true}, {50, true}, {60, false}, {15, false}, {9, false}, {51, false}, {100, false}};
    for (const auto& row : table) EXPECT_EQ(game.profile->DoShowReviewPopup(row.level), row.ask) << row.level;

    game.profile->NavigateToRateURL();
    EXPECT_EQ(engine::Application::lastOpenedUrl(),
              "https://play.google.com/store/apps/details?id=com.brenvik.gyrelance.test");
    EXPECT_EQ(prefs.GetInt("Rated", -1), 1);
    // Opening the store page counts as having rated, so even 10, 20 and 50 no longer ask.
    for (const auto& row : table) EXPECT_FALSE(game.profile->DoShowReviewPopup(row.level)) << row.level;
}

TEST_F(ProfileManagerTest, AnyStoredRatedValueStopsTheRequest) {
    // The presence of the key decides, not its value: even a stored 0 ends the requests.
    prefs.SetInt("Rated", 0);
    EXPECT_FALSE(Start().profile->DoShowReviewPopup(10));
}

TEST_F(ProfileManagerTest, ThePurchaseTellsBothPodsHidesTheButtonsAndLastsAcrossLaunches) {
    {
        // The inner block ends this capture before the next one begins, so each counts the log
        // lines of one launch.
        engine::LogCapture log;
        Launch& game = Start();
        game.profile->SetAppAsAdFree();
        EXPECT_TRUE(game.profile->isUserAdFree);
        EXPECT_TRUE(game.profile->IsAppAdFree());
        EXPECT_EQ(prefs.GetInt("isUserAdFree"), 1);
        EXPECT_EQ(log.Count(LogLevel::Info, "Removing Ads"), 1);
        EXPECT_TRUE(game.pod->_isAdFree) << "told through the pod's instance";
        EXPECT_TRUE(game.adRulesPod->_isAdFree) << "told again through the ad rules' pod";
        EXPECT_FALSE(game.removeAds->activeSelf());
        EXPECT_FALSE(game.restoreAds->activeSelf());
    }
    engine::LogCapture log;
    Launch& again = Start();
    EXPECT_TRUE(again.profile->isUserAdFree);
    EXPECT_EQ(log.Count(LogLevel::Info, "Removing Ads"), 1);
    EXPECT_TRUE(again.pod->_isAdFree);
    // The second launch has new pods, so this flag would be set only if the start had also gone
    // through the ad rules.
    EXPECT_FALSE(again.adRulesPod->_isAdFree) << "a start tells the pod once, through its instance";
    EXPECT_FALSE(again.removeAds->activeSelf());
    EXPECT_FALSE(again.restoreAds->activeSelf());
}

TEST_F(ProfileManagerTest, AStoredPurchaseFlagOtherThanOneIsNotAdFree) {
    // Only the exact value 1 counts as a purchase; 2 is treated like a missing key.
    prefs.SetInt("isUserAdFree", 2);
    Launch& game = Start();
    EXPECT_FALSE(game.profile->isUserAdFree);
    EXPECT_TRUE(game.removeAds->activeSelf());
    EXPECT_FALSE(game.pod->_isAdFree);
}

TEST_F(ProfileManagerTest, RevokingDeletesTheKeyAndTellsNobodyUntilTheNextStart) {
    Launch& game = Start();
    game.profile->SetAppAsAdFree();
    game.profile->RevokeAdFreeStatus();
    EXPECT_FALSE(prefs.HasKey("isUserAdFree"));
    EXPECT_FALSE(game.profile->isUserAdFree);
    // Revoking changes the store and the profile's own flag at once, but the buttons stay hidden
    // and the pod stays ad-free. The next launch builds new objects and finds no key, so both are
    // back to normal.
    EXPECT_FALSE(game.removeAds->activeSelf());
    EXPECT_TRUE(game.pod->_isAdFree);

    Launch& again = Start();
    EXPECT_FALSE(again.profile->isUserAdFree);
    EXPECT_TRUE(again.removeAds->activeSelf());
    EXPECT_FALSE(again.pod->_isAdFree);
}

TEST_F(ProfileManagerTest, TheSecondStandingIsGrantedOnlyWhereItIsOffered) {
    Launch& game = Start();
    // With the offer off the call changes nothing. With it on, IsAppAdFree() turns true while
    // isUserAdFree stays false, so code that asks about ads has to use the method and not the
    // field.
    game.profile->appSubscribedForNBO = false;
    game.profile->SetUserAsNBO();
    EXPECT_FALSE(game.profile->IsNBOUser());
    EXPECT_TRUE(game.removeAds->activeSelf());

    game.profile->appSubscribedForNBO = true;
    game.profile->SetUserAsNBO();
    EXPECT_TRUE(game.profile->isUserNBO);
    EXPECT_TRUE(game.profile->IsNBOUser());
    EXPECT_TRUE(game.profile->IsAppAdFree());
    EXPECT_FALSE(game.profile->isUserAdFree);
    EXPECT_FALSE(prefs.HasKey("isUserAdFree")) << "not stored";
    EXPECT_FALSE(game.removeAds->activeSelf());
    EXPECT_TRUE(game.pod->_isAdFree);
}

TEST_F(ProfileManagerTest, InitialiseReadsTheStoredSettingsAgain) {
    Launch& game = Start();
    // Written behind the profile's back: the running profile learns of it only through
    // Initialise(), which also announces the sound as off.
    prefs.SetInt("isSoundEnabled", 1);
    game.profile->Initialise();
    EXPECT_FALSE(game.profile->isSoundEnabled);
    EXPECT_EQ(soundEvents, std::vector<bool>{false});
}

}  // namespace
