/*
 * Drives the shared dialog, the info screen and the consent screen through the fixture's running
 * scene, then checks labels, active buttons, the screen stack, stored preferences and whether
 * input is open. One dialog object serves every record a test shows, so what an earlier record set
 * can still be there when a later one opens, and several tests rely on that. Most steps follow the
 * same order: show or press, let time run, then check. A press made before the input gate reopens
 * is swallowed, so the waits between presses are part of the tests. Where a wait is left out or
 * kept very short, the immediate state is what is being checked.
 */
#include "ResultsFixture.h"

#include "engine/RectTransform.h"
#include "screens/CommonDialogueInfo.h"
#include "screens/ConsentSetting.h"
#include "screens/InfoScreen.h"
#include "screens/UIExtentions.h"

namespace results {
namespace {

class DialogTest : public ResultsFixture {
protected:
    bool Shown(engine::Button* button) const { return button->gameObject().activeSelf(); }
    std::string Label(engine::Text* text) const { return text->text; }

    // Opens a dialog and waits out its pop-in and the gate.
    void Show(const CommonDialogueInfo& record) {
        record.Show();
        Settle();
    }
};

TEST_F(DialogTest, InfoShowsOnlyTheConfirmButton) {
    // The empty string stands for "no text set": the setter is then skipped and the label must
    // fall back to "Ok".
    for (const char* label : {"", "Got it"}) {
        SCOPED_TRACE(label);
        CommonDialogueInfo record;
        record.SetMessage("Saved.");
        if (*label) record.SetConfirmButtonText(label);
        record.SetOnConfirmButtonClickListener([] {});
        Show(record);
        EXPECT_TRUE(DialogOpen());
        EXPECT_EQ(dialog.txtDescription->text, "Saved.");
        EXPECT_TRUE(Shown(dialog.btnConfirm));
        EXPECT_FALSE(Shown(dialog.btnPositive));
        EXPECT_FALSE(Shown(dialog.btnNegative));
        EXPECT_EQ(Label(dialog.btnConfirmText), *label ? label : "Ok");
        // WhyNotPressable gives a reason or nothing, so an empty result means the button can
        // really be pressed, which is more than being active.
        EXPECT_FALSE(engine::UiTesting::WhyNotPressable(engine, *dialog.btnConfirm).has_value());
    }
}

TEST_F(DialogTest, ConfirmationShowsPositiveAndNegativeWithDefaultOrOwnTexts) {
    CommonDialogueInfo record;
    // Checked before any setter runs: a record starts as Info, so a confirmation has to ask for
    // its kind.
    EXPECT_EQ(record.GetMessageType(), CommonDialogueMessageType::Info);
    record.SetMessageType(CommonDialogueMessageType::Confirmation);
    record.SetMessage("Sure?");
    record.SetOnPositiveButtonClickListener([] {});
    record.SetOnNegativeButtonClickListener([] {});
    Show(record);
    EXPECT_FALSE(Shown(dialog.btnConfirm));
    EXPECT_TRUE(Shown(dialog.btnPositive));
    EXPECT_TRUE(Shown(dialog.btnNegative));
    EXPECT_EQ(Label(dialog.btnPositiveText), "Yes");
    EXPECT_EQ(Label(dialog.btnNegativeText), "No");
    for (engine::Button* b : {dialog.btnPositive, dialog.btnNegative})
        EXPECT_FALSE(engine::UiTesting::WhyNotPressable(engine, *b).has_value());

    // The quit confirmation puts "No" on the positive button and "Yes" on the negative one.
    ui->QuitGamePopup();
    // The first dialog is still open here. The quit popup reuses it, so the labels below must
    // change from Yes/No to No/Yes.
    Settle();
    EXPECT_EQ(dialog.txtDescription->text, "Are you sure you want to quit the game?");
    EXPECT_EQ(Label(dialog.btnPositiveText), "No");
    EXPECT_EQ(Label(dialog.btnNegativeText), "Yes");
    ASSERT_TRUE(Press("BtnPositive"));  // "No": stays in the game
    Settle();
    EXPECT_FALSE(DialogOpen());
    EXPECT_FALSE(engine::Application::isQuitting());
}

TEST_F(DialogTest, ARecordWithoutAnActionKeepsTheEarlierActionAndLabel) {
    std::vector<std::string> ran;
    CommonDialogueInfo first;
    first.SetMessageType(CommonDialogueMessageType::Confirmation);
    first.SetNegativeButtonText("Later");
    first.SetOnNegativeButtonClickListener([&] { ran.push_back("first no"); });
    first.SetOnPositiveButtonClickListener([&] { ran.push_back("first yes"); });
    Show(first);

    // This record sets no negative text and no negative action, so "Later" and "first no" must
    // survive from the first one, while both positive values are replaced.
    CommonDialogueInfo second;
    second.SetMessageType(CommonDialogueMessageType::Confirmation);
    second.SetMessage("Second");
    second.SetPositiveButtomText("Sure");
    second.SetOnPositiveButtonClickListener([&] { ran.push_back("second yes"); });
    Show(second);
    EXPECT_EQ(Label(dialog.btnNegativeText), "Later");
    EXPECT_EQ(Label(dialog.btnPositiveText), "Sure");

    ASSERT_TRUE(Press("BtnNegative"));
    // Waits out the gate that the first press closed; without it the second press would be
    // swallowed and "second yes" would be missing.
    Settle();
    ASSERT_TRUE(Press("BtnPositive"));
    // "first yes" must not appear: a new action replaces the earlier one on that button and is not
    // added to it.
    EXPECT_EQ(ran, (std::vector<std::string>{"first no", "second yes"}));
    // The dialog never closes itself after an action; these actions do not close it.
    EXPECT_TRUE(DialogOpen());
}

TEST_F(DialogTest, UnknownKindKeepsThePreviousButtons) {
    CommonDialogueInfo confirm;
    confirm.SetMessageType(CommonDialogueMessageType::Confirmation);
    // Puts the Yes/No pair up first, so that buttons left untouched by the next record can be told
    // from the single Info button.
    Show(confirm);
    CommonDialogueInfo odd;
    // The cast gives the dialog a kind it has no button layout for. The message is still replaced;
    // only the choice of buttons is left alone.
    odd.SetMessageType(static_cast<CommonDialogueMessageType>(5));
    odd.SetMessage("odd");
    Show(odd);
    EXPECT_EQ(dialog.txtDescription->text, "odd");
    EXPECT_TRUE(Shown(dialog.btnPositive));
    EXPECT_TRUE(Shown(dialog.btnNegative));
    EXPECT_FALSE(Shown(dialog.btnConfirm));
}

TEST_F(DialogTest, UnboundButtonOnlyClicksAndTwoQuickPressesActOnce) {
    int confirms = 0;
    CommonDialogueInfo record;
    record.SetOnConfirmButtonClickListener([&] { ++confirms; });
    Show(record);
    // Calls the handler directly, without the fixture's press helper, so the test shows that the
    // handler itself respects the gate.
    dialog.screen->OnOkButtonPressed();
    dialog.screen->OnOkButtonPressed();  // within the gate's 0.25 s
    EXPECT_EQ(confirms, 1);
    // The swallowed second press is silent too: one action, one click sound.
    EXPECT_EQ(ClipsPlayed(FeedbackBuilders::kClickClip), 1);

    Settle();
    dialog.screen->OnYesButtonPressed();  // nothing bound to it yet
    // The count runs over the whole test: one click from the confirm press plus one from this
    // press, which has no action to run.
    EXPECT_EQ(ClipsPlayed(FeedbackBuilders::kClickClip), 2);
    EXPECT_EQ(confirms, 1);
}

TEST_F(DialogTest, MessageOkClosesAtOnceAndCloseButtonClosesWithoutAnimation) {
    ui->ShowMessage("Hello");
    Settle();
    ASSERT_EQ(Stack().back(), "CommonMessageScreen");
    ASSERT_TRUE(Press("BtnConfirm"));
    // No time runs between the press and this check, so the dialog has to close within the press
    // itself.
    EXPECT_FALSE(DialogOpen());
    EXPECT_NE(Stack().back(), "CommonMessageScreen");

    ui->ShowMessage("Again");
    Settle();
    // Again no wait follows; a closing animation would leave the dialog open at the next check.
    dialog.screen->OnCloseButtonPressed();
    EXPECT_FALSE(DialogOpen());
}

TEST_F(DialogTest, DialogCoversTheScreenBeneath) {
    ui->ShowMessage("On top");
    Settle();
    // Home's play button lies under the dialog's backdrop.
    const auto why = engine::UiTesting::WhyNotPressable(engine, *home.btnPlay);
    // Only the presence of a reason is checked, so the wording of the reason may change freely.
    ASSERT_TRUE(why.has_value());
}

TEST_F(DialogTest, DialogButtonsFitTallAndWideScreens) {
    // Width to height runs from 0.45 (1080 x 2400) through 0.5625 (720 x 1280) to 0.75 (1536 x
    // 2048).
    for (const auto size : {engine::Vec2{1080, 2400}, engine::Vec2{1536, 2048}, engine::Vec2{720, 1280}}) {
        SCOPED_TRACE(size.x);
        // Set before the dialog is shown, so the wait in Show also covers the layout at the new
        // size.
        engine::Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        CommonDialogueInfo record;
        record.SetMessageType(CommonDialogueMessageType::Confirmation);
        Show(record);
        for (engine::Button* b : {dialog.btnPositive, dialog.btnNegative})
            EXPECT_FALSE(engine::UiTesting::WhyNotPressable(engine, *b).has_value());
        const engine::Rect panel = engine::RectTransform::Of(dialog.root->child(0)).screenRect();
        EXPECT_GE(panel.x, 0);
        EXPECT_LE(panel.xMax(), size.x);
    }
}

class InfoScreenTest : public ResultsFixture {};

TEST_F(InfoScreenTest, ShowsTheBuildsVersionAndTheManageButton) {
    // Hidden beforehand, so the last check proves that opening the screen turns the button on.
    info.btnManageGDPRConsent->gameObject().SetActive(false);
    ASSERT_TRUE(Press("BtnInfo"));
    Settle();
    ASSERT_EQ(Stack().back(), "InfoScreen");
    EXPECT_EQ(info.txtVersion->text, "Version : " + engine::Application::version());
    EXPECT_TRUE(info.btnManageGDPRConsent->gameObject().activeSelf());
}

// With no store in the scene there is nothing to wait for: the message says what is stored, at once.
TEST_F(InfoScreenTest, RestoreWithoutAStoreSaysWhatIsStoredAtOnceWithInputClosedAtFirst) {
    struct Case {
        int stored;  // -1: never stored
        const char* message;
    };
    // Only a stored 1 counts as a purchase; 2 gives the same message as no key at all, so a test
    // for "not zero" would fail here.
    for (const Case c : {Case{-1, "There is no items to restore."}, Case{1, "Restore Purchase Successful"},
                         Case{2, "There is no items to restore."}}) {
        SCOPED_TRACE(c.stored);
        if (c.stored >= 0)
            prefs.SetInt("NoAdsPurchased", c.stored);
        else
            prefs.DeleteKey("NoAdsPurchased");
        engine::UiTesting::Press(engine, "BtnInfo");
        Settle();
        ASSERT_TRUE(Press("BtnRestore"));
        // Short on purpose: the message must already be up while input is still closed. A full
        // Settle could run past that moment.
        Run(0.05);
        ASSERT_TRUE(DialogOpen());
        EXPECT_EQ(dialog.txtDescription->text, c.message);
        EXPECT_TRUE(dialog.btnConfirm->gameObject().activeSelf());
        EXPECT_FALSE(InputManager::isTouchAvailable);
        Run(0.5);
        EXPECT_TRUE(InputManager::isTouchAvailable);
        Settle();
        // Closes the dialog and then the info screen, so that the next case starts again from
        // home.
        ASSERT_TRUE(Press("BtnConfirm"));
        Settle();
        ASSERT_TRUE(Press("BtnClose"));
        Settle();
    }
}

TEST_F(InfoScreenTest, CloseAndBackKeyPopOut) {
    Press("BtnInfo");
    Settle();
    ASSERT_TRUE(Press("BtnClose"));
    EXPECT_EQ(Stack(), Names({"HomeScreen", "InfoScreen"}));  // until the pop-out ends
    // Long enough for the pop-out to finish, after which the screen leaves the stack and its root
    // goes inactive.
    Run(0.3);
    EXPECT_EQ(Stack(), Names({"HomeScreen"}));
    EXPECT_FALSE(info.root->activeSelf());

    Press("BtnInfo");
    Settle();
    engine.input().FeedKeyPress(engine::KeyCode::Escape);
    Run(0.3);
    EXPECT_EQ(Stack(), Names({"HomeScreen"}));
}

class ConsentSettingTest : public ResultsFixture {};

TEST_F(ConsentSettingTest, MarksConsentRequiredAndClosesOnEitherAnswer) {
    for (const char* button : {"BtnContinue", "BtnNotNow"}) {
        SCOPED_TRACE(button);
        // The previous pass left 1 here, which would make the "not created yet" check fail.
        prefs.DeleteKey("ConsentRequired");
        DialogScreenBuilders::ConsentParts consent = DialogScreenBuilders::BuildConsentSettingScreen(canvas.root);
        EXPECT_FALSE(prefs.HasKey("ConsentRequired"));  // built inactive: not created yet
        UIExtentions::Activate(consent.root, false);
        // Read before any frame is stepped: activating the screen is enough to store the mark,
        // with no answer given.
        EXPECT_EQ(prefs.GetInt("ConsentRequired", 0), 1);
        engine.Step();

        ASSERT_TRUE(Press("BtnPrivacyPolicy"));
        EXPECT_TRUE(consent.root->activeSelf());
        // Opening the policy leaves the screen up but closes the gate, so the answer has to wait.
        Settle();
        ASSERT_TRUE(Press(button));
        EXPECT_FALSE(consent.root->activeSelf());
        EXPECT_EQ(Stack().back(), "HomeScreen");
        // Each pass builds its own screen; removing this one keeps its buttons from sharing names
        // with those of the next.
        engine.Destroy(*consent.root);
        Settle();
    }
}

}  // namespace
}  // namespace results
