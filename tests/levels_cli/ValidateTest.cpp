/*
 * Runs the level command line in good and broken cases and checks its exit status and what it
 * writes to the error and output streams. Status 2 answers wrong arguments, 1 a pack or record
 * that cannot be used, and 0 a help request or a play that succeeds. Most pack cases start from
 * real shipped levels, spoil one field, write the result into the fixture's directory and hand its
 * path over with --pack, so the cause of the failure is known. The error text must then name the
 * file and the record, which is what lets a level editor find the mistake.
 */
#include <algorithm>

#include "CommandFixture.h"

namespace {

using Words = std::vector<std::string>;

class ValidateTest : public CommandFixture {
protected:
    // The shipped pack's first levels; a small pack fails the count of 240 but every record is checked.
    LevelPack FirstLevels(std::size_t count) {
        // The count must not exceed the number of shipped levels, since the copied range would
        // otherwise run past the end of the list.
        auto shipped = LoadShipped("AllLevels");
        EXPECT_NE(shipped, nullptr);
        LevelPack small;
        small.allLevels.assign(shipped->allLevels.begin(), shipped->allLevels.begin() + static_cast<long>(count));
        return small;
    }
    // Counts lines, not occurrences: a line holding the fragment twice still counts once. A result
    // of 1 therefore means that a problem was reported on a single line.
    static int Containing(const std::vector<std::string>& lines, const std::string& fragment) {
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
    }
};

TEST_F(ValidateTest, BadArgumentsGetOneClearLineAndStatusTwo) {
    // Each case pairs the words typed with a fragment the error must hold. Quoted fragments check
    // that the user's own word is repeated: show 0 must answer with '0', because level numbers
    // start at 1.
    const std::vector<std::pair<Words, std::string>> cases = {
        {{}, "needs a command"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"show"}, "needs one level number"},
        {{"show", "zero"}, "'zero'"},
        {{"show", "0"}, "'0'"},
        {{"show", "3", "4"}, "needs one level number"},
        {{"show", "5", "--player-seed", "abc"}, "--player-seed"},
        {{"show", "5", "--player-seed"}, "--player-seed needs a value"},
        {{"show", "5", "--seed", "3"}, "unknown option '--seed'"},
        {{"validate", "--chart"}, "--chart needs a value"},
        {{"validate", "--pack", "a", "--pack", "b"}, "--pack is given twice"},
        {{"validate", "extra"}, "unexpected argument 'extra'"},
        {{"play", "1"}, "needs --taps"},
        {{"play", "1", "--taps", "0.5,x"}, "--taps"},
        {{"play", "1", "--taps", "-1"}, "--taps"},
        // Taps no level lasts long enough for, or that are no plain number, would make a run that never ends.
        {{"play", "1", "--taps", "1e9"}, "--taps needs seconds from 0 to 3600"},
        {{"play", "1", "--taps", "0.5,inf"}, "'0.5,inf'"},
        {{"play", "1", "--taps", "nan"}, "--taps"},
        {{"play", "1", "--taps", "0x10"}, "--taps"},
        {{"play", "1", "--taps", "0.5,,1"}, "--taps"},
        {{"play", "--taps", "1"}, "needs one level number"},
    };
    for (const auto& [words, fragment] : cases) {
        std::string joined;
        for (const auto& w : words) joined += w + " ";
        // All cases share one test body, so the joined words are what tells a failing case from
        // the others.
        SCOPED_TRACE(joined);
        const Run r = Levels(words);
        EXPECT_EQ(r.status, 2) << r.Dump();
        // Taking front() of an empty list is undefined, so the test stops here when there is no
        // error line.
        ASSERT_FALSE(r.err.empty());
        // A search with rfind from position 0 can only match at the very start, so 0 means that
        // the line begins with the program's name.
        EXPECT_EQ(r.err.front().rfind("gyrelance levels", 0), 0u) << r.err.front();
        EXPECT_NE(r.err.front().find(fragment), std::string::npos) << r.err.front();
        EXPECT_TRUE(r.out.empty()) << r.Dump();
    }
}

TEST_F(ValidateTest, HelpAnswersZeroWithTheUsage) {
    // Help is answered before a command's own needs are checked: show --help has no level number
    // and play -h no taps, yet neither is an error.
    for (const Words& words : {Words{"--help"}, Words{"validate", "--help"}, Words{"show", "--help"}, Words{"play", "-h"}}) {
        const Run r = Levels(words);
        EXPECT_EQ(r.status, 0) << r.Dump();
        ASSERT_FALSE(r.out.empty());
        EXPECT_EQ(r.out.front().rfind("usage:", 0), 0u);
        EXPECT_TRUE(r.err.empty());
    }
}

TEST_F(ValidateTest, ARecordOutOfRangeIsNamedOnceAndNotPlayed) {
    LevelPack small = FirstLevels(3);
    // Index 1 is the second level, so the error must carry both the index, allLevels[1], and the
    // level's own label, Level 2.
    small.allLevels[1].playingDot = 0;
    const auto file = WritePack("bad.json", small);
    const auto chart = dir / "chart.svg";
    // The chart is requested along with the bad record to show that it is still written when
    // validation fails.
    const Run r = Levels({"validate", "--pack", file.string(), "--chart", chart.string()});
    EXPECT_EQ(r.status, 1) << r.Dump();

    const std::string record = "allLevels[1] (levelIndex \"Level 2\")";
    // Exactly one match is asserted first, because the search on the next line dereferences its
    // result without an end check.
    ASSERT_EQ(Containing(r.err, record), 1) << r.Dump();
    const std::string& line = *std::find_if(r.err.begin(), r.err.end(), [&](const std::string& l) { return l.find(record) != std::string::npos; });
    EXPECT_NE(line.find(file.string()), std::string::npos) << line;
    EXPECT_NE(line.find("playingDot 0"), std::string::npos) << line;
    EXPECT_EQ(Containing(r.err, "3 levels, 240 expected"), 1) << r.Dump();

    // One line per level, then the summary; the good levels are still played and won.
    const auto lines = r.Json();
    // Three levels and one summary make four lines; the fixed indexes below rely on this.
    ASSERT_EQ(lines.size(), 4u) << r.Dump();
    EXPECT_EQ(lines[0]["won"], true);
    EXPECT_EQ(lines[1]["outcome"], "invalid record");
    EXPECT_EQ(lines[2]["won"], true);
    EXPECT_EQ(lines[3]["summary"], "validate");
    EXPECT_EQ(lines[3]["ok"], false);
    // In the summary won is a number, while in a level's line it is true or false.
    EXPECT_EQ(lines[3]["won"], 2) << r.Dump();
    EXPECT_EQ(lines[3]["notPlayed"], 1);

    std::ifstream in(chart);
    // Stream iterators read the whole file, white space included. The extra parentheses keep the
    // compiler from taking this line for a function declaration.
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_NE(svg.find(">level</text>"), std::string::npos);
    EXPECT_NE(svg.find("difficulty"), std::string::npos);
    EXPECT_NE(svg.find("<title>level 1: "), std::string::npos);
    // The refused level keeps its place in the chart with the value 0.0, so level 3 is still drawn
    // as level 3.
    EXPECT_NE(svg.find("<title>level 2: 0.0 (invalid)</title>"), std::string::npos);
    EXPECT_NE(svg.find("<title>level 3: "), std::string::npos);
}

TEST_F(ValidateTest, APackThatCannotBeReadGetsOneLineNamingFileAndRecord) {
    // The pack is spoiled as JSON because the struct's numeric field could not hold the text
    // "fast".
    nlohmann::ordered_json document = FirstLevels(3).ToJson();
    document["allLevels"][1]["rotationalSpeed"] = "fast";
    const auto wrongType = WritePack("wrong-type.json", document);
    const auto notJson = dir / "not-json.json";
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // command reads it.
    std::ofstream(notJson) << "{\"allLevels\": [";
    const auto missing = dir / "missing.json";

    struct Case {
        std::filesystem::path file;
        std::string fragment;
    };
    for (const Case& c : {Case{wrongType, "allLevels[1] (levelIndex \"Level 2\")"}, Case{notJson, "not valid JSON"},
                          Case{missing, "no such file"}}) {
        for (const char* command : {"validate", "show", "play"}) {
            SCOPED_TRACE(std::string(command) + " " + c.file.string());
            Words words{command};
            // Each command gets the arguments it requires, which leaves the pack as the only thing
            // wrong and makes the status 1, not 2.
            if (std::string(command) != "validate") words.push_back("1");
            if (std::string(command) == "play") words.insert(words.end(), {"--taps", "0.5"});
            words.insert(words.end(), {"--pack", c.file.string()});
            const Run r = Levels(words);
            EXPECT_EQ(r.status, 1);
            ASSERT_EQ(r.err.size(), 1u) << r.Dump();
            EXPECT_NE(r.err[0].find(c.file.string()), std::string::npos) << r.err[0];
            EXPECT_NE(r.err[0].find(c.fragment), std::string::npos) << r.err[0];
            EXPECT_TRUE(r.out.empty()) << r.Dump();
        }
    }
}

TEST_F(ValidateTest, ARecordOutOfRangeIsRefusedByPlay) {
    LevelPack small = FirstLevels(3);
    // Index 2 is level 3, the very level that the first play asks for.
    small.allLevels[2].rotationalSpeed = 900;
    const auto file = WritePack("fast.json", small);
    const Run refused = Levels({"play", "3", "--taps", "0.5", "--pack", file.string()});
    EXPECT_EQ(refused.status, 1);
    ASSERT_EQ(refused.err.size(), 1u) << refused.Dump();
    EXPECT_NE(refused.err[0].find("allLevels[2] (levelIndex \"Level 3\")"), std::string::npos);
    EXPECT_NE(refused.err[0].find(file.string()), std::string::npos);
    // The pack's other records still play.
    EXPECT_EQ(Levels({"play", "1", "--taps", "0.4,0.8,1.2", "--pack", file.string()}).status, 0);
}

}  // namespace
