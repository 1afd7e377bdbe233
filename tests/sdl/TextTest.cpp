#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/backend/sdl/TextFitting.h"
#include "engine/backend/sdl/TextRenderer.h"

using namespace engine;

namespace {

class TextTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test lays out text with a
    // renderer that never became ready.
    void SetUp() override { ASSERT_TRUE(text.ready()) << text.problem(); }
    // Tests that read alpha pass true as Layout's second argument, as here; those that only
    // measure may pass false.
    TextBlock Draw(std::string_view s, int size = 32) {
        TextRequest r;
        r.text = s;
        r.pixelSize = size;
        return text.Layout(r, true);
    }
    TextRenderer text;
};

TEST_F(TextTest, EachScriptHasItsFont) {
    struct Case {
        char32_t c;
        Script script;
        const char* file;
    };
    // One script covers several alphabets: Cyrillic counts as Latin, kana and hangul as Cjk, and
    // the presentation form U+FEE0 must land with plain Arabic.
    const Case cases[] = {{U'A', Script::Latin, "DejaVuSans"},       {U'ж', Script::Latin, "DejaVuSans"},
                          {U'ب', Script::Arabic, "NotoSansArabic"},  {U'\uFEE0', Script::Arabic, "NotoSansArabic"},
                          {U'ש', Script::Hebrew, "NotoSansHebrew"},  {U'ก', Script::Thai, "NotoSansThai"},
                          {U'क', Script::Devanagari, "NotoSansDevanagari"},
                          {U'同', Script::Cjk, "wqy-microhei"},      {U'が', Script::Cjk, "wqy-microhei"},
                          {U'한', Script::Cjk, "wqy-microhei"}};
    for (const Case& c : cases) {
        EXPECT_EQ(TextRenderer::ScriptOf(c.c), c.script);
        const std::string file = TextRenderer::FontFile(c.script, false, false);
        // Only part of the path is matched, so the font's directory and extension may differ.
        EXPECT_NE(file.find(c.file), std::string::npos) << file;
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
        EXPECT_TRUE(std::filesystem::exists(TextRenderer::FontFile(c.script, true, false)));
    }
}

TEST_F(TextTest, LinesBreakAtSpacesWithinTheWidthAndStopAtTheHeight) {
    TextRequest r;
    r.text = "Tap to shoot every arrow into the disc";
    r.pixelSize = 30;
    const TextBlock one = text.Layout(r, false);
    EXPECT_EQ(one.lines, 1);
    r.wrapWidth = one.widestLine / 3;
    const TextBlock wrapped = text.Layout(r, true);
    EXPECT_GE(wrapped.lines, 3);
    EXPECT_LE(wrapped.widestLine, r.wrapWidth);
    EXPECT_GT(wrapped.height, one.height * 2);
    EXPECT_EQ(wrapped.alpha.size(), static_cast<std::size_t>(wrapped.width * wrapped.height));

    r.maxHeight = one.height + 2;
    const TextBlock cut = text.Layout(r, false);
    EXPECT_EQ(cut.lines, 1);
    EXPECT_TRUE(cut.truncated);

    // A word wider than the line is broken between its letters.
    TextRequest word;
    word.text = "Supercalifragilistic";
    word.pixelSize = 30;
    word.wrapWidth = 80;
    const TextBlock broken = text.Layout(word, false);
    EXPECT_GT(broken.lines, 1);
    EXPECT_LE(broken.widestLine, 80);

    EXPECT_EQ(Draw("Level\nComplete").lines, 2);

    // A no-break space holds its neighbours on one line: "«\u00a0Accepter\u00a0»" never splits.
    TextRequest quoted;
    quoted.text = "appuyant sur \u00ab\u00a0Accepter\u00a0\u00bb";
    quoted.pixelSize = 30;
    TextRequest tail = quoted;
    tail.text = "\u00ab\u00a0Accepter\u00a0\u00bb";
    const int whole = text.Layout(tail, false).widestLine;
    quoted.wrapWidth = whole + 4;
    const TextBlock kept = text.Layout(quoted, false);
    EXPECT_GE(kept.widestLine, whole) << "a line holds the quoted word whole";
    EXPECT_LE(kept.widestLine, quoted.wrapWidth);
}

TEST_F(TextTest, ChineseJapaneseAndKoreanBreakBetweenCharactersButNotBeforeClosingMarks) {
    TextRequest r;
    r.text = "ゲームを無料でお楽しみいただくため、当社およびパートナーは、分析と広告の表示のために";
    r.pixelSize = 30;
    r.wrapWidth = 300;
    const TextBlock block = text.Layout(r, false);
    EXPECT_GT(block.lines, 2);
    EXPECT_LE(block.widestLine, 300);
    // The lower bound of 240 is four fifths of the 300 allowed; breaking too early would leave
    // every line short of it.
    EXPECT_GT(block.widestLine, 240) << "lines are filled, not cut at the marks alone";
    // A name in Latin letters before the text stays on the first line with it.
    r.text = "Brenvik Gamesのゲームへようこそ。ゲームを無料でお楽しみください。";
    r.wrapWidth = 420;
    const TextBlock named = text.Layout(r, false);
    r.text = "Brenvik Gamesのゲームへよ";
    r.wrapWidth = 0;
    // Measured without wrapping, this opening part fits in 420, so nothing forces a break right
    // after the Latin name.
    EXPECT_LE(text.Layout(r, false).width, 420) << "the first line's text fits";
    EXPECT_GE(named.widestLine, 300);
}

TEST_F(TextTest, RightToLeftTextIsShownInDisplayOrder) {
    // Logical Hebrew is drawn right to left: the same picture as its letters turned round and forced left
    // to right. Digits inside it keep their own order.
    struct Case {
        const char* logical;
        const char* visual;
    };
    // U+202D is the left-to-right override. The visual strings hold the letters already reversed,
    // while "12" moves to the front with its digits unchanged.
    const Case cases[] = {{"שלום עולם", "\u202Dםלוע םולש"}, {"שלב 12", "\u202D12 בלש"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logical);
        const TextBlock logical = Draw(c.logical), visual = Draw(c.visual);
        // Two empty pictures would also be equal, so the text must have some width before the
        // comparison means anything.
        ASSERT_GT(logical.width, 10);
        EXPECT_EQ(logical.width, visual.width);
        EXPECT_EQ(logical.alpha, visual.alpha);
        EXPECT_NE(logical.alpha, Draw(std::string("\u202D") + c.logical).alpha) << "forced left to right it differs";
    }
}

TEST_F(TextTest, TextAlreadyShapedForDisplayIsNotTurnedAgain) {
    // Arabic in presentation forms has been joined and ordered for display by the game: drawn as it stands.
    const std::string shaped = "\uFEE3\uFEAE\uFEA3\uFE92\uFE8E";
    // If the renderer reordered these letters, the override would change the picture; equal pixels
    // show that it leaves them alone.
    EXPECT_EQ(Draw(shaped).alpha, Draw("\u202D" + shaped).alpha);
    // Plain Arabic letters in reading order are joined and turned by the renderer.
    const std::string plain = "مرحبا";
    EXPECT_NE(Draw(plain).alpha, Draw("\u202D" + plain).alpha);
    EXPECT_GT(Draw(plain).width, 10);
}

TEST_F(TextTest, OtherScriptsAreDrawn) {
    for (const char* s : {"ยินดีต้อนรับ", "स्वागत है", "Größe ½ — Ωμέγα"}) {
        const TextBlock b = Draw(s);
        int lit = 0;
        // Counts pixels more than half covered, so faint edges alone cannot pass for drawn text.
        for (auto a : b.alpha) lit += a > 128;
        EXPECT_GT(lit, 50) << s;
    }
    // Empty text still takes up one line, of zero width.
    EXPECT_EQ(Draw("").lines, 1);
    EXPECT_EQ(Draw("").widestLine, 0);
}

// A best fit shrinks a word rather than split it, and a line is never left with one character, while a smaller
// size avoids it; when no size does, the smallest is taken as before.
TEST_F(TextTest, BestFitKeepsWordsWholeAndLeavesNoLoneCharacter) {
    struct Case {
        const char* text;
        float width, height;
        bool fitsAtSome;
    };
    const Case cases[] = {
        {"Datenschutzerklärung", 300, 160, true},  // one long word: two lines of halves at the largest size
        {"レベルをスキップ", 340, 160, true},       // breaks anywhere: the last character alone on a line
        {"Supercalifragilisticexpialidocious", 60, 160, false},  // too long at every size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Text label;
        label.text = c.text;
        label.horizontalOverflow = Text::HorizontalWrap::Wrap;
        label.resizeTextForBestFit = true;
        label.resizeTextMinSize = 10;
        label.resizeTextMaxSize = 80;
        const Rect rect{0, 0, c.width, c.height};
        const int size = TextFitting::BestFitSize(text, label, 1, rect);
        const TextBlock block = text.Layout(TextFitting::Drawn(label, size, 1, rect), false);
        EXPECT_EQ(TextFitting::Fits(text, label, size, 1, rect), c.fitsAtSome);
        if (!c.fitsAtSome) {
            EXPECT_EQ(size, label.resizeTextMinSize);
            continue;
        }
        EXPECT_FALSE(block.brokenWord);
        EXPECT_FALSE(block.loneCharacter);
        EXPECT_LE(block.widestLine, static_cast<int>(c.width));
        // The size above it did split the text badly or overflow: the best fit is the largest that is whole.
        const TextBlock bigger = text.Layout(TextFitting::Drawn(label, size + 1, 1, rect), false);
        EXPECT_TRUE(bigger.brokenWord || bigger.loneCharacter || bigger.widestLine > c.width || bigger.height > c.height);
    }
    // The marks themselves: a split word and a lone last character.
    TextRequest r;
    r.pixelSize = 30;
    r.text = "Datenschutzerklärung";
    r.wrapWidth = 150;
    EXPECT_TRUE(text.Layout(r, false).brokenWord);
    r.text = "Daten schutz";
    EXPECT_FALSE(text.Layout(r, false).brokenWord);
    r.text = "ゲームを終了します";
    r.wrapWidth = 0;
    r.wrapWidth = text.Layout(r, false).widestLine - 5;
    EXPECT_TRUE(text.Layout(r, false).loneCharacter);
}

}  // namespace
