/*
 * Follows one attempt at a level from its start to completion, failure or rescue, through
 * GamePlayUI and the gameplay controller behind it. Tests put the attempt into a chosen state,
 * report a throw, and compare the announced events, the attempt's flags and the screen that opens.
 * Events and flags change at once while the result screens follow after a wait of 0.3 s, so checks
 * are made on both sides of that wait. The later tests send rewards and reports that arrive twice
 * or too late.
 */
#include "ScreenFixture.h"

#include "screens/LevelComplete.h"
#include "screens/UIExtentions.h"

namespace {

class LifecycleTest : public ScreenFixture {
protected:
    GamePlayUI& lifecycle() { return *hud.gamePlayUI; }
    GamePlay& play() { return *field.gamePlay; }

    // A level in play with this many arrows still to place.
    void PlayWithArrowsLeft(int level, int arrowsLeft) {
        GoToLevel(level);
        // Written after GoToLevel has settled, because starting the level sets its own arrow count
        // and would overwrite this one.
        play().arrowRemaining = arrowsLeft;
    }
    // What the gameplay controller does on a failed throw.
    void Strike() {
        // Play stops before the rescue question is asked; a granted rescue is what turns
        // isGamePlay on again.
        play().isGamePlay = false;
        lifecycle().CheckForRescue(play().currentLevelIndex);
    }

    std::vector<std::string> events;
    // Each entry is added while the event is being raised, so the order of the list is the order
    // of the announcements. Call it before GoToLevel to record the start as well.
    void Listen() {
        GamePlayUI::OnLevelStartedEvent.Add(this, [this](int n) { events.push_back("started " + std::to_string(n)); });
        GamePlayUI::OnLevelCompletedEvent.Add(this, [this](int n) {
            // Reads the stored progress inside the handler, which proves that progress was saved
            // before the announcement and not merely by the end of the call.
            events.push_back("completed " + std::to_string(n) + " progress " + std::to_string(Progress()));
        });
        GamePlayUI::OnLevelFailEvent.Add(this, [this](int n) { events.push_back("failed " + std::to_string(n)); });
    }
};

TEST_F(LifecycleTest, SetLevelShowsTheLabelAndStartsThatLevel) {
    Listen();
    // A low volume and a hidden label are set up first, so the checks below show that starting a
    // level restores both.
    engine::AudioListener::SetVolume(0.2f);
    hud.gamePlayUI->txtCurrentLevel->SetEnabled(false);
    GoToLevel(12);
    EXPECT_EQ(hud.txtCurrentLevel->text, "Level 12");
    EXPECT_TRUE(hud.txtCurrentLevel->enabled());
    EXPECT_EQ(lifecycle().currentLevelId, 12);
    EXPECT_TRUE(field.root->activeInHierarchy());
    EXPECT_EQ(play().currentLevelIndex, 12);
    EXPECT_GT(play().arrowRemaining, 0);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
    EXPECT_EQ(events, Names({"started 12"}));
    EXPECT_EQ(Stack(), Names({"GamePlay"}));
}

TEST_F(LifecycleTest, LastArrowRecordsProgressThenAnnouncesThenShowsCompleteAfterItsWait) {
    Listen();
    GoToLevel(5);
    events.clear();
    // The last arrow settles: the gameplay controller reports completion with its 0.3 s wait.
    play().arrowRemaining = 1;
    // The start of a level may not have switched play on yet, so the test does it before reporting
    // the throw.
    play().isGamePlay = true;
    play().OnArrowThrowSuccess();
    EXPECT_EQ(events, Names({"completed 5 progress 5"}));
    EXPECT_TRUE(lifecycle().hasLevelFinished);
    EXPECT_FALSE(hud.txtCurrentLevel->enabled());
    // The wait is 0.3 s: at 0.25 s the screen must still be closed, at 0.35 s open.
    Run(0.25);
    EXPECT_FALSE(levelComplete->activeSelf());
    Run(0.1);
    EXPECT_TRUE(levelComplete->activeSelf());
    EXPECT_EQ(Stack(), Names({"GamePlay", "LevelComplete"}));
}

TEST_F(LifecycleTest, ACompletedAttemptIgnoresLateReports) {
    Listen();
    GoToLevel(5);
    events.clear();
    lifecycle().OnLevelCompleted(5, 0.3f);
    // The first report closes the attempt. A second completion with another number, a failure and
    // a strike must then leave events and progress alone.
    lifecycle().OnLevelCompleted(6, 0.3f);
    lifecycle().OnLevelFail();
    // Two arrows left and a ready ad would normally bring an offer, so only the finished attempt
    // can be what holds the rescue back.
    play().arrowRemaining = 2;
    network->rewardedAd.ready = true;
    Strike();
    Run(0.5);
    EXPECT_EQ(events, Names({"completed 5 progress 5"}));
    EXPECT_EQ(Progress(), 5);
    EXPECT_FALSE(rescue->activeSelf());
    EXPECT_FALSE(levelFail->activeSelf());
}

TEST_F(LifecycleTest, ProgressNeverGoesBackForAReplayedLevel) {
    SetProgress(30);
    GoToLevel(4);
    // Level 4 is below the stored 30, so completing it again must not lower the progress.
    lifecycle().OnLevelCompleted(4, 0.3f);
    EXPECT_EQ(Progress(), 30);
}

TEST_F(LifecycleTest, PaidSkipCompletionShowsTheScreenWithoutAWait) {
    GoToLevel(9);
    // With a wait of 0 the screen is open when the call returns, so no frame is run before the
    // checks.
    lifecycle().OnLevelCompleted(9, 0);
    EXPECT_TRUE(levelComplete->activeSelf());
    EXPECT_EQ(ui->Peek(), "LevelComplete");
}

TEST_F(LifecycleTest, CompleteScreenIsFilledWhenItOpens) {
    // The fixture's result screen is a bare root, so the component and its label are added here.
    // The label stays empty until the screen opens, which shows when it is filled.
    auto& complete = levelComplete->AddComponent<LevelComplete>();
    engine::Text& label = ScreenBuilders::MakeText("TxtLevel", levelComplete, "", 60, engine::Color::White());
    complete.txtLevel_NormalMode = &label;
    GoToLevel(14);
    lifecycle().OnLevelCompleted(14, 0.3f);
    EXPECT_EQ(label.text, "");
    Run(0.35);
    EXPECT_EQ(label.text, "Level 14");
}

// One row of the rescue decision: the state before the strike, and in offer the expected answer.
struct RescueCase {
    const char* name;
    int arrowsLeft;
    bool adReady;
    bool rescueUsed;
    bool offer;
};

// GoogleTest finds this overload by the argument's type and prints the case name; without it the
// struct would be shown as raw bytes.
void PrintTo(const RescueCase& c, std::ostream* os) { *os << c.name; }

class RescueDecisionTest : public LifecycleTest, public ::testing::WithParamInterface<RescueCase> {};

TEST_P(RescueDecisionTest, OffersOnlyWithFewArrowsNoEarlierRescueAndAReadyAd) {
    const RescueCase& c = GetParam();
    Listen();
    PlayWithArrowsLeft(6, c.arrowsLeft);
    events.clear();
    network->rewardedAd.ready = c.adReady;
    // Set after the level has started, because a new level clears the flag.
    lifecycle().hasRescueDone = c.rescueUsed;
    EXPECT_EQ(lifecycle().CanRescue(), c.offer);
    Strike();
    // Exactly one of the two records is sent for a strike, whichever way the decision goes.
    EXPECT_EQ(analytics->Count("ads:omc:displayed"), c.offer ? 1 : 0);
    EXPECT_EQ(analytics->Count("ads:omc:not_displayed"), c.offer ? 0 : 1);
    if (c.offer) {
        // An offer leaves the attempt open, so no failure is announced until the player has
        // answered.
        EXPECT_TRUE(events.empty());
        EXPECT_FALSE(lifecycle().hasLevelFinished);
    } else {
        EXPECT_EQ(events, Names({"failed 6"}));
        EXPECT_TRUE(lifecycle().hasLevelFinished);
        EXPECT_FALSE(hud.txtCurrentLevel->enabled());
    }
    Run(0.25);
    EXPECT_FALSE(rescue->activeSelf());
    EXPECT_FALSE(levelFail->activeSelf());
    Run(0.1);
    EXPECT_EQ(rescue->activeSelf(), c.offer);
    EXPECT_EQ(levelFail->activeSelf(), !c.offer);
    EXPECT_EQ(ui->Peek(), c.offer ? "RescueScreen" : "LevelFail");
}

// Six and five arrows mark the two sides of the limit. The last two rows have few enough arrows
// and fail for one reason each: no ad, or a rescue already used. The names become part of the test
// names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, RescueDecisionTest,
                         ::testing::Values(RescueCase{"SixLeft", 6, true, false, false},
                                           RescueCase{"FiveLeft", 5, true, false, true},
                                           RescueCase{"OneLeft", 1, true, false, true},
                                           RescueCase{"NoAdReady", 3, false, false, false},
                                           RescueCase{"SecondStrike", 3, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, GrantedRescuePlaysOnWithOneMoreArrowAndTheNextStrikeFails) {
    Listen();
    PlayWithArrowsLeft(8, 3);
    network->rewardedAd.ready = true;
    Strike();
    Run(0.35);
    ASSERT_TRUE(rescue->activeSelf());
    const int arrowsBefore = play().bowControl->arrowsTobeThrown;
    events.clear();

    lifecycle().OnRescueStatusChanged(true);
    EXPECT_TRUE(lifecycle().hasRescueDone);
    EXPECT_FALSE(lifecycle().hasLevelFinished);
    EXPECT_TRUE(play().isGamePlay);
    EXPECT_EQ(play().bowControl->arrowsTobeThrown, arrowsBefore + 1);
    // The rescue gives back an arrow to throw, but the number still to be placed stays at 3, since
    // the failed throw placed none.
    EXPECT_EQ(play().arrowRemaining, 3);
    EXPECT_FALSE(rescue->activeSelf());
    EXPECT_FALSE(levelFail->activeSelf());
    EXPECT_EQ(Stack(), Names({"GamePlay"}));
    EXPECT_TRUE(events.empty());

    // An ad is still ready and three arrows remain, so it is the used rescue alone that makes this
    // strike a failure.
    Strike();
    EXPECT_EQ(events, Names({"failed 8"}));
    Run(0.35);
    EXPECT_TRUE(levelFail->activeSelf());
    EXPECT_FALSE(rescue->activeSelf());
}

TEST_F(LifecycleTest, DeclinedRescueFailsAndShowsTheFailScreenAfterItsWait) {
    Listen();
    PlayWithArrowsLeft(8, 2);
    network->rewardedAd.ready = true;
    Strike();
    Run(0.35);
    events.clear();
    // The failure is announced at once and the offer closes, while the fail screen gets a fresh
    // 0.3 s wait counted from this answer.
    lifecycle().OnRescueStatusChanged(false);
    EXPECT_EQ(events, Names({"failed 8"}));
    EXPECT_FALSE(rescue->activeSelf());
    EXPECT_TRUE(lifecycle().hasLevelFinished);
    Run(0.25);
    EXPECT_FALSE(levelFail->activeSelf());
    Run(0.1);
    EXPECT_TRUE(levelFail->activeSelf());
    EXPECT_EQ(Stack(), Names({"GamePlay", "LevelFail"}));
}

TEST_F(LifecycleTest, ResetOpensANewAttemptThatCanBeRescuedAndCompletedAgain) {
    Listen();
    PlayWithArrowsLeft(8, 2);
    network->rewardedAd.ready = true;
    // A used rescue makes the strike fail directly, so the reset has both flags to clear.
    lifecycle().hasRescueDone = true;
    Strike();
    ASSERT_TRUE(lifecycle().hasLevelFinished);
    lifecycle().ResetGame();
    EXPECT_FALSE(lifecycle().hasLevelFinished);
    EXPECT_FALSE(lifecycle().hasRescueDone);
    EXPECT_EQ(play().arrowRemaining, 0);
    EXPECT_FALSE(play().isGamePlay);
    // The reset leaves no arrows, so a count within the rescue limit is set again before asking.
    play().arrowRemaining = 2;
    EXPECT_TRUE(lifecycle().CanRescue());
    events.clear();
    lifecycle().OnLevelCompleted(8, 0.3f);
    EXPECT_EQ(events, Names({"completed 8 progress 8"}));
}

TEST_F(LifecycleTest, OneStrikeOneDecisionAndOnlyTheWaitingAttemptIsRevived) {
    Listen();
    PlayWithArrowsLeft(8, 3);
    network->rewardedAd.ready = true;
    Strike();
    Run(0.35);
    ASSERT_TRUE(rescue->activeSelf());
    ASSERT_TRUE(lifecycle().rescuePending);
    events.clear();

    // An arrow still in flight strikes too, while the offer runs: no second offer, no second report.
    Strike();
    Run(0.35);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(analytics->Count("ads:omc:displayed"), 1);
    EXPECT_FALSE(levelFail->activeSelf());

    // The reward, then the same reward again.
    const int arrowsBefore = play().bowControl->arrowsTobeThrown;
    lifecycle().OnRescueStatusChanged(true);
    // The first reward ends the pending state, so the repeated one finds nothing to revive.
    lifecycle().OnRescueStatusChanged(true);
    EXPECT_EQ(play().bowControl->arrowsTobeThrown, arrowsBefore + 1) << "one arrow given back, once";
    EXPECT_FALSE(lifecycle().rescuePending);
}

TEST_F(LifecycleTest, ALateRewardRevivesNeitherAFinishedAttemptNorTheNextOne) {
    Listen();
    PlayWithArrowsLeft(8, 3);
    // The test ad network starts with no ad ready, so this strike fails without an offer.
    Strike();  // no ad: failed at once
    ASSERT_TRUE(lifecycle().hasLevelFinished);
    lifecycle().OnRescueStatusChanged(true);
    EXPECT_TRUE(lifecycle().hasLevelFinished);
    EXPECT_FALSE(play().isGamePlay);
    EXPECT_FALSE(lifecycle().hasRescueDone);

    // An offer the player walked away from: its reward arrives in the next level.
    network->rewardedAd.ready = true;
    lifecycle().ResetGame();
    PlayWithArrowsLeft(8, 3);
    Strike();
    Run(0.35);
    ASSERT_TRUE(lifecycle().rescuePending);
    // Resetting while the offer is open has to drop the pending state; otherwise the answers below
    // would act on level 9.
    lifecycle().ResetGame();
    GoToLevel(9);
    const int arrows = play().bowControl->arrowsTobeThrown;
    events.clear();
    lifecycle().OnRescueStatusChanged(false);
    lifecycle().OnRescueStatusChanged(true);
    EXPECT_TRUE(events.empty()) << "the new attempt is neither failed nor revived";
    EXPECT_EQ(play().bowControl->arrowsTobeThrown, arrows);
    EXPECT_FALSE(lifecycle().hasRescueDone);
}

TEST_F(LifecycleTest, ANewLevelStartsCleanHoweverTheLastWasLeft) {
    Listen();
    GoToLevel(5);
    lifecycle().OnLevelCompleted(5, 0.3f);  // finished, and left without a reset
    // Stale flags from level 5 are left standing on purpose, so that starting level 6 has to clear
    // them. If hasLevelFinished survived, the completion below would be ignored.
    lifecycle().hasRescueDone = true;
    Run(0.5);
    events.clear();
    GoToLevel(6);
    EXPECT_FALSE(lifecycle().hasLevelFinished);
    EXPECT_FALSE(lifecycle().hasRescueDone);
    play().arrowRemaining = 1;
    play().isGamePlay = true;
    play().OnArrowThrowSuccess();
    EXPECT_EQ(events, Names({"started 6", "completed 6 progress 6"}));
}

TEST_F(LifecycleTest, HudHidesWithoutALabel) {
    // The label is optional: hiding the HUD and starting a level must both work while the pointer
    // is null.
    lifecycle().txtCurrentLevel = nullptr;
    lifecycle().HideGameplayHud();
    GoToLevel(2);
    EXPECT_EQ(lifecycle().currentLevelId, 2);
}

}  // namespace
