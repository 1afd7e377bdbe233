/*
 * Drives a dropdown and a text field by pressing objects by name, tapping points and feeding text,
 * then checks the state and the events that follow. Each fixture puts its widget on the shared
 * canvas and records the callback arguments in vectors, so a test can tell one notification from
 * two and a silent change from a reported one. Some tests call the widgets directly instead, to
 * cover values set by code and text that is awkward to type.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/Dropdown.h"
#include "engine/InputField.h"
#include "engine/UiDrawList.h"
#include "engine/UiTesting.h"

using namespace engine;

namespace {

class DropdownTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        GameObject& o = Box("Language", root, {0, 0}, {400, 80});
        o.AddComponent<Image>();
        dropdown = &o.AddComponent<Dropdown>();
        GameObject& label = engine.CreateObject("Label", &o);
        RectTransform::Of(label).Stretch();
        caption = &label.AddComponent<Text>();
        dropdown->captionText = caption;
        dropdown->options = {"English", "Deutsch", "Français"};
        dropdown->onValueChanged.AddListener([this](int v) { changes.push_back(v); });
        // The caption has to show the first option by the end of this frame: the first test reads
        // "English" without stepping again.
        engine.Step();
    }
    Dropdown* dropdown = nullptr;
    Text* caption = nullptr;
    std::vector<int> changes;
};

TEST_F(DropdownTest, ChoosingAnOptionChangesTheValueOnce) {
    EXPECT_EQ(caption->text, "English");
    ASSERT_TRUE(UiTesting::Press(engine, "Language"));
    ASSERT_TRUE(dropdown->IsExpanded());
    // The list is drawn over everything else.
    const auto drawn = UiDrawList::Collect(engine);
    ASSERT_FALSE(drawn.empty());
    // The last entry is painted on top, and "Français" is the last option. An entry without text
    // compares as an empty string, so it fails the check without a null pointer being followed.
    EXPECT_EQ(drawn.back().text ? drawn.back().text->text : "", "Français");

    const UiPressResult chose = UiTesting::Press(engine, "Item 1: Deutsch");
    ASSERT_TRUE(chose) << chose.reason;
    EXPECT_EQ(dropdown->value(), 1);
    EXPECT_EQ(changes, (std::vector<int>{1}));
    EXPECT_EQ(caption->text, "Deutsch");
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(engine.Find("Dropdown List", true), nullptr) << "gone at the end of the frame";

    // The same option again: no change to report.
    ASSERT_TRUE(UiTesting::Press(engine, "Language"));
    // Item names count from 0, so this is the second option, the one already chosen. The press
    // must still land, but the record of changes stays at one entry.
    ASSERT_TRUE(UiTesting::Press(engine, "Item 1: Deutsch"));
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(DropdownTest, PressOutsideTheListClosesItUnchanged) {
    MakeButton("Btn-Other", root, {0, 700});
    ASSERT_TRUE(UiTesting::Press(engine, "Language"));
    EXPECT_FALSE(UiTesting::Press(engine, "Btn-Other")) << "the blocker covers the rest of the screen";
    // Btn-Other is centred 700 above the middle of the screen, at 960 + 700 = 1660. The tap
    // therefore falls right on the button, yet it only closes the list and adds no click.
    Tap({540, 1660});
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(Clicks("Btn-Other"), 0);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(dropdown->value(), 0);
    // The same button takes a press now, which shows that the blocker went away with the list.
    EXPECT_TRUE(UiTesting::Press(engine, "Btn-Other"));
}

TEST_F(DropdownTest, ValueByCodeIsKeptInRangeAndClosingTheScreenClosesTheList) {
    // Three options give the indices 0 to 2, so 7 is held to 2, and listeners are told the held
    // value and not the 7.
    dropdown->SetValue(7);
    EXPECT_EQ(dropdown->value(), 2);
    // Going back to 0 this way adds nothing to the changes but still has to redraw the caption.
    dropdown->SetValueWithoutNotify(0);
    EXPECT_EQ(changes, (std::vector<int>{2}));
    EXPECT_EQ(caption->text, "English");

    dropdown->Show();
    ASSERT_TRUE(dropdown->IsExpanded());
    dropdown->gameObject().SetActive(false);
    EXPECT_FALSE(dropdown->IsExpanded());
    // The list counts as closed as soon as its owner is switched off; the blocker object is looked
    // for only after a frame has passed.
    engine.Step();
    EXPECT_EQ(engine.Find("Blocker", true), nullptr);
}

TEST_F(DropdownTest, ALongListScrollsWithTheChoiceInView) {
    dropdown->options.clear();
    for (int i = 0; i < 30; ++i) dropdown->options.push_back("Lang " + std::to_string(i));
    dropdown->listMaxHeight = 400;  // five rows of 80
    // Row 20 begins 20 x 80 = 1600 units down a list that shows 400, so the press below can land
    // only if opening the list scrolls to the current value.
    dropdown->SetValueWithoutNotify(20);
    ASSERT_TRUE(UiTesting::Press(engine, "Language"));
    const UiPressResult chose = UiTesting::Press(engine, "Item 20: Lang 20");
    EXPECT_TRUE(chose) << chose.reason;
    // Choosing the option that was already set must still close the list, or the blocker would
    // stop this press. The list opens around row 20 again, far from row 2 at 160 to 240 units.
    ASSERT_TRUE(UiTesting::Press(engine, "Language"));
    EXPECT_FALSE(UiTesting::Press(engine, "Item 2: Lang 2")) << "scrolled out of the list's view";
}

class InputFieldTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        GameObject& o = Box("Input-Levels", root, {0, 0}, {500, 100});
        o.AddComponent<Image>();
        field = &o.AddComponent<InputField>();
        GameObject& t = engine.CreateObject("Text", &o);
        RectTransform::Of(t).Stretch();
        shown = &t.AddComponent<Text>();
        // The text covers the whole field. With its raycasts off, presses land on the field's own
        // image.
        shown->raycastTarget = false;
        field->textComponent = shown;
        field->onEndEdit.AddListener([this](const std::string& s) { ended.push_back(s); });
        field->onValueChanged.AddListener([this](const std::string& s) { changed.push_back(s); });
        MakeButton("Btn-Unlock", root, {0, -400});
    }
    InputField* field = nullptr;
    Text* shown = nullptr;
    std::vector<std::string> ended, changed;
};

TEST_F(InputFieldTest, TypingThenSubmitEndsTheEdit) {
    field->contentType = InputField::ContentType::IntegerNumber;
    ASSERT_TRUE(UiTesting::Press(engine, "Input-Levels"));
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(events->textInputActive());
    // The two pieces are handled one after the other in the same frame: "1x2" loses its x and
    // reports "12", then "5" makes it "125". That gives two change events and no end of edit.
    events->FeedText("1x2");
    events->FeedText("5");
    engine.Step();
    EXPECT_EQ(field->text(), "125");
    EXPECT_EQ(shown->text, "125");
    EXPECT_EQ(changed, (std::vector<std::string>{"12", "125"}));
    EXPECT_TRUE(ended.empty());
    events->FeedSubmit();
    engine.Step();
    EXPECT_EQ(ended, (std::vector<std::string>{"125"}));
    EXPECT_FALSE(field->isFocused());
    events->FeedText("9");  // nobody is focused: dropped
    engine.Step();
    EXPECT_EQ(field->text(), "125");
}

TEST_F(InputFieldTest, PressElsewhereOrReturnOrLeavingEndsTheEditOnce) {
    ASSERT_TRUE(UiTesting::Press(engine, "Input-Levels"));
    events->FeedText("40");
    engine.Step();
    // One press does both jobs: it takes the focus away, which ends the edit, and it clicks the
    // button.
    ASSERT_TRUE(UiTesting::Press(engine, "Btn-Unlock"));
    EXPECT_EQ(ended, (std::vector<std::string>{"40"}));
    EXPECT_EQ(Clicks("Btn-Unlock"), 1);

    ASSERT_TRUE(UiTesting::Press(engine, "Input-Levels"));
    // Nothing was typed since the field took the focus again, but Return still reports an end of
    // edit.
    engine.input().FeedKeyPress(KeyCode::Return);
    engine.Step();
    EXPECT_EQ(ended.size(), 2u);

    ASSERT_TRUE(UiTesting::Press(engine, "Input-Levels"));
    // Switching the object off ends the edit within the call, with no frame in between.
    field->gameObject().SetActive(false);
    EXPECT_EQ(ended.size(), 3u);
    field->gameObject().SetActive(true);
    EXPECT_EQ(ended.size(), 3u) << "coming back does not end anything";
}

TEST_F(InputFieldTest, TextIsCleanedAndLimitedByCharacters) {
    field->characterLimit = 4;
    field->ActivateInputField();
    field->ProcessText("h\xC3\xA9\xFF" "l\x01" "lo");  // é, a stray byte, a control character
    // The stray byte and the control character do not use up the limit of 4. The characters h, é,
    // l and l fill it, in five bytes, and the o is left out.
    EXPECT_EQ(field->text(), "h\xC3\xA9ll");
    EXPECT_EQ(InputField::CharacterCount(field->text()), 4);
    // These take l, l and then both bytes of é.
    field->ProcessBackspace();
    field->ProcessBackspace();
    field->ProcessBackspace();
    EXPECT_EQ(field->text(), "h") << "a backspace takes a whole character";
    // With "h" in place the limit still has room for three characters, so it is the new line and
    // not the limit that keeps the c out.
    field->ProcessText("ab\ncd");  // a new line in a one-line field submits; the rest is not typed
    EXPECT_EQ(field->text(), "hab");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"hab"}));

    field->characterLimit = 0;
    field->contentType = InputField::ContentType::DecimalNumber;
    // A minus is kept only in front and a point only once, so the second point and the last minus
    // are dropped.
    field->SetText("-3.1.4-");
    EXPECT_EQ(field->text(), "-3.14");
    // In UTF-8 the byte E2 opens a sequence of three, and only two are here.
    field->SetText("\xE2\x82");  // a cut-off sequence
    EXPECT_EQ(field->text(), "");
    field->interactable = false;
    field->ActivateInputField();
    EXPECT_FALSE(field->isFocused()) << "a field that is not interactable takes no typing";
}

}  // namespace
