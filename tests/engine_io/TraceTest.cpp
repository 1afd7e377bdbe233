/*
 * These tests check the trace as a reader of its file would: code opens a path, each Event
 * statement adds one JSON line with its chained fields, and the file is then read back and parsed.
 * The trace is reached through static calls, so its open and failed states outlast a single test
 * unless closed. The last tests cover writes that fail and the lines the preferences store adds by
 * itself.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Trace.h"
#include "tests/engine_io/TempDir.h"

namespace {

class TraceTest : public ::testing::Test {
protected:
    // Runs even when an assertion has ended the test early, and before dir is destroyed, so no
    // open trace leaks into the next test.
    void TearDown() override { engine::Trace::Close(); }

    // A failed ASSERT here leaves only this helper; the calling test carries on.
    void Open() { ASSERT_EQ(engine::Trace::Open(file()), std::nullopt); }
    std::filesystem::path file() const { return dir.path() / "trace.jsonl"; }
    // Each line of the file, parsed; a line that is not JSON fails the test.
    std::vector<nlohmann::json> Lines() const {
        std::vector<nlohmann::json> lines;
        std::istringstream in(TempDir::Read(file()));
        for (std::string line; std::getline(in, line);) {
            // The last argument turns exceptions off, so a bad line comes back as a discarded
            // value. It is still added to the list, which keeps the line count true.
            auto parsed = nlohmann::json::parse(line, nullptr, false);
            EXPECT_FALSE(parsed.is_discarded()) << line;
            lines.push_back(parsed);
        }
        return lines;
    }

    TempDir dir;
};

TEST_F(TraceTest, EachMomentIsOneJsonLineWithFrameAndTimesAndIsOnDiskAtOnce) {
    engine::Engine engine;
    Open();
    engine.StepFrames(3);
    engine::Trace::Event("throw").Int("level", 7).Number("speed", 1.5).Bool("ok", true).Text("screen", "Home");
    // Written through at once: a reader sees the line while the game still runs.
    ASSERT_EQ(Lines().size(), 1u);
    engine.StepFrames(2);
    engine::Trace::Event("hit");

    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "throw");
    EXPECT_EQ(lines[0]["frame"], 3);
    // Three frames at 60 a second are 0.05 seconds; both clocks agree because the time scale is
    // left alone.
    EXPECT_NEAR(lines[0]["time"].get<double>(), 3.0 / 60, 1e-4);
    EXPECT_NEAR(lines[0]["unscaled"].get<double>(), 3.0 / 60, 1e-4);
    EXPECT_EQ(lines[0]["level"], 7);
    EXPECT_EQ(lines[0]["speed"], 1.5);
    EXPECT_EQ(lines[0]["ok"], true);
    EXPECT_EQ(lines[0]["screen"], "Home");
    EXPECT_EQ(lines[1]["event"], "hit");
    EXPECT_EQ(lines[1]["frame"], 5);
}

TEST_F(TraceTest, TextsAreEscapedAndNonFiniteNumbersBecomeNull) {
    Open();
    // The NUL is added as a char, since inside the literal it would end the string and lose what
    // follows.
    const std::string awkward = std::string("quote \" back \\ newline \n tab \t bell \a nul ") + '\0' + " end";
    engine::Trace::Event("screen_open").Text("screen", awkward).Text("key \"x\"", "v").Number("nan", std::numeric_limits<double>::quiet_NaN());
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["screen"], awkward);
    EXPECT_EQ(lines[0]["key \"x\""], "v");
    // JSON has no way to write NaN, and a bare nan would make the whole line unreadable.
    EXPECT_TRUE(lines[0]["nan"].is_null());
}

TEST_F(TraceTest, ALineTooLongIsCutAtAWholeFieldAndMarked) {
    Open();
    // The text alone is as long as a whole line may be, so with the other fields around it it
    // cannot fit.
    const std::string big(engine::Trace::kMaxLine, 'x');
    engine::Trace::Event("analytics").Int("before", 1).Text("big", big).Int("after", 2);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["before"], 1);
    EXPECT_FALSE(lines[0].contains("big"));
    // This short field would have fitted, but nothing follows the first field that is dropped; the
    // mark then tells a reader that the line is incomplete.
    EXPECT_FALSE(lines[0].contains("after"));
    EXPECT_EQ(lines[0]["truncated"], true);
}

TEST_F(TraceTest, OffUntilOpenedAndAfterClosingAndAFreshOpenStartsAnew) {
    engine::Trace::Event("lost");
    EXPECT_FALSE(engine::Trace::enabled());
    Open();
    engine::Trace::Event("first");
    engine::Trace::Close();
    engine::Trace::Event("lost");
    ASSERT_EQ(Lines().size(), 1u);
    // Opening the same path again empties the file, so "first" is gone and only "second" remains.
    Open();
    engine::Trace::Event("second");
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "second");
}

TEST_F(TraceTest, AFileThatCannotBeWrittenIsNamedAndTracingStaysOff) {
    // Open does not create the parent directory; it returns the reason as text, where nullopt
    // would mean success.
    const auto error = engine::Trace::Open(dir.path() / "missing" / "trace.jsonl");
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("missing/trace.jsonl"), std::string::npos) << *error;
    EXPECT_FALSE(engine::Trace::enabled());
}

// A write that fails (a full disk; here /dev/full, and a file-size limit that lets a line through part of the
// way) is one error line and ends the trace: no cut line stays, and failed() tells the run to end in a failure.
TEST_F(TraceTest, AWriteThatFailsIsSaidOnceLeavesNoCutLineAndEndsTheTrace) {
    engine::Engine engine;
    {
        engine::LogCapture log;
        // On Linux this device opens normally and refuses every write as if the disk were full, so
        // the failure shows at the first event and not at Open.
        ASSERT_EQ(engine::Trace::Open("/dev/full"), std::nullopt);
        EXPECT_FALSE(engine::Trace::failed());
        engine::Trace::Event("first");
        engine::Trace::Event("second");
        EXPECT_TRUE(engine::Trace::failed());
        EXPECT_FALSE(engine::Trace::enabled());
        EXPECT_EQ(log.Errors(), 1) << log.Dump();
        EXPECT_TRUE(log.Contains("cannot write the trace to /dev/full")) << log.Dump();
    }

    Open();
    EXPECT_FALSE(engine::Trace::failed()) << "a fresh trace starts without the old failure";
    engine::Trace::Event("whole");
    const auto size = static_cast<rlim_t>(std::filesystem::file_size(file()));
    engine::LogCapture log;
    {
        // By default this signal ends the process when a file passes its size limit. Ignored, it
        // lets the write fail with an error that the trace can handle.
        void (*handler)(int) = ::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        rlimit cut = saved;
        // Room for 20 more bytes, while the next line has over 200: its start can land before the
        // rest is refused. Only the soft limit is lowered, so it can be raised again afterwards.
        cut.rlim_cur = size + 20;
        ::setrlimit(RLIMIT_FSIZE, &cut);
        engine::Trace::Event("cut").Text("pad", std::string(200, 'x'));
        ::setrlimit(RLIMIT_FSIZE, &saved);
        ::signal(SIGXFSZ, handler);
    }
    // The limit is lifted by now, so this event is missing because the trace has ended and not
    // because the write was refused.
    engine::Trace::Event("after");
    EXPECT_TRUE(engine::Trace::failed());
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "whole");
}

TEST_F(TraceTest, TheStoreTracesEachSaveThatHadChanges) {
    engine::SqlitePrefs prefs(dir.path());
    Open();
    prefs.SetInt("a", 1);
    prefs.SetString("b", "x");
    prefs.Save();
    prefs.Save();  // nothing changed: no save, no line
    prefs.SetInt("a", 2);
    prefs.Save();
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "prefs_saved");
    EXPECT_EQ(lines[0]["keys"], 2);
    EXPECT_EQ(lines[0]["written"], true);
    // The count covers the keys changed since the last save, not all those stored: "a" was set
    // again, "b" was not.
    EXPECT_EQ(lines[1]["keys"], 1);
}

}  // namespace
