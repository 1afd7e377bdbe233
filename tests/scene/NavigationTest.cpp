/*
 * Walks between the screens with the buttons and the back key, and checks which screens are open
 * and in what order they are stacked, bottom first. Most steps press something, let the scene
 * settle and then compare the stack, because screens come and go with animations and a button may
 * refuse a press meanwhile. The later tests start from stored progress and check how the level
 * list draws completed, current and locked levels.
 */
#include <string>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "progress/EncryptionHandler.h"
#include "screens/LevelSelection.h"
#include "tests/scene/SceneFixture.h"

namespace {

using Navigation = SceneFixture;

// Goes through the quit dialog three times: closed by the positive button, closed by the back key,
// and confirmed by the negative one.
TEST_F(Navigation, BackKeyOnHomeAsksBeforeQuitting) {
    Back();
    ASSERT_TRUE(IsOpen("CommonMessageScreen"));
    EXPECT_EQ(Stack(), Names({"HomeScreen", "CommonMessageScreen"}));
    EXPECT_EQ(scene.dialog.txtDescription->text, "Are you sure you want to quit the game?");
    // The positive button says "No" and keeps the game; the negative one says "Yes".
    EXPECT_EQ(scene.dialog.btnPositiveText->text, "No");
    EXPECT_EQ(scene.dialog.btnNegativeText->text, "Yes");
    EXPECT_FALSE(scene.dialog.btnConfirm->gameObject().activeInHierarchy());

    Settle();
    ASSERT_TRUE(Press("BtnPositive")) << Press("BtnPositive").reason;
    Settle();
    EXPECT_FALSE(IsOpen("CommonMessageScreen"));
    EXPECT_EQ(Stack(), Names({"HomeScreen"}));
    // A confirmed quit takes effect after half a second, so one second would reveal a quit that
    // the "No" button had started.
    RunFor(1);
    EXPECT_FALSE(engine::Application::isQuitting());

    // The back key closes the dialog too.
    Back();
    Settle();
    Back();
    Settle();
    EXPECT_FALSE(IsOpen("CommonMessageScreen"));
    EXPECT_EQ(Stack(), Names({"HomeScreen"}));

    Back();
    Settle();
    ASSERT_TRUE(Press("BtnNegative")) << Press("BtnNegative").reason;
    const double confirmed = Now();
    ASSERT_TRUE(RunUntil([] { return engine::Application::isQuitting(); }, 2));
    // The quit must come 0.5 s after the press, give or take two frames, and not at once.
    EXPECT_NEAR(Now() - confirmed, 0.5, 2.0 / 60);
}

TEST_F(Navigation, BackKeyReturnsFromTheLevelListAndIsIgnoredInPlay) {
    ASSERT_TRUE(Press("BtnPlay"));
    Settle();
    Back();
    Settle();
    EXPECT_EQ(Stack(), Names({"HomeScreen"}));

    PlayFromHome(1);
    // In play the back key changes neither the stack nor the running level; the top panel's button
    // is the way out.
    Back();
    Settle();
    EXPECT_EQ(Stack(), Names({"GamePlay"}));
    EXPECT_TRUE(gamePlay().isGamePlay);
}

// A level starts with a pause of 0.3 s before taps count. This test leaves during that pause and
// checks that its end does not switch play on behind the level list.
TEST_F(Navigation, LeavingALevelInItsStartPauseLeavesNothingArmedBehindTheList) {
    int started = 0;
    GamePlayUI::OnLevelStartedEvent.Add(this, [&started](int) { ++started; });
    ASSERT_TRUE(Press("BtnPlay"));
    Settle();
    ASSERT_TRUE(RunUntil([&] { return !WhyNotPressable("Level-1"); }, 2));
    ASSERT_TRUE(Press("Level-1"));
    ASSERT_TRUE(RunUntil([&] { return started == 1; }, 2));
    // The wait is capped at 0.28 s, just short of the 0.3 s pause, so the press still falls inside
    // it. The assertion below confirms that play has not begun.
    ASSERT_TRUE(RunUntil([&] { return !WhyNotPressable("BtnBack"); }, 0.28));
    ASSERT_FALSE(gamePlay().isGamePlay) << "still in the start pause";
    ASSERT_TRUE(Press("BtnBack"));
    Settle();
    // Two seconds go far past the end of the abandoned pause, so a timer left running would have
    // fired by now.
    RunFor(2);
    EXPECT_EQ(Stack(), Names({"HomeScreen", "LevelSelectScreen"}));
    EXPECT_FALSE(gamePlay().isGamePlay) << "play was armed again behind the list";
    EXPECT_EQ(gamePlay().levelPlayTime, 0);
    EXPECT_EQ(Progress(), 0);

    // The next start keeps its pause.
    ASSERT_TRUE(Press("Level-1"));
    ASSERT_TRUE(RunUntil([&] { return started == 2; }, 2));
    // With a pause of 0.3 s, play must still be off after 0.2 s and on before 0.4 s. A pause cut
    // short or skipped fails the first check, one that is too long the second.
    RunFor(0.2);
    EXPECT_FALSE(gamePlay().isGamePlay);
    EXPECT_TRUE(RunUntil([&] { return gamePlay().isGamePlay; }, 0.2));
}

TEST_F(Navigation, TopPanelBackLeavesPlayForTheLevelListOverHome) {
    PlayFromHome(1);
    Throw();
    Settle();
    ASSERT_TRUE(Press("BtnBack")) << Press("BtnBack").reason;
    Settle();
    EXPECT_EQ(Stack(), Names({"HomeScreen", "LevelSelectScreen"}));
    EXPECT_FALSE(scene.hud.root->activeInHierarchy());
    // The level left behind does not go on under the list.
    EXPECT_FALSE(gamePlay().isGamePlay);
    EXPECT_EQ(ArrowsInDisc(), 0);

    // Choosing a level replaces both the list and the home screen beneath it, leaving the gameplay
    // screen alone on the stack.
    PressLevelButton(1);
    Settle();
    EXPECT_EQ(Stack(), Names({"GamePlay"}));
    EXPECT_FALSE(IsOpen("HomeScreen"));
}

TEST_F(Navigation, InfoScreenPopsInOverHomeAndTheBackKeyClosesIt) {
    ASSERT_TRUE(Press("BtnInfo")) << Press("BtnInfo").reason;
    Settle();
    EXPECT_EQ(Stack(), Names({"HomeScreen", "InfoScreen"}));
    EXPECT_EQ(scene.info.txtVersion->text, "Version : " + engine::Application::version());
    Back();
    // Popped once the pop-out has run.
    EXPECT_EQ(Stack().back(), "InfoScreen");
    Settle();
    EXPECT_EQ(Stack(), Names({"HomeScreen"}));
    EXPECT_FALSE(IsOpen("InfoScreen"));
}

// A player who has completed two levels, from an earlier run.
class LevelListAfterTwoLevels : public SceneFixture {
protected:
    // The count is stored in encrypted form, so the test has to write it that way for the game to
    // read back 2.
    void Prepare() override { prefs.SetString("LEVELS-CROSSED-NEW", EncryptionHandler::Encrypt("2")); }

    // What a level button shows, copied out so that a row of the table can be compared with it.
    struct Face {
        std::string sprite;
        bool labelShown;
        engine::Color labelColor;
        bool interactable;
    };
    // Reads the look of a level's button from its image, its first child (the label) and its
    // button component. If the button is missing, the failure is recorded and a blank Face
    // returned, so the caller's loop can go on without touching a null pointer.
    Face FaceOf(int level) const {
        GameObject* button = engine().Find("Level-" + std::to_string(level));
        EXPECT_NE(button, nullptr) << level;
        if (!button) return {};
        GameObject& label = button->child(0);
        return {button->GetComponent<engine::Image>()->sprite->name(), label.activeSelf(),
                label.GetComponent<engine::Text>()->color, button->GetComponent<engine::Button>()->interactable};
    }
};

TEST_F(LevelListAfterTwoLevels, ShowsCompletedCurrentAndLockedLevels) {
    ASSERT_EQ(Progress(), 2);
    ASSERT_TRUE(Press("BtnPlay"));
    RunFor(0.8);
    ASSERT_TRUE(scene.levelSelect.screen->hasInitialised);
    EXPECT_EQ(scene.levelSelect.content->gameObject().childCount(), GameScene::kDesignedLevels);

    // The label is black on the current level and white on completed ones.
    const engine::Color white{1, 1, 1, 1}, black{0, 0, 0, 1};
    const struct {
        int level;
        const char* sprite;
        bool labelShown;
        bool interactable;
    } expected[] = {
        {1, "level_completed", true, true}, {2, "level_completed", true, true}, {3, "level_current", true, true},
        {4, "level_locked", false, false},  {240, "level_locked", false, false},
    };
    // With two levels done, 1 and 2 are completed, 3 is current and everything from 4 on should be
    // locked; 240 stands for the far end. A label's colour is compared only where the label is
    // shown.
    for (const auto& e : expected) {
        const Face face = FaceOf(e.level);
        EXPECT_EQ(face.sprite, e.sprite) << e.level;
        EXPECT_EQ(face.labelShown, e.labelShown) << e.level;
        EXPECT_EQ(face.interactable, e.interactable) << e.level;
        if (e.labelShown) {
            EXPECT_EQ(face.labelColor, e.level == 3 ? black : white) << e.level;
        }
    }

    // A locked level cannot be chosen; a completed one can be played again.
    EXPECT_FALSE(Press("Level-4"));
    RunFor(0.5);
    EXPECT_EQ(Stack(), Names({"LevelSelectScreen"}));
    PressLevelButton(2);
    EXPECT_EQ(scene.hud.txtCurrentLevel->text, "Level 2");
    // Choosing a completed level again leaves the stored progress at 2.
    EXPECT_EQ(Progress(), 2);
}

}  // namespace
