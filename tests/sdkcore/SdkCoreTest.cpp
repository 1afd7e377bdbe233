#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Time.h"
#include "platform/sdkcore/Callbacks.h"
#include "platform/sdkcore/Journal.h"
#include "platform/sdkcore/Simulation.h"
#include "platform/sdkcore/SimulationSettings.h"
#include "tests/engine_io/TempDir.h"

namespace {

class SdkCoreTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetDataDirectory(dir.path()); }
    void TearDown() override { engine::SetDataDirectory({}); }
    TempDir dir;
    engine::Engine engine;
};

TEST_F(SdkCoreTest, CallbackNeverRunsInsideThePostingFrame) {
    std::vector<std::string> order;
    engine.Step();
    sdk::Callbacks::Post(0, [&] { order.push_back("now"); });
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(sdk::Callbacks::pending(), 1);
    engine.Step();
    EXPECT_EQ(order, std::vector<std::string>{"now"});
    EXPECT_EQ(sdk::Callbacks::pending(), 0);
}

TEST_F(SdkCoreTest, DelaysFollowTheUnscaledClockAndDueOrder) {
    std::vector<int> order;
    sdk::Callbacks::Post(0.5, [&] { order.push_back(2); });
    sdk::Callbacks::Post(0.2, [&] { order.push_back(1); });
    // Due at 0.3 s, within the time the test runs, so a failed cancel would show as 99.
    const sdk::Callbacks::Id dropped = sdk::Callbacks::Post(0.3, [&] { order.push_back(99); });
    sdk::Callbacks::Cancel(dropped);
    engine::Time::SetTimeScale(0);  // a full-screen ad stops the game clock; callbacks still come
    // Posted as 0.5 then 0.2, yet run by due time: 0.3 s of frames reaches the one at 0.2, and 0.6
    // s in all reaches 0.5 too.
    engine.RunFor(0.3);
    EXPECT_EQ(order, std::vector<int>{1});
    engine.RunFor(0.3);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(SdkCoreTest, ACallbackPostedByACallbackWaitsForTheNextFrame) {
    int calls = 0;
    sdk::Callbacks::Post(0, [&] {
        ++calls;
        // Due at once, but posted while the step is already running callbacks. Draining the queue
        // until it is empty would give 2 after the first step.
        sdk::Callbacks::Post(0, [&] { ++calls; });
    });
    engine.Step();
    EXPECT_EQ(calls, 1);
    engine.Step();
    EXPECT_EQ(calls, 2);
}

TEST_F(SdkCoreTest, AnErrorInACallbackIsLoggedAndTheOthersRun) {
    engine::LogCapture log;
    bool ran = false;
    // Both callbacks are due in the same step, so `ran` shows that the throw does not end the
    // round.
    sdk::Callbacks::Post(0, [] { throw std::runtime_error("boom"); }, "test callback");
    sdk::Callbacks::Post(0, [&] { ran = true; });
    engine.Step();
    EXPECT_TRUE(ran);
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_TRUE(log.Contains("boom"));
}

TEST_F(SdkCoreTest, JournalKeepsEntriesAndWritesOneLineEach) {
    sdk::Journal journal("testsdk");
    engine.StepFrames(3);
    journal.Record("Init", {{"key", sdk::Secret("abcdef")}});
    journal.Record("Show", {{"placement", "on_win"}});
    // Two entries in memory against three lines on disk: the run's line goes to the file alone.
    ASSERT_EQ(journal.entries().size(), 2u);
    EXPECT_EQ(journal.Count("Show"), 1);
    EXPECT_EQ(journal.Calls("Init")[0]["key"], "(set, 6 characters)");
    EXPECT_EQ(journal.entries()[0]["frame"], 3);

    std::ifstream in(dir.path() / "journals" / "testsdk.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);  // after the run's line
    EXPECT_NE(lines[0].find("\"call\":\"run\""), std::string::npos);
    EXPECT_NE(lines[2].find("\"placement\":\"on_win\""), std::string::npos);
    EXPECT_EQ(lines[1].find("abcdef"), std::string::npos);
    EXPECT_EQ(sdk::Secret(""), "(none)");
}

TEST_F(SdkCoreTest, SimulationFileMissingBrokenOrNotAnObject) {
    engine::LogCapture log;
    EXPECT_TRUE(sdk::Simulation::Load("ads").empty());
    EXPECT_EQ(log.Errors(), 0);

    TempDir::Write(sdk::Simulation::File("ads"), R"({"fill": 0.5})");
    EXPECT_EQ(sdk::Simulation::Load("ads")["fill"], 0.5);

    TempDir::Write(sdk::Simulation::File("ads"), R"({"fill": )");
    EXPECT_TRUE(sdk::Simulation::Load("ads").empty());
    TempDir::Write(sdk::Simulation::File("ads"), "[1, 2]");
    EXPECT_TRUE(sdk::Simulation::Load("ads").empty());
    // Counted over the whole test: none for the missing or the valid file, one for the cut-off
    // JSON and one for the array, which parses but is not an object.
    EXPECT_EQ(log.Errors(), 2);
    EXPECT_TRUE(log.Contains("ads.json"));
}

TEST_F(SdkCoreTest, SettingsAreReadOnceAndTestOverridesGoOnTop) {
    TempDir::Write(sdk::Simulation::File("remote"), R"({"delay": 0.5, "fetch": "failure"})");
    sdk::SimulationSettings settings("remote");
    // A null override takes the file's key out: `fetch` goes, `values` is added, and `delay` stays
    // at 0.5.
    settings.Simulate({{"fetch", nullptr}, {"values", {{"a", 1}}}});
    EXPECT_EQ(settings.get(), (nlohmann::json{{"delay", 0.5}, {"values", {{"a", 1}}}}));
    TempDir::Write(sdk::Simulation::File("remote"), R"({"delay": 2})");
    EXPECT_EQ(settings.get()["delay"], 0.5);  // read once
    // Drops the overrides along with the copy read earlier, so the next get() shows the rewritten
    // file: `delay` is 2 and `values` is gone.
    settings.Reset();
    EXPECT_EQ(settings.get(), (nlohmann::json{{"delay", 2}}));
}

}  // namespace
