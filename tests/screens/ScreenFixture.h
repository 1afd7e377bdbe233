/*
 * Builds a working set of screens for the tests, with an ad network and analytics under the test's
 * control in place of real ones. SetUp clears shared state, calls Prepare and then SetUpScene,
 * which makes the canvas and screens first, next the managers and the play field, and connects the
 * UIController last. Tests then act through the helpers at the end and read the stack, the
 * progress and the scene parts kept as members. Time moves only when a helper or the test runs the
 * engine.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "engine/UiTesting.h"
#include "gameplay/BowControl.h"
#include "gameplay/GamePlay.h"
#include "gameplay/InputManager.h"
#include "gameplay/PlayFieldBuilder.h"
#include "pod/DesignEvent.h"
#include "pod/IAdNetwork.h"
#include "pod/IAnalytics.h"
#include "pod/RookGamePod.h"
#include "progress/GameProgressManager.h"
#include "progress/ProfileManager.h"
#include "screens/CommonMessageScreen.h"
#include "screens/GamePlayUI.h"
#include "screens/LevelSelection.h"
#include "screens/ScreenBuilders.h"
#include "screens/UIController.h"
#include "tests/common/UiFixture.h"

// A rewarded format whose readiness the test decides.
class TestRewarded : public RookGamePod::IAdRewarded {
public:
    bool ready = false;
    int shows = 0;
    bool isRewardedAvailable() const override { return ready; }
    void LoadRewarded() override {}
    // Counts the request and never calls the callback. A test that needs an answer to the ad has
    // to report it itself, for instance through OnRescueStatusChanged.
    void ShowRewardedAd(std::any, RewardCallback, const std::string&) override { ++shows; }
    void Dispose() override {}
};

// Offers a rewarded format only; banner and interstitial are null.
class TestAdNetwork : public RookGamePod::IAdNetwork {
public:
    TestRewarded rewardedAd;
    RookGamePod::IAdBanner* banner() const override { return nullptr; }
    RookGamePod::IAdInterstitial* interstitial() const override { return nullptr; }
    // The interface returns a non-const pointer from a const method, hence the cast. The fixture
    // creates the network as a non-const object, so changing the format through this pointer is
    // well defined.
    RookGamePod::IAdRewarded* rewarded() const override { return const_cast<TestRewarded*>(&rewardedAd); }
};

// Keeps the design records' paths ("display:lobby", ...).
class TestDesignAnalytics : public RookGamePod::IAnalytics {
public:
    std::vector<std::string> paths;
    void SendEvent(const RookGamePod::AnalyticsEvent* event) override {
        // Other kinds of event fail the cast and are skipped. The path is copied into the list, so
        // nothing refers to the event after the call.
        if (auto* design = dynamic_cast<const RookGamePod::DesignEvent*>(event)) paths.push_back(design->paramName);
    }
    int Count(const std::string& path) const { return static_cast<int>(std::count(paths.begin(), paths.end(), path)); }
};

// The screens as the scene puts them together: the root canvas, home, level selection and the HUD from the
// builders, the play field, the managers, a dialog wired to its handlers, and plain result screens.
class ScreenFixture : public testcommon::UiFixture {
protected:
    void SetUp() override {
        // Shared state is cleared before Prepare runs, so what a test stores there is still
        // present when the scene is built.
        ResetProcessState();
        // These events are static and outlive a fixture. Handlers added by an earlier test capture
        // that test's object, so they must be gone before a new level can raise the events.
        GamePlayUI::OnLevelStartedEvent.Clear();
        GamePlayUI::OnLevelCompletedEvent.Clear();
        GamePlayUI::OnLevelFailEvent.Clear();
        Prepare();
        SetUpScene();
    }

    void TearDown() override {
        engine.Clear();
        // The flag is static, so a test that blocked input would otherwise pass that on to the
        // next one.
        InputManager::isTouchAvailable = true;
        engine::Prefs::SetStore(nullptr);
    }

    // Before the scene is built: stored progress and the like.
    virtual void Prepare() {}

    void SetUpScene() {
        // The canvas comes first because the screens below take its root as their parent.
        canvas = ScreenBuilders::BuildUICanvas();
        home = ScreenBuilders::BuildHomeScreen(canvas.root);
        levels = ScreenBuilders::BuildLevelSelectScreen(canvas.root);
        hud = ScreenBuilders::BuildGamePlayHud(canvas.root);
        levelComplete = &PlainScreen("LevelComplete");
        levelFail = &PlainScreen("LevelFail");
        rescue = &PlainScreen("RescueScreen");
        info = &PlainScreen("InfoScreen");
        BuildDialog();

        GameObject& managers = engine.CreateObject("Managers");
        managers.AddComponent<InputManager>();
        managers.AddComponent<GameProgressManager>();
        profile = &managers.AddComponent<ProfileManager>();
        pod = &managers.AddComponent<RookGamePod::RookGamePod>();
        // The pod shares ownership of these two objects with the fixture, so a test can change ad
        // readiness or count records while the game uses them.
        pod->_adNetwork = network;
        pod->_designAnalytics = analytics;

        field = PlayFieldBuilder::BuildPlayField(engine, nullptr, false);
        // The HUD and the play field come from separate builders and know nothing of each other
        // until these two lines link them.
        hud.gamePlayUI->gamePlay = field.gamePlay;
        field.gamePlay->txtTapToPlay = hud.txtTapToPlay;

        GameObject& holder = engine.CreateObject("UIController");
        // The holder stays inactive until the screen references are set, so the controller does
        // not become active half connected.
        holder.SetActive(false);
        ui = &holder.AddComponent<UIController>();
        ScreenBuilders::Connect(*ui, canvas, home, levels, hud);
        ui->levelCompleteScreen = levelComplete;
        ui->levelFailScreen = levelFail;
        ui->rescueScreen = rescue;
        ui->infoScreen = info;
        ui->commonMessageScreen = dialogRoot;
        holder.SetActive(true);
        // Runs one frame, so that a test begins with a scene that has already been through its
        // first update.
        engine.Step();
    }

    // Makes a result screen with a tinted image and no logic of its own. A test that needs
    // behaviour adds the component itself.
    GameObject& PlainScreen(const std::string& name) {
        GameObject& root = ScreenBuilders::MakeScreenRoot(name, canvas.root);
        root.AddComponent<engine::Image>().color = engine::Color::Black().WithAlpha(0.5f);
        return root;
    }

    void BuildDialog() {
        GameObject& root = ScreenBuilders::MakeScreenRoot("CommonMessageScreen", canvas.root);
        root.AddComponent<engine::Image>().color = engine::Color::Black().WithAlpha(0.6f);
        dialog = &root.AddComponent<CommonMessageScreen>();
        // The button handlers capture this local pointer by value, so they depend on the dialog
        // and not on the fixture.
        CommonMessageScreen* d = dialog;
        d->txtDescription = &ScreenBuilders::MakeText("TxtDescription", &root, "", 60, engine::Color::White());
        engine::Button& positive = ScreenBuilders::MakeButton("BtnPositive", &root, {0.5f, 0.5f}, {-220, -200},
                                                             {300, 150}, "Yes", engine::Color::White());
        engine::Button& negative = ScreenBuilders::MakeButton("BtnNegative", &root, {0.5f, 0.5f}, {220, -200},
                                                             {300, 150}, "No", engine::Color::White());
        engine::Button& confirm = ScreenBuilders::MakeButton("BtnConfirm", &root, {0.5f, 0.5f}, {0, -200},
                                                            {300, 150}, "Ok", engine::Color::White());
        positive.onClick.AddPersistentListener([d] { d->OnYesButtonPressed(); });
        negative.onClick.AddPersistentListener([d] { d->OnNoButtonPressed(); });
        confirm.onClick.AddPersistentListener([d] { d->OnOkButtonPressed(); });
        d->btnPositive = &positive;
        d->btnNegative = &negative;
        d->btnConfirm = &confirm;
        // Each caption is the first child of its button, so a change in how MakeButton arranges
        // children would break these three lines.
        d->btnPositiveText = positive.gameObject().child(0).GetComponent<engine::Text>();
        d->btnNegativeText = negative.gameObject().child(0).GetComponent<engine::Text>();
        d->btnConfirmText = confirm.gameObject().child(0).GetComponent<engine::Text>();
        dialogRoot = &root;
    }

    // --- driving ---
    void Back() {
        // The key press is only queued here; the frame that follows lets the screens react to it.
        engine.input().FeedKeyPress(engine::KeyCode::Escape);
        engine.Step();
    }
    // Waits out the input gate and any pop-in before the next press.
    void Settle() { Run(0.4); }

    // Returns a copy, so a stack saved before an action can be compared with the one after it.
    std::vector<std::string> Stack() const { return ui->screenStack; }

    // Home -> level selection -> level n, through the controller's transitions.
    void GoToLevel(int level) {
        // Calls the controller directly, without pressing buttons, so it also works for levels
        // that are still locked in the list and from a level already in play. The wait after each
        // step lets one transition finish before the next begins.
        ui->OpenLevelSelectionScreenFromHomeScreen();
        Settle();
        ui->OpenGamePlayFromLevelSelection(level);
        Settle();
    }

    // Overwrites the stored value in either direction, unlike completing a level, which never
    // lowers it.
    void SetProgress(int completed) { GameProgressManager::Instance()->SetLevelsCompletedForced(completed); }
    int Progress() const { return GameProgressManager::Instance()->GetLevelsCompleted(); }

    std::shared_ptr<TestAdNetwork> network = std::make_shared<TestAdNetwork>();
    std::shared_ptr<TestDesignAnalytics> analytics = std::make_shared<TestDesignAnalytics>();
    ScreenBuilders::UICanvasParts canvas;
    ScreenBuilders::HomeScreenParts home;
    ScreenBuilders::LevelSelectParts levels;
    ScreenBuilders::GamePlayHudParts hud;
    PlayFieldBuilder::Objects field;
    // The raw pointers below are set by SetUpScene and refer to objects in the engine's scene.
    // They are not to be used once TearDown has cleared the engine.
    GameObject* levelComplete = nullptr;
    GameObject* levelFail = nullptr;
    GameObject* rescue = nullptr;
    GameObject* info = nullptr;
    GameObject* dialogRoot = nullptr;
    CommonMessageScreen* dialog = nullptr;
    ProfileManager* profile = nullptr;
    RookGamePod::RookGamePod* pod = nullptr;
    UIController* ui = nullptr;
};
