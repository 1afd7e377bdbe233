/*
 * Checks how command-line words turn into Options, and how bad values are turned away with a
 * message instead of starting a run. Parse hands the words to ParseOptions, which returns an error
 * text, or nullopt once the options are filled in. The fixture gives its tests a temporary
 * directory holding one plain file, so a path can name a directory, a non-directory or something
 * not made yet. The last test bypasses the parser and calls RunGame, where the lines of a script
 * are checked.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/lib/GameRunner.h"
#include "app/lib/Options.h"
#include "engine/Application.h"
#include "engine/Paths.h"

namespace {

// The words are copied because argv points into their characters. The program name goes in before
// any pointer is taken: a later insert could move the strings and leave the pointers dangling.
std::optional<std::string> Parse(std::vector<std::string> words, Options& options) {
    words.insert(words.begin(), "gyrelance");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    return ParseOptions(static_cast<int>(argv.size()), argv.data(), options);
}

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "gyrelance-options-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real name only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        std::ofstream(dir / "file") << "not a directory\n";
    }
    void TearDown() override {
        std::error_code error;
        // With an error_code this overload reports a failed removal there instead of throwing out
        // of the teardown.
        std::filesystem::remove_all(dir, error);
    }
    std::filesystem::path dir;
};

TEST_F(OptionsTest, ValuesThatWouldMakeARunThatNeverEndsOrGoAstrayAreRefusedInOneLine) {
    const std::string file = (dir / "file").string();
    // Some of these would pass a plain strtod, which takes hex, leading blanks, a plus sign, inf
    // and nan. 1e9 is well formed but lies above 86400.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--seconds", "inf"}, "--seconds needs a number of seconds from 0 to 86400, not 'inf'"},
        {{"--seconds", "nan"}, "'nan'"},
        {{"--seconds", "-1"}, "'-1'"},
        {{"--seconds", "0x10"}, "'0x10'"},
        {{"--seconds", "1e9"}, "'1e9'"},
        {{"--seconds", " 5"}, "' 5'"},
        {{"--seconds", "+5"}, "'+5'"},
        {{"--seconds", "5s"}, "'5s'"},
        {{"--seconds"}, "--seconds needs"},
        {{"--after", "nan"}, "--after needs a number of seconds from 0 to 86400, not 'nan'"},
        {{"--after", "infinity"}, "'infinity'"},
        {{"--script", dir.string()}, "is a directory, not a file"},
        {{"--script", ""}, "--script needs a file"},
        {{"--data-dir", ""}, "--data-dir needs a directory, not an empty name"},
        {{"--data-dir", file}, "--data-dir '" + file + "' is not a directory"},
        {{"--data-dir", file + "/below"}, "'" + file + "' is not a directory"},
        {{"levels", "show", "1", "--data-dir", file}, "is not a directory"},
        {{"--store-dir", file}, "--store-dir '" + file + "' is not a directory"},
    };
    for (const auto& [words, says] : cases) {
        SCOPED_TRACE(words.front() + (words.size() > 1 ? " " + words[1] : std::string()));
        Options options;
        const auto error = Parse(words, options);
        // Stops the test here if a value was accepted, since the checks below dereference the
        // error.
        ASSERT_TRUE(error);
        EXPECT_NE(error->find(says), std::string::npos) << *error;
        EXPECT_EQ(error->find('\n'), std::string::npos) << *error;
    }
}

TEST_F(OptionsTest, PlainNumbersAndUsableDirectoriesAreTaken) {
    Options options;
    ASSERT_EQ(Parse({"--seconds", "2.5", "--after", "1e1", "--data-dir", (dir / "new" / "deeper").string()}, options),
              std::nullopt);
    EXPECT_DOUBLE_EQ(options.seconds, 2.5);
    EXPECT_DOUBLE_EQ(options.screenshotAfter, 10);
    // A missing path is accepted when it could be made below a directory, whereas file/below in
    // the test above is refused.
    EXPECT_FALSE(std::filesystem::exists(dir / "new")) << "reading the options makes nothing";
    Options limits;
    ASSERT_EQ(Parse({"--seconds", "0", "--after", "86400"}, limits), std::nullopt);
    EXPECT_DOUBLE_EQ(limits.screenshotAfter, 86400);
}

TEST(DecimalNumbers, OnlyPlainFiniteDecimalsWithinTheBounds) {
    EXPECT_EQ(ReadDecimal("1.5", 0, 10), 1.5);
    EXPECT_EQ(ReadDecimal("-2", -5, 0), -2);
    EXPECT_EQ(ReadDecimal("2E1", 0, 100), 20);
    // 11 and -0.5 are proper decimals that miss the range 0 to 10; the others fail on their form.
    for (const char* text : {"", "11", "-0.5", "0x1", "inf", "-inf", "nan", "1,5", ".", "e3", "1 "})
        EXPECT_EQ(ReadDecimal(text, 0, 10), std::nullopt) << "'" << text << "'";
}

// A script that asks for a moment no run gets to.
TEST_F(OptionsTest, AScriptLineBeyondADayIsRefusedWithStatusTwo) {
    engine::SetDataDirectory(dir / "data");
    engine::Application::Reset();
    Options options;
    options.headless = true;
    for (const char* line : {"1e9 tap 10 10\n", "0.5 tap nan 3\n", "86400.5 back\n"}) {
        options.script = (dir / "script.txt").string();
        std::ofstream(options.script) << line;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(RunGame(options), 2) << line;
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("script line 1"), std::string::npos) << said;
    }
    options.script = dir.string();
    EXPECT_EQ(RunGame(options), 2) << "a directory is no script";
    // The data directory is set for the whole process, so it is put back for the tests that
    // follow.
    engine::SetDataDirectory({});
}

}  // namespace
