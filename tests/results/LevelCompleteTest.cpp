/*
 * Checks the level-complete screen: which button leads on, where the buttons go, and how the input
 * gate and timers hold back the next level. Cases start a level with GoToLevel, end it, and then
 * act through Press or by calling the screen's handlers directly. Results are read from the HUD's
 * level id and finished flag, the screen stack, the stored prefs and the clips played. Time is
 * advanced in steps around a deadline, so that both sides of it are checked.
 */
#include "ResultsFixture.h"

namespace results {
namespace {

class LevelCompleteTest : public ResultsFixture {};

TEST_F(LevelCompleteTest, NextButtonUntilTheLastDesignedLevelThenHome) {
    struct Case {
        int level;
        bool next;
    };
    // 239, 240 and 241 surround the limit: 239 still offers the next button, and from 240 on the
    // home button takes its place.
    for (const Case c : {Case{1, true}, Case{239, true}, Case{240, false}, Case{241, false}, Case{300, false}}) {
        SCOPED_TRACE(c.level);
        GoToLevel(c.level);
        CompleteLevel();
        ASSERT_TRUE(complete.root->activeSelf());
        EXPECT_EQ(complete.txtLevel->text, "Level " + std::to_string(c.level));
        EXPECT_TRUE(complete.normalModeUI->activeSelf());
        EXPECT_EQ(complete.btnNext->gameObject().activeSelf(), c.next);
        EXPECT_EQ(complete.btnHome->gameObject().activeSelf(), !c.next);
        // Whichever is shown sits in the same place and can be pressed.
        engine::Button& shown = c.next ? *complete.btnNext : *complete.btnHome;
        EXPECT_FALSE(engine::UiTesting::WhyNotPressable(engine, shown).has_value());
        // Called directly because the home button is hidden in the rows that offer next. It brings
        // the loop back to the home screen.
        complete.screen->OnHomeButtonPressed();
        Settle();
    }
}

TEST_F(LevelCompleteTest, NextStartsTheFollowingLevelWhileTheScreenPopsOut) {
    GoToLevel(12);
    CompleteLevel();
    ASSERT_EQ(Stack(), Names({"GamePlay", "LevelComplete"}));
    const int clicks = ClipsPlayed(FeedbackBuilders::kClickClip);

    ASSERT_TRUE(Press("BtnNext"));
    EXPECT_EQ(ClipsPlayed(FeedbackBuilders::kClickClip), clicks + 1);
    // The new level is already running when the press returns; it does not wait for the old screen
    // to finish its pop-out.
    EXPECT_EQ(hud.gamePlayUI->currentLevelId, 13);
    EXPECT_FALSE(hud.gamePlayUI->hasLevelFinished);
    EXPECT_EQ(hud.txtCurrentLevel->text, "Level 13");
    // Still listed while its pop-out runs, gone once it has ended.
    EXPECT_EQ(Stack(), Names({"GamePlay", "LevelComplete"}));
    Run(0.3);
    EXPECT_EQ(Stack(), Names({"GamePlay"}));
    EXPECT_FALSE(complete.root->activeSelf());
}

TEST_F(LevelCompleteTest, HomeAndLevelSelectionFadeFromTheScreen) {
    struct Case {
        int level;
        const char* button;
        const char* landsOn;
    };
    for (const Case c : {Case{240, "BtnHome", "HomeScreen"}, Case{5, "BtnSelectLevel", "LevelSelectScreen"}}) {
        SCOPED_TRACE(c.button);
        GoToLevel(c.level);
        CompleteLevel();
        ASSERT_TRUE(Press(c.button));
        // The finished flag is cleared by the press itself, before the fade has run.
        EXPECT_FALSE(hud.gamePlayUI->hasLevelFinished);
        Settle();
        EXPECT_EQ(Stack(), Names({"GamePlay", c.landsOn}));
        EXPECT_FALSE(complete.root->activeSelf());
        // The level selection needs its own way home, while the other row has already landed
        // there.
        if (std::string(c.landsOn) == "LevelSelectScreen") ui->OpenHomeScreenFromLevelSelect();
        Settle();
    }
}

TEST_F(LevelCompleteTest, ButtonsDroppedWhileTheGateIsClosed) {
    GoToLevel(3);
    CompleteLevel();
    // No time passes after this, so all three calls meet a closed gate. They bypass the
    // dispatcher, which means each handler has to check the gate itself.
    InputManager::Instance()->DisableTouchForDelay(1);
    complete.screen->OnNextButtonPressed();
    complete.screen->OnSelectLevelButtonPressed();
    complete.screen->onNormalButtonPressed();
    EXPECT_EQ(hud.gamePlayUI->currentLevelId, 3);
    EXPECT_TRUE(hud.gamePlayUI->hasLevelFinished);
    EXPECT_FALSE(prefs.HasKey("levelRewardLevelNumber"));
    EXPECT_EQ(ClipsPlayed(FeedbackBuilders::kClickClip), 0);
}

TEST_F(LevelCompleteTest, RewardButtonStartsTheNextLevelAfterOnePointSevenSecondsWithInputClosed) {
    GoToLevel(8);
    CompleteLevel();
    // Despite its name this is a plain field. Its value is what the reward button stores under
    // levelRewardLevelNumber.
    complete.screen->getCurrentLevelId = 8;
    complete.screen->onNormalButtonPressed();
    EXPECT_EQ(prefs.GetInt("levelRewardLevelNumber", -1), 8);

    // The checks at 1.6 s and 1.75 s bracket the 1.7 s delay: still level 8 at the first, level 9
    // at the second.
    Run(1.6);
    EXPECT_EQ(hud.gamePlayUI->currentLevelId, 8);
    EXPECT_FALSE(InputManager::isTouchAvailable);
    EXPECT_FALSE(Press("BtnSelectLevel"));  // the dispatcher is off while the gate is closed
    complete.screen->OnSelectLevelButtonPressed();
    EXPECT_EQ(Stack(), Names({"GamePlay", "LevelComplete"}));

    Run(0.15);
    EXPECT_EQ(hud.gamePlayUI->currentLevelId, 9);
    EXPECT_TRUE(InputManager::isTouchAvailable);
}

TEST_F(LevelCompleteTest, RewardMeterReportOnlyWhenTrueAndWithoutAClick) {
    GoToLevel(4);
    CompleteLevel();
    complete.screen->getCurrentLevelId = 4;
    complete.screen->OnLevelDooberometerStatusChanged(false);
    // Longer than the 1.7 s delay, so a start set off by the false report would have shown by now.
    Run(2);
    EXPECT_FALSE(prefs.HasKey("levelRewardLevelNumber"));
    EXPECT_EQ(hud.gamePlayUI->currentLevelId, 4);

    complete.screen->OnLevelDooberometerStatusChanged(true);
    EXPECT_EQ(prefs.GetInt("levelRewardLevelNumber", -1), 4);
    EXPECT_EQ(ClipsPlayed(FeedbackBuilders::kClickClip), 0);
    Run(1.75);
    EXPECT_EQ(hud.gamePlayUI->currentLevelId, 5);
}

TEST_F(LevelCompleteTest, ReleasesUnheldAssetsHalfASecondAfterOpening) {
    GoToLevel(2);
    ASSERT_TRUE(engine::Resources::LoadJson("LinkSettings"));  // loaded, and no handle kept
    // The level is ended by a direct call, so the times count from here: the asset is still loaded
    // at 0.4 s and gone at 0.6 s.
    hud.gamePlayUI->OnLevelCompleted(2, 0);
    Run(0.4);
    EXPECT_TRUE(engine::Resources::IsLoaded("LinkSettings"));
    Run(0.2);
    EXPECT_FALSE(engine::Resources::IsLoaded("LinkSettings"));
}

}  // namespace
}  // namespace results
