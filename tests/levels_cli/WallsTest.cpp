/*
 * Checks how DifficultySpikes::Find picks out walls, levels much harder than those just before
 * them. Lists of difficulties written by hand pin down its limits first; then the validate command
 * is run on a pack with one wall put in and on both shipped packs. Those runs are judged by exit
 * status, error lines and JSON output, whose last line is a summary with the walls found.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CommandFixture.h"
#include "app/lib/DifficultySpikes.h"
#include "app/lib/LevelBot.h"
#include "app/lib/PlayRig.h"

namespace {

// Keeps just the level numbers, counted from 1 and in the order Find gives them, so a result can
// be compared with a plain list.
std::vector<int> WallLevels(const std::vector<double>& difficulties) {
    std::vector<int> levels;
    for (const DifficultySpikes::Spike& s : DifficultySpikes::Find(difficulties)) levels.push_back(s.level);
    return levels;
}

// The limit is a multiple of the mean of the levels before. After five levels of 2 it is 2 x 2 =
// 4, so 3.99 passes and 4.01 is a wall. In the case that starts with 10, level 7 is measured
// against levels 2 to 6, again a mean of 2, and 4.5 is over 4; with level 1 counted in, the mean
// would be 3.33 and the limit 6.67.
TEST(DifficultySpikesTest, ALevelOverTwiceTheFiveBeforeItOrOverOneAndAHalfByTheRatePromptIsAWall) {
    struct Case {
        const char* what;
        std::vector<double> difficulties;  // from level 1
        std::vector<int> walls;
    };
    const std::vector<Case> cases = {
        {"a steady rise", {1, 1.2, 1.4, 1.6, 1.8, 2.0, 2.2, 2.4}, {}},
        {"the first level is never one", {5}, {}},
        {"level 2 against level 1 alone", {1, 2.1}, {2}},
        {"just under twice the mean of five", {2, 2, 2, 2, 2, 3.99}, {}},
        {"just over it", {2, 2, 2, 2, 2, 4.01}, {6}},
        {"only the five before count", {10, 2, 2, 2, 2, 2, 4.5}, {7}},
        // Levels 8 to 11 stand around the rate prompt after level 10.
        {"one and a half by the prompt", {2, 2, 2, 2, 2, 2, 2, 2, 2, 3.2}, {10}},
        {"just under it", {2, 2, 2, 2, 2, 2, 2, 2, 2, 2.95}, {}},
        {"the level after the prompt", {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3.2}, {11}},
        {"away from the prompt the looser limit", {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3.2}, {}},
        {"no prompt after level 50", std::vector<double>(59, 2.0), {}},
        // The pack's old tutorial: 3.63 at level 8 and 7.33 at level 10.
        {"the old first ten", {0.79, 1.05, 1.32, 1.05, 1.32, 2.01, 2.0, 3.63, 2.1, 7.33}, {8, 10}},
        // A level that was not measured (lost, not played) counts neither as a wall nor in a mean.
        {"unmeasured levels", {2, -1, 2, -1, 2, 5}, {6}},
        {"nothing measured before", {-1, -1, 5}, {}},
    };
    // Taken by value because the list is const and one case is still to be lengthened.
    for (Case c : cases) {
        // This adds level 60 after 59 levels of 2. Its 3.2 lies between 1.5 x 2 = 3 and 2 x 2 = 4,
        // so it would be a wall only under the tighter limit. The text must match the case's name
        // exactly, or the case runs without its last level and proves nothing.
        if (std::string(c.what) == "no prompt after level 50") c.difficulties.push_back(3.2);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WallLevels(c.difficulties), c.walls);
    }

    const std::vector<DifficultySpikes::Spike> spikes =
        DifficultySpikes::Find({0.79, 1.05, 1.32, 1.05, 1.32, 2.01, 2.0, 3.63, 2.1, 7.33});
    ASSERT_EQ(spikes.size(), 2u);
    // Levels 5 to 9 give (1.32 + 2.01 + 2.0 + 3.63 + 2.1) / 5 = 2.212. The wall at level 8 counts
    // in this mean like any other level, and the description rounds it to 2.21.
    EXPECT_NEAR(spikes[1].recentMean, 2.212, 1e-3);
    EXPECT_EQ(spikes[1].Describe(),
              "level 10: difficulty 7.33 is over 1.5 times 2.21, the mean of the 5 levels before it, by the rate prompt");
}

class ValidateWalls : public CommandFixture {};

// The old tenth level after nine gentle ones: validate names it, marks it in the chart and the summary, and the
// pack stays playable.
TEST_F(ValidateWalls, AWallIsWarnedAboutAndMarkedButFailsNothing) {
    auto shipped = LoadShipped("AllLevels");
    ASSERT_NE(shipped, nullptr);
    LevelPack pack;
    pack.allLevels = shipped->allLevels;
    // Index 9 is level 10. The change is made to a copy of the levels, which is then written out
    // because the command reads its pack from a path.
    Level& tenth = pack.allLevels[9];
    tenth.rotationalSpeed = 100;
    tenth.initialDot = 4;
    tenth.playingDot = 7;
    const auto file = WritePack("wall.json", pack.ToJson());
    const auto chart = dir / "chart.svg";
    const Run r = Levels({"validate", "--pack", file.string(), "--chart", chart.string()});

    EXPECT_EQ(r.status, 0) << r.Dump();
    const auto warnings = std::count_if(r.err.begin(), r.err.end(), [](const std::string& l) {
        return l.find("warning") != std::string::npos;
    });
    // Has to stop the test on failure, since the lines below read err[0].
    ASSERT_EQ(warnings, 1) << r.Dump();
    EXPECT_NE(r.err[0].find(file.string() + ": level 10: difficulty"), std::string::npos) << r.err[0];
    EXPECT_NE(r.err[0].find("by the rate prompt"), std::string::npos) << r.err[0];
    const auto lines = r.Json();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["walls"], nlohmann::json::array({10}));
    EXPECT_EQ(lines.back()["ok"], true);

    std::ifstream in(chart);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(svg.find("(wall)"), std::string::npos);
    // The first and last match are at the same place only if there is just one. Both would also be
    // equal with no match at all, which the line above rules out.
    EXPECT_EQ(svg.find("(wall)"), svg.rfind("(wall)")) << "one bar marked";
}

// Every designed level is won by the bot and none is a wall, in both shipped packs.
class ShippedCurve : public CommandFixture, public testing::WithParamInterface<const char*> {};

TEST_P(ShippedCurve, EveryLevelIsBotProvenAndNoneIsAWall) {
    const Run r = Levels({"validate", "--pack", ShippedPack(GetParam()).string()});
    EXPECT_EQ(r.status, 0) << r.Dump();
    EXPECT_TRUE(r.err.empty()) << r.Dump();
    const auto lines = r.Json();
    // One line for each of the 240 levels, then the summary; the loop below relies on this count.
    ASSERT_EQ(lines.size(), 241u);
    std::vector<double> difficulties;
    for (std::size_t i = 0; i < 240; ++i) {
        EXPECT_EQ(lines[i]["won"], true) << lines[i].dump();
        difficulties.push_back(lines[i]["difficulty"].get<double>());
    }
    // The walls are worked out again from the printed difficulties, so the command's own list is
    // checked against Find.
    EXPECT_EQ(WallLevels(difficulties), std::vector<int>{});
    EXPECT_EQ(lines.back()["walls"], nlohmann::json::array());

    // The curve rises: each stretch of forty levels is harder on the whole than the one before.
    double previous = 0;
    // Makes six stretches, starting at indexes 0, 40 and so on to 200. The first is compared with
    // 0, so it only has to have a positive mean.
    for (std::size_t from = 0; from < 240; from += 40) {
        double sum = 0;
        for (std::size_t i = from; i < from + 40; ++i) sum += difficulties[i];
        EXPECT_GT(sum / 40, previous) << "levels " << from + 1 << " to " << from + 40;
        previous = sum / 40;
    }
}

INSTANTIATE_TEST_SUITE_P(Packs, ShippedCurve, testing::Values("AllLevels", "LevelManager_relaunch_3a"));

}  // namespace
