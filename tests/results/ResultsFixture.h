/*
 * Builds the game's screens, play field and managers in a test engine and gives result-screen
 * tests short calls to drive them. SetUp clears static state, builds the parts, wires them
 * together and only then activates the UIController. Tests reach a level with GoToLevel and end it
 * with CompleteLevel, FailThrow or FailLevel, which call the game's own handlers instead of
 * simulating throws. Ads go through TestNetwork, where a test sets the loaded flags, reads the
 * recorded placements and decides how a rewarded ad ends.
 */
#pragma once

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "engine/UiTesting.h"
#include "feedback/FeedbackBuilders.h"
#include "gameplay/BowControl.h"
#include "gameplay/GamePlay.h"
#include "gameplay/InputManager.h"
#include "gameplay/PlayFieldBuilder.h"
#include "monetization/AppLovinAdManager.h"
#include "pod/IAdNetwork.h"
#include "pod/RookGamePod.h"
#include "progress/GameProgressManager.h"
#include "progress/ProfileManager.h"
#include "screens/CommonMessageScreen.h"
#include "screens/DialogScreenBuilders.h"
#include "screens/GamePlayUI.h"
#include "screens/LevelComplete.h"
#include "screens/LevelFail.h"
#include "screens/RescueScreen.h"
#include "screens/ResultScreenBuilders.h"
#include "screens/ScreenBuilders.h"
#include "screens/UIController.h"
#include "tests/common/UiFixture.h"

namespace results {

// Ad formats whose readiness the test decides; a show is recorded and, for a rewarded ad, the test says
// whether it pays out or is closed early.
struct TestInterstitial : RookGamePod::IAdInterstitial {
    bool loaded = false;
    std::vector<std::string> shows;
    bool isInterstitialAvailable() const override { return loaded; }
    void LoadInterstitial() override {}
    void ShowInterstitial(const std::string& placement) override { shows.push_back(placement); }
    void Dispose() override {}
};

// Showing an ad only stores the token and callback; nothing reaches the game until the test calls
// PayOut or ClosedEarly. Loading does nothing, so readiness changes only when a test sets loaded.
struct TestRewarded : RookGamePod::IAdRewarded {
    bool loaded = false;
    std::vector<std::string> shows;
    std::any token;
    RewardCallback onReward;
    bool isRewardedAvailable() const override { return loaded; }
    void LoadRewarded() override {}
    void ShowRewardedAd(std::any rewardToken, RewardCallback onComplete, const std::string& placement) override {
        token = std::move(rewardToken);
        onReward = std::move(onComplete);
        shows.push_back(placement);
    }
    void Dispose() override {}

    // The ad pays out, then is closed (the adapter's order).
    void PayOut() {
        // The callback is taken out and the member emptied before the call, so a second PayOut
        // cannot reward twice, and a new ad shown from inside the callback keeps the callback it
        // stores.
        RewardCallback callback = std::move(onReward);
        onReward = nullptr;
        // Empty when no ad was shown since the last payout; then only the dismissal is reported.
        if (callback) callback(token);
        AppLovinAdManager::Instance()->CallDismissedBeforeCompleting();
    }
    void ClosedEarly() { AppLovinAdManager::Instance()->CallDismissedBeforeCompleting(); }
};

struct TestNetwork : RookGamePod::IAdNetwork {
    TestInterstitial interstitialAd;
    TestRewarded rewardedAd;
    RookGamePod::IAdBanner* banner() const override { return nullptr; }
    RookGamePod::IAdInterstitial* interstitial() const override {
        // The interface's getters are const but hand out mutable pointers. The cast is well
        // defined because the fixture creates the network as a non-const object.
        return const_cast<TestInterstitial*>(&interstitialAd);
    }
    RookGamePod::IAdRewarded* rewarded() const override { return const_cast<TestRewarded*>(&rewardedAd); }
};

// The screens as the scene builds them: the canvas, home, level selection and HUD, the three result screens,
// the dialog and the info screen from their builders, the play field, sound and haptics, the managers and
// a pod with an ad network the test controls.
class ResultsFixture : public testcommon::UiFixture {
protected:
    void SetUp() override {
        ResetProcessState();
        // These events are static and outlive a test, so handlers left by the previous test's
        // destroyed screens must go before new ones subscribe.
        GamePlayUI::OnLevelStartedEvent.Clear();
        GamePlayUI::OnLevelCompletedEvent.Clear();
        GamePlayUI::OnLevelFailEvent.Clear();
        ProfileManager::OnSoundStatusChangedEvent.Clear();
        ProfileManager::OnHapticStatusChangedEvent.Clear();
        Prepare();

        // The canvas comes first because each screen below is built under its root.
        canvas = ScreenBuilders::BuildUICanvas();
        home = ScreenBuilders::BuildHomeScreen(canvas.root);
        levels = ScreenBuilders::BuildLevelSelectScreen(canvas.root);
        hud = ScreenBuilders::BuildGamePlayHud(canvas.root);
        complete = ResultScreenBuilders::BuildLevelCompleteScreen(canvas.root);
        fail = ResultScreenBuilders::BuildLevelFailScreen(canvas.root);
        rescue = ResultScreenBuilders::BuildRescueScreen(canvas.root);
        dialog = DialogScreenBuilders::BuildCommonMessageScreen(canvas.root);
        info = DialogScreenBuilders::BuildInfoScreen(canvas.root);

        GameObject& managers = engine.CreateObject("Managers");
        managers.AddComponent<InputManager>();
        managers.AddComponent<GameProgressManager>();
        profile = &managers.AddComponent<ProfileManager>();
        pod = &managers.AddComponent<RookGamePod::RookGamePod>();
        // The test network is in place before the ad manager is created. The fixture keeps its own
        // shared pointer to set and inspect the ads.
        pod->_adNetwork = network;
        ads = &managers.AddComponent<AppLovinAdManager>();
        feedback = FeedbackBuilders::BuildFeedback();

        field = PlayFieldBuilder::BuildPlayField(engine, nullptr, false);
        // The HUD and the play field are built separately, so their references to each other are
        // joined by hand.
        hud.gamePlayUI->gamePlay = field.gamePlay;
        field.gamePlay->txtTapToPlay = hud.txtTapToPlay;

        GameObject& holder = engine.CreateObject("UIController");
        // The controller stays inactive until the three Connect calls have filled in its
        // references; activating it earlier would let it start with screens missing.
        holder.SetActive(false);
        ui = &holder.AddComponent<UIController>();
        ScreenBuilders::Connect(*ui, canvas, home, levels, hud);
        ResultScreenBuilders::Connect(*ui, complete, fail, rescue);
        DialogScreenBuilders::Connect(*ui, dialog, info);
        holder.SetActive(true);
        engine.Step();
        // Drops the sounds logged during start-up, so a test sees only those it causes.
        engine::Audio::ClearJournal();
    }

    void TearDown() override {
        // Objects are destroyed first, while the prefs store and resources they may use are still
        // there. The static settings after that are reset for the next test.
        engine.Clear();
        InputManager::isTouchAvailable = true;
        engine::Prefs::SetStore(nullptr);
        engine::Resources::Clear();
    }

    // Hook for derived fixtures, called after the reset and before anything is built, so stored
    // progress or ad readiness set here is in place when the screens start.
    virtual void Prepare() {}

    // --- driving ---
    // Waits out the input gate and any pop-in or fade.
    void Settle() { Run(0.5); }
    std::vector<std::string> Stack() const { return ui->screenStack; }

    // Home -> level selection -> level n, as the player gets there.
    void GoToLevel(int level) {
        // Each step is followed by Settle, since the next call could otherwise fall within the
        // input gate of the one before.
        ui->OpenLevelSelectionScreenFromHomeScreen();
        Settle();
        ui->OpenGamePlayFromLevelSelection(level);
        Settle();
    }
    // The last arrow placed: the level-complete screen pops in 0.3 s later.
    void CompleteLevel() {
        // Settle's 0.5 s outlasts the 0.3 s delay, so the screen is open on return.
        hud.gamePlayUI->OnLevelCompleted(hud.gamePlayUI->currentLevelId, GamePlay::kCompleteScreenDelay);
        Settle();
    }
    // A throw that struck a standing arrow, with this many arrows still to place.
    void FailThrow(int arrowsLeft) {
        // Puts the game in the state a failed throw leaves, then asks for the outcome: a rescue
        // offer or a failed level. It does not wait, so the caller must run the 0.3 s until the
        // screen appears.
        field.gamePlay->isGamePlay = false;
        field.gamePlay->arrowRemaining = arrowsLeft;
        hud.gamePlayUI->CheckForRescue(hud.gamePlayUI->currentLevelId);
    }
    void FailLevel() {
        // Twenty arrows left is well beyond the few for which a rescue is offered, so the level
        // fails even with an ad ready.
        FailThrow(20);
        Settle();
    }

    int Progress() const { return GameProgressManager::Instance()->GetLevelsCompleted(); }
    bool DialogOpen() const { return dialog.root->activeSelf(); }

    // Created with the fixture, before SetUp, so Prepare can already change it.
    std::shared_ptr<TestNetwork> network = std::make_shared<TestNetwork>();
    ScreenBuilders::UICanvasParts canvas;
    ScreenBuilders::HomeScreenParts home;
    ScreenBuilders::LevelSelectParts levels;
    ScreenBuilders::GamePlayHudParts hud;
    ResultScreenBuilders::LevelCompleteParts complete;
    ResultScreenBuilders::LevelFailParts fail;
    ResultScreenBuilders::RescueParts rescue;
    DialogScreenBuilders::DialogParts dialog;
    DialogScreenBuilders::InfoParts info;
    FeedbackBuilders::Parts feedback;
    PlayFieldBuilder::Objects field;
    // These four point to components owned by engine objects and are valid from SetUp until
    // TearDown clears the engine.
    ProfileManager* profile = nullptr;
    RookGamePod::RookGamePod* pod = nullptr;
    AppLovinAdManager* ads = nullptr;
    UIController* ui = nullptr;
};

}  // namespace results
