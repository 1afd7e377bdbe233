/*
 * Checks the level list from its arithmetic up to what is drawn and pressed. Progress counts
 * completed levels, so the current level is progress plus one and the levels after it are locked.
 * Most tests set the progress first and then open the list from home, because opening is when the
 * buttons are added, dropped, restyled and scrolled into place. The buttons are kept between
 * openings, which is why several tests go home, change the progress and open again. The last test
 * compares the draw list with and without the grid's culling.
 */
#include "ScreenFixture.h"

#include "engine/Screen.h"

#include <map>
#include <string>
#include <tuple>

#include "engine/InputField.h"
#include "engine/ScrollRect.h"
#include "engine/UiDrawList.h"
#include "screens/LevelButtonGrid.h"
#include "screens/LevelUnlocker.h"
#include "engine/Canvas.h"
#include "screens/HomeScreen.h"
#include "screens/TopPanel.h"
#include "screens/UIExtentions.h"

namespace {

using engine::GameObject;

class LevelSelectionTest : public ScreenFixture {
protected:
    LevelSelection& selection() { return *levels.screen; }
    engine::Transform& container() { return levels.content->gameObject().transform(); }
    // Levels count from 1 and children from 0, so this relies on the buttons standing in level
    // order. The level must lie between 1 and the child count.
    GameObject& Button(int level) { return container().GetChild(level - 1)->gameObject(); }
    GameObject& Label(int level) { return Button(level).child(0); }
    engine::Text& LabelText(int level) { return *Label(level).GetComponent<engine::Text>(); }
    engine::SpritePtr Face(int level) { return Button(level).GetComponent<engine::Image>()->sprite; }
    bool Interactable(int level) { return Button(level).GetComponent<engine::Button>()->interactable; }

    // Home's play button, then the opening routine's half second.
    // With placedOnly, stops once the content is placed and before the scroll view is switched on.
    void OpenFromHome(bool placedOnly = false) {
        // The ASSERT macros need a helper that returns void, and a failed one leaves just the
        // helper: the calling test carries on with its next line.
        ASSERT_TRUE(Press("BtnPlay"));
        // Waits for the fade to swap the list in, so the time run next is counted from the first
        // frame on which the screen is active.
        ASSERT_TRUE(engine.RunUntil([&] { return levels.root->activeSelf(); }, 1.0));
        // The opening routine takes half a second: 0.4 s stops short of its end, with the content
        // placed and scrolling off, and 0.6 s goes past it.
        Run(placedOnly ? 0.4 : 0.6);
        ASSERT_EQ(ui->Peek(), "LevelSelectScreen");
        ASSERT_EQ(levels.scroll->enabled(), !placedOnly);
    }
    void BackHome() {
        ASSERT_TRUE(Press("BtnBack"));
        Run(0.4);
        ASSERT_EQ(ui->Peek(), "HomeScreen");
    }

    // The three looks of a button. With a progress of 15, level 15 is Completed, 16 is Current and
    // 17 is Locked. Sprite, label and interactability have to change together, so ExpectState
    // checks them as a set.
    enum class State { Locked, Current, Completed };
    void ExpectState(int level, State state) {
        SCOPED_TRACE("level " + std::to_string(level));
        switch (state) {
            case State::Locked:
                EXPECT_EQ(Face(level), selection().levelLockSprite);
                EXPECT_FALSE(Label(level).activeSelf());
                EXPECT_FALSE(Interactable(level));
                break;
            case State::Current:
                EXPECT_EQ(Face(level), selection().currentLevelSprite);
                EXPECT_TRUE(Label(level).activeSelf());
                EXPECT_EQ(LabelText(level).color, engine::Color::Black());
                EXPECT_TRUE(Interactable(level));
                break;
            case State::Completed:
                EXPECT_EQ(Face(level), selection().levelUnlockSprite);
                EXPECT_TRUE(Label(level).activeSelf());
                EXPECT_EQ(LabelText(level).color, engine::Color::White());
                EXPECT_TRUE(Interactable(level));
                break;
        }
    }

    // The button of this level lies wholly inside the scroll view's visible area.
    bool InView(int level) {
        // Both rectangles are in screen space, so the scroll offset is already included. A button
        // cut by an edge counts as out of view.
        const engine::Rect button = engine::RectTransform::Of(Button(level)).screenRect();
        const engine::Rect view = levels.viewport->screenRect();
        return button.x >= view.x && button.xMax() <= view.xMax() && button.y >= view.y &&
               button.yMax() <= view.yMax();
    }
};

TEST_F(LevelSelectionTest, ButtonCountFollowsTheProgress) {
    // The values fit this rule: round the progress down to a ten, add 20, then round up to a full
    // row of four, with at least 240. For 235 that is 230, 250, 252. The last pair is the limit,
    // where adding 20 would overflow an int, so the count stays at the maximum.
    const std::pair<int, int> table[] = {{0, 240},   {229, 240}, {230, 252}, {235, 252}, {239, 252},
                                         {240, 260}, {249, 260}, {250, 272}, {259, 272}, {1000, 1020},
                                         {2147483647, 2147483647}};
    for (auto [completed, buttons] : table) EXPECT_EQ(selection().GetMaxLevel(completed), buttons) << completed;
}

TEST_F(LevelSelectionTest, ScrollPositionMovesOneRowPerFourLevelsLessTwoRows) {
    // The rows fit (completed + 1) / 4 in whole numbers, less two but not below zero, times 220,
    // plus a margin of 100. For 11 that is 3 - 2 = 1 row, giving 320; for 10 it is 2 - 2 = 0,
    // giving 100.
    const std::pair<int, float> table[] = {{0, 100}, {10, 100}, {11, 320}, {15, 540}, {235, 12640}};
    for (auto [completed, y] : table) EXPECT_FLOAT_EQ(LevelSelection::ScrollPositionFor(completed), y) << completed;
    // Adding one to the largest int would overflow, and a negative row count would end up at the
    // top of the list.
    EXPECT_GT(LevelSelection::ScrollPositionFor(2147483647), LevelSelection::ScrollPositionFor(1000))
        << "progress at the top of the int range scrolls to the end, not back to the start";
}

TEST_F(LevelSelectionTest, ButtonNamesGiveTheirLevel) {
    // The level is the part after the first dash, up to a second dash if there is one, and must
    // consist of digits. Leading zeros are accepted; an empty or mixed part such as "3x" gives 0.
    const std::pair<const char*, int> table[] = {{"Level-37", 37}, {"Level-007", 7}, {"Level-241", 241},
                                                 {"Level-12-x", 12}, {"Level-", 0},    {"Level-abc", 0},
                                                 {"Level", 0},       {"Level-3x", 0}};
    for (auto [name, level] : table) EXPECT_EQ(LevelSelection::LevelFromButtonName(name), level) << name;
}

TEST_F(LevelSelectionTest, ButtonNamesPadTheLevelToTheDigitsAsked) {
    // The digit count is a minimum width: 7 is padded to 007, while 100000 is kept whole and not
    // cut to three digits.
    const std::tuple<int, int, const char*> table[] = {
        {7, 3, "Level-007"},      {37, 3, "Level-037"}, {241, 3, "Level-241"},
        {100000, 3, "Level-100000"}, {37, 1, "Level-37"},  {0, 3, "Level-000"},
        {2147483647, 3, "Level-2147483647"}};
    for (auto [level, digits, name] : table) {
        EXPECT_EQ(LevelSelection::ButtonName(level, digits), name);
        // Padding must not change the level read back, since a press identifies its level by the
        // button's name.
        EXPECT_EQ(LevelSelection::LevelFromButtonName(name), level) << name;
    }
}

TEST_F(LevelSelectionTest, NewPlayerSeesLevelOneCurrentAndTheRestLocked) {
    OpenFromHome();
    EXPECT_TRUE(selection().hasInitialised);
    EXPECT_EQ(container().childCount(), 240);
    ExpectState(1, State::Current);
    EXPECT_EQ(LabelText(1).text, "1");
    // Samples the start, middle and end of the list, as checking just the neighbours of level 1
    // would miss a range that stops early.
    for (int level : {2, 3, 120, 240}) ExpectState(level, State::Locked);
    EXPECT_EQ(Button(37).name(), "Level-37");
    EXPECT_EQ(levels.content->anchoredPosition, engine::Vec2(0, 100));
    EXPECT_TRUE(levels.scroll->enabled());
    EXPECT_TRUE(InView(1));
}

// From the first frame the screen is up, the list shows its prepared buttons where they stay; the player
// may scroll it once the opening routine has run.
TEST_F(LevelSelectionTest, OpeningShowsThePreparedListInPlaceFromItsFirstFrame) {
    SetProgress(15);
    ASSERT_TRUE(Press("BtnPlay"));
    ASSERT_TRUE(engine.RunUntil([&] { return levels.root->activeSelf(); }, 1.0));
    // No frame has run since the screen became active, so the buttons must have been prepared
    // before the swap and not by the opening routine.
    EXPECT_TRUE(selection().hasInitialised);
    ExpectState(15, State::Completed);
    ExpectState(16, State::Current);
    ExpectState(17, State::Locked);
    EXPECT_EQ(levels.content->anchoredPosition, engine::Vec2(0, 540));
    EXPECT_FALSE(levels.scroll->enabled());
    // At 0.3 s the routine is still waiting and at 0.55 s it has finished. The unchanged position
    // in between shows that the content does not jump after it is first seen.
    Run(0.3);
    EXPECT_EQ(levels.content->anchoredPosition, engine::Vec2(0, 540));
    EXPECT_FALSE(levels.scroll->enabled());
    Run(0.25);
    EXPECT_TRUE(levels.scroll->enabled());
}

// The mouse wheel moves the list a row a notch, within its ends, and only once scrolling is on.
TEST_F(LevelSelectionTest, TheMouseWheelScrollsTheListARowANotch) {
    // Gives an offset of 1860, which leaves room to scroll both ways, so the turns below do not
    // run into an end of the list.
    SetProgress(40);
    OpenFromHome(true);
    const engine::Vec2 middle{static_cast<float>(engine::Screen::width()) / 2,
                              static_cast<float>(engine::Screen::height()) / 2};
    const float placed = levels.content->anchoredPosition.y;
    engine.input().FeedScroll(middle, {0, -2});
    engine.Step();
    EXPECT_EQ(levels.content->anchoredPosition.y, placed) << "scrolling is not on yet";
    Run(0.3);

    // The signs are opposite: a negative notch moves down the list, which raises the content's y.
    // So -2 notches add two rows, or 440.
    const struct {
        float notches;
        float moved;  // rows down the list
    } turns[] = {{-2, 2}, {1, -1}, {-0.5f, 0.5f}};
    for (const auto& turn : turns) {
        const float before = levels.content->anchoredPosition.y;
        engine.input().FeedScroll(middle, {0, turn.notches});
        // One frame is enough for the full distance; a wheel turn is applied at once and does not
        // glide.
        engine.Step();
        EXPECT_FLOAT_EQ(levels.content->anchoredPosition.y, before + turn.moved * LevelSelection::kRowPitch)
                << turn.notches;
    }
    // Far up: it stops at the top, without springing past it.
    engine.input().FeedScroll(middle, {0, 100});
    // A hundred notches amount to 22000 units, far more than the current offset, so this depends
    // on the clamp and not on the exact distance.
    engine.Step();
    EXPECT_FLOAT_EQ(levels.content->anchoredPosition.y, 0);
    EXPECT_TRUE(InView(1));
    // A wheel over the header scrolls nothing.
    engine.input().FeedScroll({middle.x, static_cast<float>(engine::Screen::height()) - 20}, {0, -3});
    // Three notches down would have moved the list by 660 had the scroll view heard them. The list
    // is at its top, so the upper limit cannot hide such a move.
    engine.Step();
    EXPECT_FLOAT_EQ(levels.content->anchoredPosition.y, 0);
}

TEST_F(LevelSelectionTest, CompletingALevelRestylesOnlyTheButtonsBetweenOldAndNewCurrent) {
    OpenFromHome();
    BackHome();
    SetProgress(1);
    // A button outside the range keeps whatever it shows.
    Label(50).SetActive(true);
    OpenFromHome();
    ExpectState(1, State::Completed);
    ExpectState(2, State::Current);
    ExpectState(3, State::Locked);
    // Level 50 is locked, and restyling it would have hidden this label again. That it still shows
    // proves the second opening left it alone and touched just the range around levels 1 and 2.
    EXPECT_TRUE(Label(50).activeSelf());
}

TEST_F(LevelSelectionTest, ListGrowsPastThePackAndScrollsTheCurrentLevelIntoView) {
    SetProgress(235);
    // Stops before scrolling is switched on, so the exact offset can be compared before the scroll
    // view has a chance to adjust it.
    OpenFromHome(true);
    ASSERT_EQ(container().childCount(), 252);
    // These twelve buttons lie beyond the 240 a new player gets, so they are made while the list
    // opens and need their name, label and style set then.
    for (int level = 241; level <= 252; ++level) {
        EXPECT_EQ(Button(level).name(), "Level-" + std::to_string(level));
        EXPECT_EQ(LabelText(level).text, std::to_string(level));
        EXPECT_TRUE(Button(level).activeSelf());
        ExpectState(level, State::Locked);
    }
    ExpectState(235, State::Completed);
    ExpectState(236, State::Current);
    ExpectState(237, State::Locked);
    // 59 rows of 220 less two rows, plus the margin.
    EXPECT_EQ(levels.content->anchoredPosition, engine::Vec2(0, 12640));
    EXPECT_TRUE(InView(236));
    // Scrolling on: the view may settle the content within its ends, the level stays in view.
    Run(1.0);
    EXPECT_TRUE(InView(236));
    // The grid places the buttons made beyond the pack like the others.
    const engine::Vec2 last = engine::RectTransform::Of(Button(252)).anchoredPosition;
    // CellPosition takes an index from 0, so level 252 is cell 251.
    EXPECT_EQ(last, levels.grid->CellPosition(251));
}

TEST_F(LevelSelectionTest, ReopeningAfterMoreProgressAddsButtonsFromTheTemplate) {
    SetProgress(229);
    OpenFromHome();
    ASSERT_EQ(container().childCount(), 240);
    BackHome();
    // Takes the list from 240 to 260 buttons on its second opening. The old current level, 230, is
    // among the existing buttons and the new one, 242, among those just added, so restyling has to
    // work across the join.
    SetProgress(241);
    OpenFromHome();
    ASSERT_EQ(container().childCount(), 260);
    EXPECT_EQ(Button(260).name(), "Level-260");
    EXPECT_EQ(LabelText(253).text, "253");
    ExpectState(230, State::Completed);
    ExpectState(241, State::Completed);
    ExpectState(242, State::Current);
    EXPECT_TRUE(InView(242));
}

// Far into the endless levels every button is there once, in level order, named and labelled for its level,
// styled by the progress, switched on and laid out in its cell; the current one starts its level.
TEST_F(LevelSelectionTest, TenThousandLevelsInEveryButtonStandsInOrderNamedLabelledAndStyled) {
    constexpr int kCompleted = 10000;
    SetProgress(kCompleted);
    OpenFromHome();
    ASSERT_EQ(container().childCount(), 10020);
    // The first wrong button of each kind, so that a fault reads as one line rather than thousands.
    std::map<std::string, int> firstWrong;
    // emplace ignores a key that is already present, so each kind of fault keeps the lowest level
    // at which it occurred.
    auto check = [&](bool right, const char* what, int level) {
        if (!right) firstWrong.emplace(what, level);
    };
    for (int level = 1; level <= container().childCount(); ++level) {
        GameObject& button = Button(level);
        // Open covers the completed levels and the current one, here 1 to 10001; the last 19
        // buttons are locked.
        const bool open = level <= kCompleted + 1;
        const engine::SpritePtr face = level <= kCompleted       ? selection().levelUnlockSprite
                                       : level == kCompleted + 1 ? selection().currentLevelSprite
                                                                 : selection().levelLockSprite;
        check(button.name() == "Level-" + std::to_string(level), "name", level);
        check(LevelSelection::LevelFromButtonName(button.name()) == level, "level of the name", level);
        check(button.childCount() == 1 && LabelText(level).text == std::to_string(level), "label", level);
        check(button.activeInHierarchy(), "switched on", level);
        check(Label(level).activeSelf() == open, "label shown", level);
        check(Face(level) == face, "face", level);
        check(Interactable(level) == open, "interactable", level);
        // Asked of the component as well as the object, because an active object can still hold a
        // button that is disabled.
        check(button.GetComponent<engine::Button>()->isActiveAndEnabled(), "button awake", level);
        check(engine::RectTransform::Of(button).anchoredPosition == levels.grid->CellPosition(level - 1), "cell",
              level);
    }
    // The streamed message is evaluated only when the expectation fails, so the list of faults is
    // not built on a passing run.
    EXPECT_TRUE(firstWrong.empty()) << [&] {
        std::string list;
        for (const auto& [what, level] : firstWrong) list += what + " at level " + std::to_string(level) + "; ";
        return list;
    }();
    EXPECT_EQ(LabelText(kCompleted + 1).color, engine::Color::Black());
    EXPECT_EQ(LabelText(kCompleted).color, engine::Color::White());

    EXPECT_TRUE(InView(kCompleted + 1));
    const std::string current = "Level-" + std::to_string(kCompleted + 1);
    // The second Press is part of the failure message and does not run when the first one
    // succeeds, so the level is not started twice.
    ASSERT_TRUE(Press(current)) << Press(current).reason;
    Run(0.3);
    EXPECT_EQ(hud.gamePlayUI->currentLevelId, kCompleted + 1);
}

TEST_F(LevelSelectionTest, ProgressSetBackDropsTheButtonsBeyondTheNewList) {
    SetProgress(250);
    OpenFromHome();
    ASSERT_EQ(container().childCount(), 272);
    BackHome();
    // Shrinks the list from 272 to 240 buttons. The old current level, 251, is among those
    // dropped, so restyling from the old current to the new one must not reach for its button.
    SetProgress(5);
    OpenFromHome();
    EXPECT_EQ(container().childCount(), 240);
}

TEST_F(LevelSelectionTest, LockedButtonIgnoresPressesAndAnOpenOneStartsItsLevel) {
    SetProgress(40);
    OpenFromHome();
    // Level 37's row is scrolled into view by the opening routine; 60 is locked.
    levels.content->anchoredPosition = {0, 1800};
    engine.Step();
    engine::RectTransform& locked = engine::RectTransform::Of(Button(60));
    // Tries the locked button twice: by name, which is refused, and then with a raw tap at its
    // centre, which goes through the input path. Neither may leave the list.
    EXPECT_FALSE(Press("Level-60"));
    engine::UiTesting::Tap(engine, locked.LocalToScreenPoint(locked.rect().center()));
    Run(0.5);
    EXPECT_EQ(ui->Peek(), "LevelSelectScreen");

    // Scrolls back up so that level 37, the first button of the tenth row, can be pressed.
    levels.content->anchoredPosition = {0, 1000};
    engine.Step();
    ASSERT_TRUE(Press("Level-37")) << Press("Level-37").reason;
    Run(0.3);
    EXPECT_EQ(Stack(), Names({"GamePlay"}));
    EXPECT_EQ(hud.gamePlayUI->currentLevelId, 37);
    EXPECT_EQ(field.gamePlay->currentLevelIndex, 37);
    EXPECT_EQ(hud.txtCurrentLevel->text, "Level 37");
}

TEST_F(LevelSelectionTest, InputGateLetsOnlyTheFirstOfTwoQuickPressesThrough) {
    SetProgress(40);
    OpenFromHome();
    // Both calls come in the same frame and both levels are open at a progress of 40, so just the
    // gate can turn the second one away.
    selection().OnLevelSelected(&Button(37));
    selection().OnLevelSelected(&Button(38));
    Run(0.4);
    EXPECT_EQ(hud.gamePlayUI->currentLevelId, 37);
}

TEST_F(LevelSelectionTest, PlayLeadsToTheListNotIntoALevel) {
    OpenFromHome();
    EXPECT_EQ(Stack(), Names({"LevelSelectScreen"}));
    EXPECT_FALSE(hud.root->activeSelf());
    // Still 0, so no level was loaded behind the list either.
    EXPECT_EQ(field.gamePlay->currentLevelIndex, 0);
}

TEST_F(LevelSelectionTest, TopPanelBackOnlyActsWhenPlayIsOnTop) {
    GoToLevel(3);
    hud.topPanel->OnBackButtonPressed();
    // Checked without running a frame: this way out does not fade. GamePlay leaves the stack, and
    // both home and the list are opened, with the list on top.
    EXPECT_EQ(Stack(), Names({"HomeScreen", "LevelSelectScreen"}));
    EXPECT_FALSE(hud.root->activeSelf());
    // Leaving mid-level clears the level: nothing is left to play behind the list.
    EXPECT_FALSE(field.gamePlay->isGamePlay);
    EXPECT_EQ(field.gamePlay->arrowRemaining, 0);

    Settle();
    ui->OpenGamePlayFromLevelSelection(4);
    Settle();
    UIExtentions::Activate(levelFail, false);
    Settle();
    EXPECT_FALSE(home.root->activeSelf());  // not left open over the field
    hud.topPanel->OnBackButtonPressed();
    // With LevelFail on top the same call changes nothing, so the panel's button cannot end a
    // level from beneath a result screen.
    EXPECT_EQ(Stack(), Names({"GamePlay", "LevelFail"}));
}

TEST_F(LevelSelectionTest, TopPanelBackButtonPressedDuringPlay) {
    GoToLevel(3);
    // The level list has a button of the same name, but its screen is closed during play, so this
    // press reaches the top panel's.
    ASSERT_TRUE(Press("BtnBack"));
    EXPECT_EQ(Stack(), Names({"HomeScreen", "LevelSelectScreen"}));
    EXPECT_TRUE(home.root->activeSelf());
    EXPECT_TRUE(levels.root->activeSelf());
}

TEST_F(LevelSelectionTest, ShopButtonComesToTheFrontAndBack) {
    hud.topPanel->BringShopButtonToFront();
    EXPECT_TRUE(hud.shopButtonCanvas->overrideSorting);
    EXPECT_EQ(hud.shopButtonCanvas->sortingOrder, 2);
    hud.topPanel->ResetShopButton();
    EXPECT_FALSE(hud.shopButtonCanvas->overrideSorting);
}

TEST_F(LevelSelectionTest, HomeDirectStartFadesStraightIntoALevel) {
    home.screen->StartCoroutine(home.screen->DirectStartGameplay(6));
    // Longer than the quarter second of the fade, so the level screen has replaced home by the
    // time of the check.
    Run(0.3);
    EXPECT_EQ(Stack(), Names({"GamePlay"}));
    EXPECT_EQ(hud.gamePlayUI->currentLevelId, 6);
}

TEST_F(LevelSelectionTest, UnlockPanelOpensOnlyInDevelopmentBuilds) {
    GameObject* panel = home.levelUnlocker->unlockLevelPanel;
    engine::Application::SetDevelopmentBuild(false);
    // The press itself succeeds in either kind of build; it is the handler that checks the build
    // flag before it shows the panel.
    ASSERT_TRUE(Press("BtnUnlockToggle"));
    EXPECT_FALSE(panel->activeSelf());

    engine::Application::SetDevelopmentBuild(true);
    ASSERT_TRUE(Press("BtnUnlockToggle"));
    EXPECT_TRUE(panel->activeSelf());
    home.inputLevels->SetText("57");
    ASSERT_TRUE(Press("BtnUnlockLevels"));
    EXPECT_EQ(Progress(), 57);
    OpenFromHome();
    // The typed number is stored as completed levels, so entering 57 makes 58 the current one.
    ExpectState(58, State::Current);
}

TEST_F(LevelSelectionTest, UnlockPanelReadsTheTypedNumber) {
    // Spaces around the number are accepted and a minus sign is kept. Text with other characters
    // gives 0, and so does a number too large for an int, which is not cut down to the maximum.
    const std::pair<const char*, long long> table[] = {{"57", 57}, {" 12 ", 12}, {"", 0},          {"abc", 0},
                                                       {"4x", 0},  {"-3", -3},   {"99999999999", 0}};
    for (auto [text, value] : table) EXPECT_EQ(LevelUnlocker::ParseLevels(text), value) << text;
}

}  // namespace

namespace {

// The grid tells the UI walk which rows the scroll view shows: the walk then draws and presses exactly what
// it did when it visited every button, at the top of the list and deep into it, before and after scrolling.
TEST_F(LevelSelectionTest, CullingTheRowsOutOfViewDrawsExactlyWhatTheFullWalkDraws) {
    // Keeps the names in the order they are collected, so comparing two lists also catches a
    // change in what is drawn over what.
    auto drawn = [&] {
        std::vector<std::string> names;
        for (const engine::UiDrawItem& item : engine::UiDrawList::Collect(engine))
            names.push_back(item.graphic->gameObject().name());
        return names;
    };
    auto compare = [&](const char* where) {
        SCOPED_TRACE(where);
        const std::vector<std::string> culled = drawn();
        // No frame runs between the two collections, so layout and scroll offset are the same and
        // culling is the sole difference. The grid has to be switched on again before the next
        // comparison.
        levels.grid->SetEnabled(false);  // no culling: every button is visited
        const std::vector<std::string> full = drawn();
        levels.grid->SetEnabled(true);
        EXPECT_EQ(culled, full);
        int buttons = 0;
        for (const std::string& name : culled) buttons += name.rfind("Level-", 0) == 0;
        // Equal lists would prove little if both were empty, hence the lower bound. The upper one
        // shows that culling took place: the list holds 1220 buttons here.
        EXPECT_GT(buttons, 4);
        EXPECT_LT(buttons, 40) << "only rows near the view are drawn";
    };
    SetProgress(1200);
    OpenFromHome();
    ASSERT_GT(container().childCount(), 1200);
    compare("deep in the list");
    levels.content->anchoredPosition = {0, 0};
    Run(0.1);
    compare("at the top");
    // 333 is one row of 220 plus 113, so rows are cut by the edges of the view and must still
    // count as visible.
    levels.content->anchoredPosition.y += 333;  // between rows
    Run(0.1);
    compare("part way");
    int first = 0, last = 0;
    // The call succeeds even when no row matches and reports this as a range whose first index is
    // above its last. Both start at 0, so the check passes only if the call writes them.
    ASSERT_TRUE(levels.grid->ChildrenInside({-500, 1e6f, 1000, 10}, first, last));
    EXPECT_GT(first, last) << "a clip above the list shows no row";
}

}  // namespace
