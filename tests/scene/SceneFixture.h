#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "consent/UserConsentManager.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/Selectable.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "engine/UiTesting.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "gameplay/Arrow.h"
#include "gameplay/BowControl.h"
#include "gameplay/DotRotator.h"
#include "gameplay/GamePlay.h"
#include "gameplay/InputManager.h"
#include "platform/android/AndroidBridge.h"
#include "platform/appsflyer/AppsFlyer.h"
#include "platform/consentplatform/ConsentPlatform.h"
#include "platform/facebook/FacebookSdk.h"
#include "platform/firebase/FirebaseApp.h"
#include "platform/firebase/FirebaseRemoteConfig.h"
#include "platform/gameanalytics/GameAnalytics.h"
#include "platform/haptics/Haptics.h"
#include "platform/purchasing/Store.h"
#include "pod/RookGamePod.h"
#include "pod/custom/FacebookHandler.h"
#include "progress/GameProgressManager.h"
#include "progress/ProfileManager.h"
#include "progress/SessionManager.h"
#include "scene/GameScene.h"
#include "screens/GamePlayUI.h"
#include "screens/UIController.h"

// The real scene on a headless engine, driven like a player would: frames, taps on the screen or on the
// world, presses of buttons by name through the event dispatcher, the back key, trips to the background.
// Every test gets a fresh preference store (kept across a restart within the test) and a log capture; the
// wall clock stands still unless the test moves it.
class SceneFixture : public ::testing::Test {
private:
    std::filesystem::path ownData_;

protected:
    using GameObject = engine::GameObject;
    using Clock = std::chrono::system_clock;

    void SetUp() override {
        engine::Prefs::SetStore(&prefs);
        engine::WallClock::SetFixed(kLaunchTime);
        // The tests of one program run side by side, each in a process of its own, on the program's data
        // directory: what a scene writes there (the kept remote values, the journals) is this process's own.
        engine::SetDataDirectory({});
        ownData_ = engine::DataDirectory() / ("process-" + std::to_string(::getpid()));
        engine::SetDataDirectory(ownData_);
        // A fresh device, as the store in memory is: no remote values kept by an earlier test's fetch (their
        // fetch time, this same fixed launch time, would still be within its hour).
        std::error_code kept;
        std::filesystem::remove(firebase::FirebaseRemoteConfig::KeptFile(), kept);
        ResetProcessState();
        // Unless a test plays a new installation, the player answered the consent window in an earlier run.
        if (answeredConsentBefore) engine::Prefs::SetInt(UserConsentManager::kConsentKey, 1);
        Prepare();
        Launch();
    }

    void TearDown() override {
        // Every manager the game reaches must be the scene's own: a missing one would have been made on a
        // fresh object named "Controller" by the single-instance accessor.
        if (engine_) {
            EXPECT_EQ(engine_->Find("Controller", true), nullptr) << "a manager was missing from the scene";
        }
        EXPECT_EQ(log.Errors(), 0) << log.Dump();
        Shutdown();
        ResetProcessState();
        engine::WallClock::UseSystemClock();
        engine::Prefs::SetStore(nullptr);
        engine::SetDataDirectory({});
        std::error_code gone;
        std::filesystem::remove_all(ownData_, gone);
    }

    // Stored values of an earlier run, written before the scene is built.
    virtual void Prepare() {}
    // Set false (in the test's constructor) to start as a new installation, with the consent window.
    bool answeredConsentBefore = true;

    // Process-wide settings of a launch (directories, stand-in simulations), made again at every launch.
    virtual void BeforeLaunch() {}

    // The application starts: the scene is built and its first frame runs.
    void Launch() {
        BeforeLaunch();
        engine_ = std::make_unique<engine::Engine>();
        backend_ = std::make_unique<engine::HeadlessBackend>();
        engine_->SetBackend(backend_.get());
        scene = GameScene::Build(*engine_);
        Step();
    }
    // The application closes (it is told so first) and everything it made is gone.
    void Shutdown() {
        if (!engine_) return;
        engine_->SendApplicationQuit();
        engine_.reset();
        backend_.reset();
    }
    // Closed and opened again on the same stored values.
    void Restart() {
        Shutdown();
        ResetProcessState();
        Relaunching();
        Launch();
    }
    // Before a restart's launch: what the build sets up for every launch alike (a consent flow, say).
    virtual void Relaunching() {}

    // --- driving ---
    engine::Engine& engine() const { return *engine_; }
    // The headless backend the scene runs on: a script of its own plays a trip to the background as a phone
    // makes it, with no frame there.
    engine::HeadlessBackend& backend() const { return *backend_; }
    void Step(int frames = 1) { engine_->StepFrames(frames); }
    void RunFor(double seconds) { engine_->RunFor(seconds); }
    bool RunUntil(const std::function<bool()>& condition, double maxSeconds = 5) {
        return engine_->RunUntil(condition, maxSeconds);
    }
    // RunUntil for a condition that also waits on a worker thread (the remote settings are read on a thread of
    // their own): each frame that finds it unmet gives that thread a moment of real time, so that a quick
    // build's frames do not use up the game time before the thread has had any.
    bool RunUntilWorkerAnswers(const std::function<bool()>& condition, double maxSeconds = 5) {
        return engine_->RunUntil(
                [&] {
                    if (condition()) return true;
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    return false;
                },
                maxSeconds);
    }
    // A finger down for one frame and up in the next, at a screen point (pixels, origin lower-left).
    void Tap(engine::Vec2 screenPoint) { engine::UiTesting::Tap(*engine_, screenPoint); }
    void TapWorld(engine::Vec2 worldPoint) { Tap(engine::Camera::main().WorldToScreenPoint(worldPoint)); }
    // A tap in play: the middle of the screen, where no button lies.
    void TapToThrow() {
        Tap({static_cast<float>(engine::Screen::width()) / 2, static_cast<float>(engine::Screen::height()) / 2});
    }
    engine::UiPressResult Press(std::string_view buttonName) { return engine::UiTesting::Press(*engine_, buttonName); }
    // Why a press of the named control would not reach it now; nothing when it would.
    std::optional<std::string> WhyNotPressable(std::string_view buttonName) const {
        GameObject* found = engine_->Find(buttonName);
        engine::Selectable* control = found ? found->GetComponent<engine::Selectable>() : nullptr;
        if (!control) return "no active control named " + std::string(buttonName);
        return engine::UiTesting::WhyNotPressable(*engine_, *control);
    }
    // A new installation's first start: the consent window is accepted.
    void AcceptConsentWindow() {
        const engine::UiPressResult accepted = Press("AcceptButton");
        ASSERT_TRUE(accepted) << accepted.reason;
        Step(2);
    }
    void Back() {
        engine_->input().FeedKeyPress(engine::KeyCode::Escape);
        Step();
    }
    // Lets the input gate reopen and a pop-in or fade end before the next press.
    void Settle() { RunFor(0.4); }

    // The application goes to the background; no frame runs there. Coming back, the wall clock has moved on.
    void GoToBackground() { engine_->SendApplicationPause(true); }
    void ComeBack(std::chrono::seconds away) {
        engine::WallClock::Advance(away);
        engine_->SendApplicationPause(false);
        Step();
    }

    // Home -> level selection -> the level's button, through the real buttons; answers once taps throw.
    void PlayFromHome(int level) {
        ASSERT_TRUE(IsOpen("HomeScreen"));
        ASSERT_TRUE(Press("BtnPlay")) << Press("BtnPlay").reason;
        Settle();
        PressLevelButton(level);
    }
    void PressLevelButton(int level) {
        const std::string name = "Level-" + std::to_string(level);
        // The buttons are laid out a moment after the list first opens.
        ASSERT_TRUE(RunUntil([&] { return !WhyNotPressable(name); }, 2)) << name << ": " << *WhyNotPressable(name);
        ASSERT_TRUE(Press(name));
        ASSERT_TRUE(RunUntil([&] { return gamePlay().isGamePlay; }, 2)) << "level " << level << " did not start";
    }
    // A throw and time for the arrow to reach the disc and settle.
    void Throw() {
        TapToThrow();
        RunFor(0.3);
    }

    // --- reading ---
    GamePlay& gamePlay() const { return *scene.playField.gamePlay; }
    GamePlayUI& lifecycle() const { return *scene.hud.gamePlayUI; }
    UIController& ui() const { return *scene.ui; }
    const std::vector<std::string>& Stack() const { return scene.ui->screenStack; }
    bool IsOpen(const std::string& screen) const {
        GameObject* found = engine_->Find(screen);
        return found && found->activeInHierarchy();
    }
    double Now() const { return engine::Time::time(); }
    int Progress() const { return GameProgressManager::Instance()->GetLevelsCompleted(); }
    int ArrowsInDisc() const {
        std::vector<Arrow*> found;
        scene.playField.dotRotator->gameObject().GetComponentsInChildren<Arrow>(found);
        return static_cast<int>(found.size());
    }
    // How often a clip has been started in this run.
    int Played(std::string_view clip) const {
        int n = 0;
        for (const engine::AudioJournalEntry& e : engine::Audio::Of(*engine_).entries()) n += e.clipName == clip;
        return n;
    }
    static std::vector<std::string> Names(std::initializer_list<const char*> names) {
        return {names.begin(), names.end()};
    }

    static constexpr Clock::time_point kLaunchTime = Clock::time_point{std::chrono::hours(24 * 20000 + 9)};

    engine::MemoryPrefs prefs;
    engine::LogCapture log;
    GameScene scene;

private:
    // What lives beyond one engine: static events, the input gate, application and screen state, resources.
    static void ResetProcessState() {
        GamePlayUI::OnLevelStartedEvent.Clear();
        GamePlayUI::OnLevelCompletedEvent.Clear();
        GamePlayUI::OnLevelFailEvent.Clear();
        ProfileManager::OnSoundStatusChangedEvent.Clear();
        ProfileManager::OnHapticStatusChangedEvent.Clear();
        SessionManager::OnSessionUpdatedEvent.Clear();
        InputManager::isTouchAvailable = true;
        engine::Application::Reset();
        engine::Screen::Reset();
        engine::Camera::main().orthographicSize = 5;
        engine::Resources::Clear();
        haptics::Haptics::Reset();
        firebase::FirebaseApp::Reset();
        gameanalytics::GameAnalytics::Reset();
        appsflyer::AppsFlyer::Reset();
        facebook::FacebookSdk::Reset();
        purchasing::Store::Reset();
        // A new launch makes its consent manager again; the device speaks American English.
        UserConsentManager::Reset();
        android::Platform::SetLocale("en", "US");
        cmp::ConsentPlatform::Reset();
        RookGamePod::RookGamePod::consentFlow = RookGamePod::RookGamePod::ConsentFlow::Gdpr;
    }

    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::HeadlessBackend> backend_;
};
