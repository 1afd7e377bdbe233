/*
 * Exercises the screen controller: its name stack, the pop-in and pop-out of dialogs, the fade
 * between full screens, and the back key. The tests share one pattern: trigger a transition
 * through the controller, UIExtentions, a key or a button, advance the engine by a chosen time,
 * then compare the stack and the active flags. Timed checks sit just before and just after the
 * moment a change is due, so the run lengths are part of what is tested. Stack order matters in
 * the comparisons, with the last name being the one that Peek returns.
 */
#include "ScreenFixture.h"

#include "engine/Image.h"
#include "engine/Screen.h"
#include "engine/Tween.h"
#include "engine/UiDrawList.h"
#include "progress/SessionManager.h"
#include "screens/UIExtentions.h"

namespace {

using engine::GameObject;

class ControllerTest : public ScreenFixture {};

TEST_F(ControllerTest, StartOpensHomeAsTheOnlyScreenAtSixtyFramesASecond) {
    EXPECT_EQ(Stack(), Names({"HomeScreen"}));
    EXPECT_TRUE(home.root->activeSelf());
    EXPECT_FALSE(levels.root->activeSelf());
    EXPECT_FALSE(hud.root->activeSelf());
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
}

TEST_F(ControllerTest, ScreensReportWhenTheyAreShown) {
    // Comparing the whole list, not just looking for an entry, also fails if a screen reports
    // itself twice on one opening.
    EXPECT_EQ(analytics->paths, Names({"display:lobby"}));
    ui->OpenLevelSelectionScreenFromHomeScreen();
    Settle();
    EXPECT_EQ(analytics->paths, Names({"display:lobby", "display:level"}));
    ui->OpenHomeScreenFromLevelSelect();
    Settle();
    EXPECT_EQ(analytics->Count("display:lobby"), 2);
}

TEST_F(ControllerTest, HearsTheSessionCounterOnlyWhileActive) {
    // The event is static and may have other listeners, so the test measures a change from this
    // count instead of expecting a fixed number.
    const std::size_t listening = SessionManager::OnSessionUpdatedEvent.count();
    ui->gameObject().SetActive(false);
    EXPECT_EQ(SessionManager::OnSessionUpdatedEvent.count(), listening - 1);
    ui->gameObject().SetActive(true);
    EXPECT_EQ(SessionManager::OnSessionUpdatedEvent.count(), listening);
}

TEST_F(ControllerTest, StackKeepsEachNameOnceAndPopsFromAnywhere) {
    // Start-up leaves HomeScreen on the stack. Clearing it lets the expected lists hold just the
    // names pushed here, and gives the empty case, where Peek returns an empty string.
    ui->screenStack.clear();
    EXPECT_EQ(ui->Peek(), "");
    ui->Push("A");
    ui->Push("B");
    // A second push of a name neither duplicates it nor moves it up: the result is A, B and not B,
    // A.
    ui->Push("A");
    EXPECT_EQ(Stack(), Names({"A", "B"}));
    // Popping an unknown name changes nothing, and popping A takes it from beneath B, so callers
    // need not close screens in stack order.
    ui->Pop("Missing");
    ui->Pop("A");
    EXPECT_EQ(Stack(), Names({"B"}));
    EXPECT_EQ(ui->Peek(), "B");
    ui->Pop("B");
    EXPECT_EQ(ui->Peek(), "");
}

TEST_F(ControllerTest, PopTakesTheNameOutOfThePopupQueueToo) {
    // Both names are queued but just the first is pushed, so the two Pop calls below take
    // different paths.
    ui->orderedPopupStack = {"ReviewAppScreen", "DailyRewardScreen"};
    ui->Push("ReviewAppScreen");
    ui->Pop("ReviewAppScreen");
    EXPECT_EQ(ui->orderedPopupStack, Names({"DailyRewardScreen"}));
    // Only a name that was on the screen stack leaves the queue.
    ui->Pop("DailyRewardScreen");
    EXPECT_EQ(ui->orderedPopupStack, Names({"DailyRewardScreen"}));
}

TEST_F(ControllerTest, ActivatingAnOpenScreenDrawsItOnTopWithoutMovingItsName) {
    // Passing false skips the animation, so the effects can be checked without running a frame.
    // HomeScreen is already on the stack below InfoScreen: its object becomes the last sibling,
    // yet its name stays first. Drawing order and stack order can therefore differ.
    UIExtentions::Activate(info, false);
    UIExtentions::Activate(home.root, false);
    EXPECT_EQ(Stack(), Names({"HomeScreen", "InfoScreen"}));
    EXPECT_EQ(home.root->transform().GetSiblingIndex(), canvas.root->childCount() - 1);
}

TEST_F(ControllerTest, PopInGrowsFromAQuarterAndPopOutClosesOnlyWhenItEnds) {
    UIExtentions::Activate(info, true);
    // The starting scale is set inside the call. If it waited for the first frame, the screen
    // could flash at full size before growing.
    EXPECT_FLOAT_EQ(info->transform().localScale.x, 0.25f);
    Run(0.3);
    EXPECT_FLOAT_EQ(info->transform().localScale.x, 1.0f);
    EXPECT_FLOAT_EQ(info->transform().localScale.z, 1.0f);

    UIExtentions::Deactivate(info, true);
    // The pop-out takes more than 0.2 s and is over by 0.27 s. Until it ends the screen stays
    // active and keeps its place on the stack, so Peek still names a screen that is closing.
    Run(0.2);
    EXPECT_TRUE(info->activeSelf());
    EXPECT_EQ(ui->Peek(), "InfoScreen");
    Run(0.07);
    EXPECT_FALSE(info->activeSelf());
    EXPECT_EQ(Stack(), Names({"HomeScreen"}));
    // Closing leaves the small scale behind, so whatever opens the screen next has to set the
    // scale itself.
    EXPECT_FLOAT_EQ(info->transform().localScale.x, 0.25f);
}

// A dimmed screen pops its panel: the dimmer covers the whole screen from the first frame to the last.
TEST_F(ControllerTest, ADimmedScreenPopsItsPanelOverADimmerThatCoversTheScreenThroughout) {
    GameObject& screen = ScreenBuilders::MakeDimmedScreen("Dimmed", canvas.root, 0.7f);
    GameObject& panel = ScreenBuilders::MakePanel(screen, {900, 600});
    const engine::Image* dimmer = screen.GetComponent<engine::Image>();
    // Takes the rectangle from the collected draw items, so it describes what is drawn. If the
    // dimmer is not drawn, the empty rectangle comes back and coversScreen rejects it for its zero
    // width.
    const auto dimmerRect = [&] {
        for (const engine::UiDrawItem& item : engine::UiDrawList::Collect(engine))
            if (item.graphic == dimmer) return item.screenRect;
        return engine::Rect{};
    };
    const auto coversScreen = [&] {
        const engine::Rect r = dimmerRect();
        return r.x <= 0.5f && r.y <= 0.5f && r.width >= engine::Screen::width() - 1.0f &&
               r.height >= engine::Screen::height() - 1.0f;
    };

    UIExtentions::Activate(&screen, true);
    // InfoScreen above is scaled as a whole. Here the panel takes the scale and the root stays at
    // 1, because scaling the root would shrink the dimmer with it.
    EXPECT_FLOAT_EQ(panel.transform().localScale.x, 0.25f);
    EXPECT_FLOAT_EQ(screen.transform().localScale.x, 1.0f);
    EXPECT_TRUE(coversScreen()) << "the first frame of the pop-in";
    Run(0.3);
    EXPECT_FLOAT_EQ(panel.transform().localScale.x, 1.0f);

    UIExtentions::Deactivate(&screen, true);
    Run(0.2);
    // Shows that the panel really is shrinking by now; otherwise the coverage check below would
    // say nothing about the pop-out.
    EXPECT_LT(panel.transform().localScale.x, 0.9f);
    EXPECT_TRUE(coversScreen()) << "the pop-out's last frames";
    Run(0.07);
    EXPECT_FALSE(screen.activeSelf());
    EXPECT_FLOAT_EQ(screen.transform().localScale.x, 1.0f);
}

TEST_F(ControllerTest, ReopeningDuringAPopOutKeepsTheScreenOpen) {
    UIExtentions::Activate(info, false);
    UIExtentions::Deactivate(info, true);
    // At 0.1 s the pop-out is still running. Reopening must cancel both the shrinking and the
    // close due at its end; the 0.5 s that follow outlast the old animation, so a leftover close
    // would show.
    Run(0.1);
    UIExtentions::Activate(info, false);
    Run(0.5);
    EXPECT_TRUE(info->activeSelf());
    EXPECT_EQ(ui->Peek(), "InfoScreen");
    EXPECT_FLOAT_EQ(info->transform().localScale.x, 1.0f);
}

TEST_F(ControllerTest, DisableWindowClosesAfterThreeTenths) {
    UIExtentions::Activate(info, false);
    ui->StartCoroutine(UIExtentions::DisableWindow(info));
    // Brackets the delay: still open at 0.25 s, closed and off the stack at 0.35 s.
    Run(0.25);
    EXPECT_TRUE(info->activeSelf());
    Run(0.1);
    EXPECT_FALSE(info->activeSelf());
    EXPECT_EQ(Stack(), Names({"HomeScreen"}));
}

TEST_F(ControllerTest, FadeSwapsWhenBlackAndClearsAQuarterSecondAfterTheStart) {
    const double start = engine.clock().time;
    ui->OpenLevelSelectionScreenFromHomeScreen();
    EXPECT_TRUE(canvas.fadeImage->gameObject().activeSelf());
    double swappedAt = -1, clearedAt = -1;
    float alphaAtSwap = 0;
    // Steps one frame at a time to catch the first frame that shows each change. The half-second
    // limit ends the loop even if the fade stalls; the times then stay at -1 and the checks below
    // fail.
    while (engine.clock().time - start < 0.5) {
        engine.Step();
        const double t = engine.clock().time - start;
        if (swappedAt < 0 && levels.root->activeSelf()) {
            swappedAt = t;
            alphaAtSwap = canvas.fadeImage->color.a;
            // The target is pushed before the source goes.
            EXPECT_FALSE(home.root->activeSelf());
        }
        if (clearedAt < 0 && !canvas.fadeImage->gameObject().activeSelf()) clearedAt = t;
    }
    const double frame = 1.0 / 60.0;
    // One frame of tolerance, since a change can only be seen on a frame: at 60 frames a second
    // the swap may show from about 0.083 to 0.117 s.
    EXPECT_NEAR(swappedAt, 0.1, frame + 1e-6);
    EXPECT_GE(alphaAtSwap, 0.95f);
    EXPECT_NEAR(clearedAt, 0.25, frame + 1e-6);
    EXPECT_FLOAT_EQ(canvas.fadeImage->color.a, 0.0f);
    EXPECT_EQ(Stack(), Names({"LevelSelectScreen"}));
}

TEST_F(ControllerTest, FadeStandsStillWhileTheGameClockDoes) {
    ui->OpenLevelSelectionScreenFromHomeScreen();
    engine::Time::SetTimeScale(0);
    // A second of frames is four times the fade's length, so a fade that ignored the time scale
    // would have finished. After the scale returns to 1, 0.3 s is enough to complete it.
    Run(1.0);
    EXPECT_TRUE(home.root->activeSelf());
    EXPECT_TRUE(canvas.fadeImage->gameObject().activeSelf());
    engine::Time::SetTimeScale(1);
    Run(0.3);
    EXPECT_TRUE(levels.root->activeSelf());
    EXPECT_FALSE(canvas.fadeImage->gameObject().activeSelf());
}

TEST_F(ControllerTest, FadeImageCoversEveryScreenAndSwallowsPresses) {
    ui->OpenLevelSelectionScreenFromHomeScreen();
    // Falls between the swap at 0.1 s and the clearing at 0.25 s: the level list and its back
    // button are already active, but the fade image still lies over them.
    Run(0.12);
    // Opening a screen puts it last among the canvas's children; the fade is still drawn above it.
    EXPECT_FALSE(Press("BtnBack"));
    EXPECT_EQ(Stack(), Names({"LevelSelectScreen"}));
}

TEST_F(ControllerTest, BackKeyOnHomeOpensTheQuitDialogAndBackAgainClosesIt) {
    Back();
    EXPECT_EQ(ui->Peek(), "CommonMessageScreen");
    EXPECT_EQ(dialog->txtDescription->text, "Are you sure you want to quit the game?");
    // The quit dialog puts "No" on the positive button and "Yes" on the negative one, the reverse
    // of the rate prompt. The tests below press by object name, so they depend on this mapping.
    EXPECT_EQ(dialog->btnPositiveText->text, "No");
    EXPECT_EQ(dialog->btnNegativeText->text, "Yes");
    Settle();
    Back();
    Run(0.1);
    EXPECT_EQ(ui->Peek(), "CommonMessageScreen");  // still popping out
    Run(0.2);
    EXPECT_EQ(Stack(), Names({"HomeScreen"}));
    EXPECT_FALSE(dialogRoot->activeSelf());
    EXPECT_FALSE(engine::Application::isQuitting());
}

TEST_F(ControllerTest, QuitDialogNoCloses) {
    Back();
    Settle();
    ASSERT_TRUE(Press("BtnPositive"));  // labelled "No"
    Run(0.3);
    EXPECT_EQ(Stack(), Names({"HomeScreen"}));
    // Outlasts the half second after which "Yes" would quit, so a delayed quit would be noticed.
    Run(1.0);
    EXPECT_FALSE(engine::Application::isQuitting());
}

TEST_F(ControllerTest, QuitDialogYesClosesAndQuitsHalfASecondLater) {
    Back();
    Settle();
    ASSERT_TRUE(Press("BtnNegative"));  // labelled "Yes"
    // The dialog has finished popping out by 0.4 s while the quit is still pending; at 0.55 s in
    // total it has happened.
    Run(0.4);
    EXPECT_FALSE(engine::Application::isQuitting());
    EXPECT_EQ(Stack(), Names({"HomeScreen"}));
    Run(0.15);
    EXPECT_TRUE(engine::Application::isQuitting());
}

TEST_F(ControllerTest, TwoBackPressesWithinAQuarterSecondActOnce) {
    ui->OpenLevelSelectionScreenFromHomeScreen();
    Settle();
    Back();
    // By now the fade has swapped home in at 0.1 s, so a second press that got through would act
    // on HomeScreen.
    Run(0.15);
    Back();  // the gate is still closed: this would open the quit dialog on home
    Run(0.5);
    EXPECT_EQ(Stack(), Names({"HomeScreen"}));
    Back();
    EXPECT_EQ(ui->Peek(), "CommonMessageScreen");
}

TEST_F(ControllerTest, BackPressOnAnEmptyStackStillClosesTheGate) {
    ui->screenStack.clear();
    Back();
    EXPECT_FALSE(InputManager::isTouchAvailable);
    // The gate has to reopen by itself even though the press had no screen to act on, or input
    // would stay blocked.
    Run(0.3);
    EXPECT_TRUE(InputManager::isTouchAvailable);
}

TEST_F(ControllerTest, BackKeyDoesNothingDuringPlayOrOnTheRescueOffer) {
    GoToLevel(3);
    ASSERT_EQ(Stack(), Names({"GamePlay"}));
    Back();
    Settle();
    EXPECT_EQ(Stack(), Names({"GamePlay"}));
    EXPECT_TRUE(hud.root->activeSelf());

    UIExtentions::Activate(rescue, true);
    Settle();
    Back();
    Settle();
    EXPECT_EQ(Stack(), Names({"GamePlay", "RescueScreen"}));
    EXPECT_TRUE(rescue->activeSelf());
}

TEST_F(ControllerTest, BackKeyOnInfoScreenPopsItOut) {
    ASSERT_TRUE(Press("BtnInfo"));
    Settle();
    EXPECT_EQ(ui->Peek(), "InfoScreen");
    Back();
    Run(0.3);
    EXPECT_EQ(Stack(), Names({"HomeScreen"}));
    EXPECT_FALSE(info->activeSelf());
}

struct ResultBack {
    const char* screen;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ResultBack. Without it, failure messages would print the raw bytes of the struct.
void PrintTo(const ResultBack& c, std::ostream* os) { *os << c.screen; }

class ResultScreenBackTest : public ScreenFixture, public ::testing::WithParamInterface<ResultBack> {};

TEST_P(ResultScreenBackTest, ResetsTheGameAndFadesHomeLeavingPlayBeneath) {
    GoToLevel(4);
    GameObject* result = std::string(GetParam().screen) == "LevelComplete" ? levelComplete : levelFail;
    // Both flags are raised by hand so that the reset has something to clear. They are checked
    // straight after Back, before a frame runs, so the reset must happen in the key press and not
    // at the end of the fade.
    hud.gamePlayUI->hasLevelFinished = true;
    hud.gamePlayUI->hasRescueDone = true;
    UIExtentions::Activate(result, true);
    Settle();
    Back();
    EXPECT_FALSE(hud.gamePlayUI->hasLevelFinished);
    EXPECT_FALSE(hud.gamePlayUI->hasRescueDone);
    Run(0.3);
    EXPECT_EQ(Stack(), Names({"GamePlay", "HomeScreen"}));
    EXPECT_FALSE(result->activeSelf());
    EXPECT_TRUE(home.root->activeSelf());
}

// The lambda supplies the test name suffix, which may hold only letters, digits and underscores; a
// new case's screen name must fit that too.
INSTANTIATE_TEST_SUITE_P(Results, ResultScreenBackTest,
                         ::testing::Values(ResultBack{"LevelComplete"}, ResultBack{"LevelFail"}),
                         [](const auto& info) { return std::string(info.param.screen); });

TEST_F(ControllerTest, LevelStartsFromResultScreensPopOutOverTheLevel) {
    GoToLevel(7);
    UIExtentions::Activate(levelComplete, true);
    Settle();
    // Completing level 7 leads to 8. The new level is set within this call, while the result
    // screen is still popping out above it.
    ui->StartLevelFromLevelComplete();
    EXPECT_EQ(hud.gamePlayUI->currentLevelId, 8);
    EXPECT_EQ(field.gamePlay->currentLevelIndex, 8);
    Run(0.1);
    EXPECT_TRUE(levelComplete->activeSelf());
    Run(0.2);
    EXPECT_FALSE(levelComplete->activeSelf());
    EXPECT_EQ(Stack(), Names({"GamePlay"}));

    hud.gamePlayUI->ResetGame();
    UIExtentions::Activate(levelFail, true);
    Settle();
    ui->StartLevelFromLevelFail(1);  // the argument is not read
    // Failing replays level 8, whereas skipping from the same screen further down moves on to 9.
    EXPECT_EQ(hud.gamePlayUI->currentLevelId, 8);
    Run(0.3);
    EXPECT_FALSE(levelFail->activeSelf());

    hud.gamePlayUI->ResetGame();
    UIExtentions::Activate(levelFail, true);
    Settle();
    ui->StartLevelFromLevelSkip();
    EXPECT_EQ(hud.gamePlayUI->currentLevelId, 9);
    Run(0.3);
    EXPECT_FALSE(levelFail->activeSelf());
    EXPECT_EQ(Stack(), Names({"GamePlay"}));
}

TEST_F(ControllerTest, ResultScreenTransitionsFadeToHomeOrLevelSelection) {
    GoToLevel(2);
    UIExtentions::Activate(levelComplete, false);
    ui->OpenLevelSelectionScreenFromLevelComplete();
    Settle();
    EXPECT_EQ(Stack(), Names({"GamePlay", "LevelSelectScreen"}));

    UIExtentions::Activate(levelFail, false);
    ui->OpenHomeScreenFromLevelFail();
    Settle();
    // The stack carries over from the first half, so LevelSelectScreen is still there and
    // HomeScreen joins as the third name.
    EXPECT_EQ(Stack(), Names({"GamePlay", "LevelSelectScreen", "HomeScreen"}));
    EXPECT_FALSE(levelFail->activeSelf());
}

TEST_F(ControllerTest, RatePromptYesOpensTheStorePageAndCloses) {
    ui->ShowRatePopup();
    EXPECT_EQ(dialog->txtDescription->text, "Do you like the game?");
    EXPECT_EQ(dialog->btnPositiveText->text, "Yes");
    EXPECT_EQ(dialog->btnNegativeText->text, "No");
    Settle();
    ASSERT_TRUE(Press("BtnPositive"));
    EXPECT_NE(engine::Application::lastOpenedUrl().find("/store/apps/details"), std::string::npos);
    EXPECT_TRUE(prefs.HasKey("Rated"));
    Run(0.3);
    EXPECT_EQ(Stack(), Names({"HomeScreen"}));
}

TEST_F(ControllerTest, RatePromptNoOnlyCloses) {
    ui->ShowRatePopup();
    Settle();
    ASSERT_TRUE(Press("BtnNegative"));
    Run(0.3);
    EXPECT_EQ(Stack(), Names({"HomeScreen"}));
    EXPECT_EQ(engine::Application::lastOpenedUrl(), "");
    EXPECT_FALSE(prefs.HasKey("Rated"));
}

TEST_F(ControllerTest, MessageShowsOkAndClosesAtOnce) {
    ui->ShowMessage("Restore Purchase Successful");
    EXPECT_EQ(dialog->txtDescription->text, "Restore Purchase Successful");
    EXPECT_EQ(dialog->btnConfirmText->text, "Ok");
    EXPECT_TRUE(dialog->btnConfirm->gameObject().activeSelf());
    EXPECT_FALSE(dialog->btnPositive->gameObject().activeSelf());
    Settle();
    ASSERT_TRUE(Press("BtnConfirm"));
    // Checked with no frame run since the press: a plain message closes at once, unlike the
    // two-button dialogs, which pop out first.
    EXPECT_FALSE(dialogRoot->activeSelf());
    EXPECT_EQ(Stack(), Names({"HomeScreen"}));
}

TEST_F(ControllerTest, SpawnedScreenComesFromItsTemplateUnderTheCanvas) {
    engine::Resources::RegisterTemplate(
        "Prefabs/UIScreens/DailyRewardScreen",
        ScreenBuilders::ScreenTemplate("DailyRewardScreen", [](GameObject* parent) {
            // The template's root has a different name and a scale of 2 on purpose, so the name
            // and scale checks pass only if spawning sets both.
            GameObject& root = ScreenBuilders::MakeScreenRoot("Built", parent);
            root.transform().localScale = {2, 2, 2};
            return &root;
        }));
    GameObject* spawned = ui->SpawnUIScreen("DailyRewardScreen");
    // Templates are registered globally. This one is taken out before the ASSERT, which would
    // leave the test early on failure and let the template reach later tests.
    engine::Resources::RegisterTemplate("Prefabs/UIScreens/DailyRewardScreen", nullptr);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->name(), "DailyRewardScreen");
    EXPECT_EQ(spawned->parent(), canvas.root);
    EXPECT_TRUE(spawned->activeSelf());
    EXPECT_EQ(spawned->transform().localScale, engine::Vec3::one());
    EXPECT_EQ(engine::RectTransform::Of(*spawned).sizeDelta, engine::Vec2(0, 0));
    EXPECT_EQ(ui->Peek(), "DailyRewardScreen");
}

TEST_F(ControllerTest, SpawningAMissingTemplateLogsAndGivesNothing) {
    // Has to exist before the call, so that it is listening when the failed load is logged.
    engine::LogCapture log;
    EXPECT_EQ(ui->SpawnUIScreen("NoSuchScreen"), nullptr);
    EXPECT_TRUE(log.Contains("Prefabs/UIScreens/NoSuchScreen"));
    EXPECT_EQ(Stack(), Names({"HomeScreen"}));
}

}  // namespace
