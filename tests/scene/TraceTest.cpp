#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Trace.h"
#include "platform/sdkcore/Journal.h"
#include "pod/RookGamePod.h"
#include "tests/scene/SceneFixture.h"

namespace {

// The game's moments as a tester's trace shows them: the real scene played through its screens.
class TraceOfPlay : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The test's name in the path keeps the two tests from sharing a file.
        file = std::filesystem::temp_directory_path() /
               ("gyrelance-trace-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl");
        ASSERT_EQ(engine::Trace::Open(file), std::nullopt);
    }
    // The trace is closed before its file is removed and before the scene shuts down, so shutdown
    // moments are not written. The error_code overload keeps a failed removal from throwing.
    void TearDown() override {
        engine::Trace::Close();
        std::error_code error;
        std::filesystem::remove(file, error);
        SceneFixture::TearDown();
    }

    std::vector<nlohmann::json> Lines() const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    // "event" or "event:detail" of each line, leaving out what the test does not look at.
    static std::vector<std::string> Moments(const std::vector<nlohmann::json>& lines) {
        std::vector<std::string> out;
        for (const auto& line : lines) {
            std::string name = line["event"];
            if (name == "analytics" || name == "prefs_saved" || name.rfind("ad_", 0) == 0) continue;
            if (line.contains("screen")) name += ":" + line["screen"].get<std::string>();
            if (line.contains("level")) name += ":" + std::to_string(line["level"].get<int>());
            out.push_back(name);
        }
        return out;
    }

    std::filesystem::path file;
};

TEST_F(TraceOfPlay, AWonLevelShowsItsScreensStartThrowsHitsAndCompletionInOrder) {
    PlayFromHome(1);
    // Level 1 turns at 45 degrees a second: arrows a second apart stand 45 degrees apart.
    for (int i = 0; i < 3; ++i) {
        TapToThrow();
        RunFor(1.0);
    }
    ASSERT_TRUE(RunUntil([&] { return IsOpen("LevelComplete"); }, 1));

    const auto lines = Lines();
    const std::vector<std::string> expected{
        "screen_open:LevelSelectScreen", "screen_close:HomeScreen", "screen_open:GamePlay",
        "level_start:1", "screen_close:LevelSelectScreen", "throw:1", "hit:1", "throw:1", "hit:1", "throw:1",
        "hit:1", "complete:1", "screen_open:LevelComplete"};
    EXPECT_EQ(Moments(lines), expected);
    // Frames and times never go back, and each moment carries the frame it happened in.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // Equal values pass, since several moments can fall in one frame.
        EXPECT_GE(lines[i]["frame"].get<long long>(), lines[i - 1]["frame"].get<long long>()) << lines[i];
        EXPECT_GE(lines[i]["time"].get<double>(), lines[i - 1]["time"].get<double>()) << lines[i];
    }
}

TEST_F(TraceOfPlay, AStrikeWithoutARewardedAdTracesTheStrikeAndTheFailure) {
    PlayFromHome(1);
    TapToThrow();
    RunFor(0.1);
    // At 45 degrees a second, 0.1 s turns the disc only 4.5 degrees, plus the little it turns
    // during the tap, so this arrow strikes the first.
    TapToThrow();
    ASSERT_TRUE(RunUntil([&] { return IsOpen("LevelFail"); }, 2));
    const auto moments = Moments(Lines());
    // Drops the screen changes before the first throw, which the test above already pins down.
    const auto from = std::find(moments.begin(), moments.end(), "throw:1");
    ASSERT_NE(from, moments.end());
    EXPECT_EQ(std::vector<std::string>(from, moments.end()),
              (std::vector<std::string>{"throw:1", "hit:1", "throw:1", "strike:1", "fail:1", "screen_open:LevelFail"}));
}

// The pod's set-up loads the banner and both full-screen formats: each request is a moment, and the
// rewarded ad a rescue plays is shown and closed.
TEST_F(TraceOfPlay, EachAdRequestOfTheThreeFormatsAndARescuesAdAreTraced) {
    ASSERT_TRUE(RunUntil([&] { return RookGamePod::RookGamePod::isRewardedAdAvailable(); }, 15));
    PlayFromHome(1);
    TapToThrow();
    RunFor(0.1);
    TapToThrow();
    ASSERT_TRUE(RunUntil([&] { return IsOpen("RescueScreen"); }, 2));
    Settle();
    ASSERT_TRUE(Press("BtnRescue")) << Press("BtnRescue").reason;
    ASSERT_TRUE(RunUntil([&] { return !IsOpen("RescueScreen"); }, 20));
    RunFor(0.5);

    // The ad moments in order, each with its unit masked as the journals mask it, and its network.
    std::vector<std::string> moments;
    for (const auto& line : Lines()) {
        const std::string event = line["event"];
        if (event.rfind("ad_", 0) != 0) continue;
        EXPECT_EQ(line["ad"], sdk::Secret(scene.pod->adUnitIdsAndroid.rewarded)) << line;
        EXPECT_TRUE(line["network"].is_string()) << line;
        moments.push_back(event);
    }
    // The banner, the interstitial and the rewarded format each asked for an ad; the played one asks again
    // once it has closed, as every full-screen format does.
    std::vector<std::string> rest;
    for (const std::string& m : moments)
        if (m != "ad_requested" || !rest.empty()) rest.push_back(m);
    EXPECT_EQ(moments.size() - rest.size(), 3u);
    EXPECT_EQ(rest, (std::vector<std::string>{"ad_shown", "ad_closed", "ad_requested"}));
}

}  // namespace
