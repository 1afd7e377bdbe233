/*
 * Plays level 1 through its outcomes: arrows that stick, a win, a strike that fails the level, and
 * the ways on from the end screens. Throws are timed against the turning disc, so the wait between
 * two taps decides whether the second arrow sticks or strikes the first. The fixture records the
 * level events with their times, and the tests compare them with the play state, the stored
 * progress, the sounds played and the stack of screens.
 */
#include <optional>
#include <vector>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/TextMesh.h"
#include "screens/LevelComplete.h"
#include "tests/scene/SceneFixture.h"

namespace {

// One frame of game time, used as the allowance when timing delays, because a change shows up only
// on a frame. The 1e-6 added to it below absorbs rounding.
constexpr double kFrame = 1.0 / 60;

// Keeps a list for each of the three level events, so a test can check how often one came, for
// which level and when.
class Play : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        GamePlayUI::OnLevelStartedEvent.Add(this, [this](int level) { started.push_back({level, Now()}); });
        GamePlayUI::OnLevelCompletedEvent.Add(this, [this](int level) {
            completed.push_back({level, Now()});
            // Read inside the handler on purpose: it captures what was stored at the moment of the
            // announcement, which a check after the event could not tell.
            progressSeenByListener = Progress();
        });
        GamePlayUI::OnLevelFailEvent.Add(this, [this](int level) { failed.push_back({level, Now()}); });
    }

    // Level 1 turns at 45 degrees a second: arrows a second apart stand 45 degrees apart.
    void WinLevelOne() {
        // Level 1 has three arrows, which end up at 0, 45 and 90 degrees from the first. The last
        // second also covers the 0.3 s until the complete screen opens, so callers find it open.
        for (int i = 0; i < 3; ++i) {
            TapToThrow();
            RunFor(1.0);
        }
    }
    // The second arrow follows the first so closely that it lands on it.
    void StrikeInLevelOne() {
        // At 45 degrees a second, 0.1 s turns the disc by just 4.5 degrees. Play going off is the
        // sign of the strike, so the helper returns on the frame where it is noticed.
        TapToThrow();
        RunFor(0.1);
        TapToThrow();
        ASSERT_TRUE(RunUntil([&] { return !gamePlay().isGamePlay; }, 1));
    }
    std::string HudLevel() const { return scene.hud.txtCurrentLevel->text; }
    std::string ArrowCount() const { return scene.playField.txtArrowRemaining->text; }

    // The level an event named and the game time at which it came.
    struct Moment {
        int level;
        double at;
    };
    std::vector<Moment> started, completed, failed;
    // Empty means that no completion was announced, which a plain 0 could not be told apart from.
    std::optional<int> progressSeenByListener;
};

TEST_F(Play, PlayLeadsThroughTheLevelListIntoLevelOne) {
    ASSERT_TRUE(Press("BtnPlay"));
    Settle();
    EXPECT_EQ(Stack(), Names({"LevelSelectScreen"}));
    EXPECT_FALSE(IsOpen("HomeScreen"));

    // The list's buttons refuse presses for a while after it opens. The reason is dereferenced
    // only when the wait fails, and then there is one.
    ASSERT_TRUE(RunUntil([&] { return !WhyNotPressable("Level-1"); }, 1)) << *WhyNotPressable("Level-1");
    ASSERT_TRUE(Press("Level-1"));
    ASSERT_TRUE(RunUntil([&] { return !started.empty(); }, 1));
    EXPECT_EQ(started.back().level, 1);
    EXPECT_EQ(HudLevel(), "Level 1");
    EXPECT_TRUE(scene.hud.txtCurrentLevel->enabled());
    EXPECT_TRUE(scene.hud.txtTapToPlay->enabled());
    EXPECT_EQ(ArrowCount(), "3");
    EXPECT_TRUE(scene.playField.root->activeInHierarchy());
    // An arrow is already in the bow during the start pause, although taps do not throw it yet.
    EXPECT_NE(scene.playField.bowControl->arrowActive, nullptr);

    // Taps throw only 0.3 s after the start.
    EXPECT_FALSE(gamePlay().isGamePlay);
    ASSERT_TRUE(RunUntil([&] { return gamePlay().isGamePlay; }, 1));
    EXPECT_NEAR(Now() - started.back().at, 0.3, kFrame + 1e-6);
    Settle();
    EXPECT_EQ(Stack(), Names({"GamePlay"}));
    EXPECT_TRUE(ui().IsGamePlay());
    EXPECT_FALSE(IsOpen("LevelSelectScreen"));
}

TEST_F(Play, TapsThrowArrowsThatStickInTheDisc) {
    PlayFromHome(1);
    Throw();
    EXPECT_EQ(ArrowsInDisc(), 1);
    EXPECT_EQ(gamePlay().arrowRemaining, 2);
    EXPECT_EQ(ArrowCount(), "2");
    EXPECT_EQ(Played("ArrowShot"), 1);
    // The hint goes with the first throw and stays gone.
    EXPECT_FALSE(scene.hud.txtTapToPlay->enabled());

    // One second turns the disc by 45 degrees, clearing the first arrow from the spot where the
    // second one lands.
    RunFor(1.0);
    // A tap on the bow itself throws too: any new single touch does.
    TapWorld({0, -3});
    RunFor(0.3);
    EXPECT_EQ(ArrowsInDisc(), 2);
    EXPECT_EQ(ArrowCount(), "1");
    EXPECT_EQ(Played("ArrowShot"), 2);
}

TEST_F(Play, AWonLevelIsRecordedShownAndFollowedByLevelTwo) {
    PlayFromHome(1);
    WinLevelOne();
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].level, 1);
    EXPECT_EQ(Progress(), 1);
    // The progress is written before the completion is announced.
    EXPECT_EQ(progressSeenByListener, 1);
    EXPECT_EQ(Played("LevelComplete"), 1);
    EXPECT_FALSE(scene.hud.txtCurrentLevel->enabled());

    // The screen came up 0.3 s after the last arrow settled.
    ASSERT_TRUE(IsOpen("LevelComplete"));
    EXPECT_EQ(Stack(), Names({"GamePlay", "LevelComplete"}));
    EXPECT_EQ(scene.levelComplete.txtLevel->text, "Level 1");
    EXPECT_TRUE(scene.levelComplete.btnNext->gameObject().activeInHierarchy());
    EXPECT_FALSE(scene.levelComplete.btnHome->gameObject().activeInHierarchy());

    ASSERT_TRUE(Press("BtnNext")) << Press("BtnNext").reason;
    // The next button starts level 2 directly, with its own start pause, so the test waits for
    // play before reading the counts.
    ASSERT_TRUE(RunUntil([&] { return gamePlay().isGamePlay; }, 1));
    EXPECT_EQ(started.back().level, 2);
    EXPECT_EQ(lifecycle().currentLevelId, 2);
    EXPECT_EQ(HudLevel(), "Level 2");
    EXPECT_TRUE(scene.hud.txtCurrentLevel->enabled());
    EXPECT_EQ(gamePlay().arrowRemaining, 4);
    EXPECT_EQ(ArrowsInDisc(), 0);
    Settle();
    EXPECT_FALSE(IsOpen("LevelComplete"));
    EXPECT_EQ(Stack(), Names({"GamePlay"}));

    // Stored scrambled, and read back by the next start.
    Restart();
    EXPECT_EQ(Progress(), 1);
}

TEST_F(Play, TheCompleteScreenComesUpThreeTenthsAfterTheLastArrow) {
    PlayFromHome(1);
    // WinLevelOne would run a full second past the last arrow and miss the moment to be timed, so
    // the throws are written out and the third is followed frame by frame.
    for (int i = 0; i < 2; ++i) {
        TapToThrow();
        RunFor(1.0);
    }
    TapToThrow();
    // The count drops when an arrow sticks, not when it is thrown, so zero marks the moment the
    // last one settled.
    ASSERT_TRUE(RunUntil([&] { return gamePlay().arrowRemaining == 0; }, 1));
    const double lastSettled = Now();
    EXPECT_FALSE(gamePlay().isGamePlay);
    ASSERT_TRUE(RunUntil([&] { return IsOpen("LevelComplete"); }, 1));
    EXPECT_NEAR(Now() - lastSettled, 0.3, kFrame + 1e-6);
}

TEST_F(Play, AfterAWinTheLevelListShowsTheNextLevelAsCurrent) {
    PlayFromHome(1);
    WinLevelOne();
    Settle();
    ASSERT_TRUE(Press("BtnSelectLevel")) << Press("BtnSelectLevel").reason;
    Settle();
    EXPECT_EQ(Stack().back(), "LevelSelectScreen");
    EXPECT_FALSE(IsOpen("LevelComplete"));
    // The list was laid out when level 1 was chosen; reopening restyles it.
    GameObject* first = engine().Find("Level-1");
    GameObject* second = engine().Find("Level-2");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetComponent<engine::Image>()->sprite->name(), "level_completed");
    EXPECT_EQ(second->GetComponent<engine::Image>()->sprite->name(), "level_current");
    EXPECT_TRUE(second->GetComponent<engine::Button>()->interactable);

    PressLevelButton(2);
    EXPECT_EQ(HudLevel(), "Level 2");
}

// Follows a strike from the hit to the fail screen. The rescue screen must not appear in between,
// and no progress may be stored.
TEST_F(Play, AStrikeFailsTheLevelWhenNoRewardedAdIsReady) {
    PlayFromHome(1);
    StrikeInLevelOne();
    const double struck = Now();
    // One arrow stood; the one that struck is back in the pool and did not count.
    EXPECT_EQ(gamePlay().arrowRemaining, 2);
    EXPECT_EQ(ArrowsInDisc(), 1);
    EXPECT_EQ(Played("LevelFail"), 1);
    EXPECT_NE(engine().Find("DummyArrow"), nullptr);
    EXPECT_NE(engine().Find("HitAnimation"), nullptr);
    // Before the pod has set up its ads there is no rescue to offer: the attempt fails at once.
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].level, 1);
    EXPECT_TRUE(lifecycle().hasLevelFinished);

    ASSERT_TRUE(RunUntil([&] { return IsOpen("LevelFail"); }, 1));
    // The fail screen keeps the same 0.3 s delay as the complete screen, counted here from the
    // frame where play went off.
    EXPECT_NEAR(Now() - struck, 0.3, kFrame + 1e-6);
    EXPECT_FALSE(IsOpen("RescueScreen"));
    EXPECT_EQ(scene.levelFail.txtLevel->text, "Level 1");
    EXPECT_EQ(Stack(), Names({"GamePlay", "LevelFail"}));
    EXPECT_EQ(Progress(), 0);
    EXPECT_TRUE(completed.empty());
}

TEST_F(Play, ReplayFromTheFailScreenStartsTheSameLevelAfresh) {
    PlayFromHome(1);
    StrikeInLevelOne();
    ASSERT_TRUE(RunUntil([&] { return IsOpen("LevelFail"); }, 1));
    Settle();
    ASSERT_TRUE(Press("BtnReplay")) << Press("BtnReplay").reason;
    ASSERT_TRUE(RunUntil([&] { return gamePlay().isGamePlay; }, 1));
    EXPECT_EQ(started.size(), 2u);
    EXPECT_EQ(started.back().level, 1);
    EXPECT_EQ(HudLevel(), "Level 1");
    EXPECT_TRUE(scene.hud.txtCurrentLevel->enabled());
    // The failed attempt ended with 2 arrows left and one in the disc; the new one has all 3 back
    // and an empty disc.
    EXPECT_EQ(gamePlay().arrowRemaining, 3);
    EXPECT_EQ(ArrowsInDisc(), 0);
    Settle();
    EXPECT_FALSE(IsOpen("LevelFail"));
    EXPECT_EQ(Stack(), Names({"GamePlay"}));

    // The fresh attempt can be won.
    WinLevelOne();
    // The earlier failure leaves no trace: the win is recorded as usual.
    EXPECT_EQ(Progress(), 1);
    EXPECT_TRUE(IsOpen("LevelComplete"));
}

TEST_F(Play, HomeFromTheFailScreenLeavesThePlayFieldCleared) {
    PlayFromHome(1);
    StrikeInLevelOne();
    ASSERT_TRUE(RunUntil([&] { return IsOpen("LevelFail"); }, 1));
    Settle();
    ASSERT_TRUE(Press("BtnHome")) << Press("BtnHome").reason;
    Settle();
    EXPECT_TRUE(IsOpen("HomeScreen"));
    EXPECT_FALSE(IsOpen("LevelFail"));
    // The gameplay screen stays listed beneath home.
    EXPECT_EQ(Stack(), Names({"GamePlay", "HomeScreen"}));
    EXPECT_EQ(ArrowsInDisc(), 0);
    EXPECT_EQ(ArrowCount(), "0");
    EXPECT_FALSE(gamePlay().isGamePlay);

    // Taps on home throw nothing.
    const int thrown = Played("ArrowShot");
    TapToThrow();
    RunFor(0.3);
    EXPECT_EQ(Played("ArrowShot"), thrown);

    PlayFromHome(1);
    // The gameplay screen was still listed beneath home, yet starting again leaves it on the stack
    // once, not twice.
    EXPECT_EQ(Stack(), Names({"GamePlay"}));
    EXPECT_EQ(gamePlay().arrowRemaining, 3);
}

}  // namespace
