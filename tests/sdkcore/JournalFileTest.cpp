// A stand-in's journal file on disk: each run after a line naming it, kept under its size by rotation with the
// newest lines, never a cut line, and private to its owner whatever the umask and whatever link is put in its
// place.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "platform/sdkcore/Journal.h"
#include "tests/engine_io/TempDir.h"

namespace {

using nlohmann::json;

class JournalFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetDataDirectory(dir.path());
        sdk::JournalFile::StartNewRun();
    }
    void TearDown() override {
        sdk::JournalFile::StartNewRun();
        engine::SetDataDirectory({});
    }
    // Every line of a file, each of which must be JSON.
    static std::vector<json> Lines(const std::filesystem::path& file) {
        std::vector<json> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            auto parsed = json::parse(line, nullptr, false);
            EXPECT_FALSE(parsed.is_discarded()) << file << ": " << line;
            lines.push_back(parsed);
        }
        return lines;
    }
    static std::string Calls(const std::vector<json>& lines) {
        std::string out;
        for (const json& line : lines) out += line["call"].get<std::string>() + (line.contains("run") ? std::to_string(line["run"].get<int>()) : "") + " ";
        return out;
    }
    TempDir dir;
    engine::Engine engine;
};

TEST_F(JournalFileTest, EachRunAppendsAfterALineNamingItAndEveryJournalOfARunSharesItsNumber) {
    for (int run = 1; run <= 2; ++run) {
        sdk::Journal ads("ads");
        sdk::Journal store("store");
        ads.Record("Load");
        store.Record("Buy");
        ads.Record("Show");
        sdk::JournalFile::StartNewRun();  // the next launch
    }
    EXPECT_EQ(Calls(Lines(dir.path() / "journals" / "ads.jsonl")), "run1 Load Show run2 Load Show ");
    const auto store = Lines(dir.path() / "journals" / "store.jsonl");
    EXPECT_EQ(Calls(store), "run1 Buy run2 Buy ");
    EXPECT_EQ(store[0]["version"], engine::Application::version());
    EXPECT_TRUE(store[0]["started"].is_string() && store[0]["started"].get<std::string>().size() == 20) << store[0];
    EXPECT_EQ(TempDir::Read(dir.path() / "journals" / "runs"), "2\n");

    // A count that cannot be read starts again from 1, and says so.
    TempDir::Write(dir.path() / "journals" / "runs", "many\n");
    engine::LogCapture log;
    sdk::Journal("other").Record("Init");
    EXPECT_EQ(Lines(dir.path() / "journals" / "other.jsonl")[0]["run"], 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "holds no run number"), 1);
}

TEST_F(JournalFileTest, AFullFileStepsAsideAndTheNewestLinesAreKeptWithinTwiceTheSize) {
    sdk::Journal journal("busy");
    const std::string padding(900, 'x');
    const int count = static_cast<int>(sdk::JournalFile::kMaxBytes * 5 / 2 / 1000);
    for (int i = 0; i < count; ++i) journal.Record("Call", {{"n", i}, {"pad", padding}});

    const std::filesystem::path file = dir.path() / "journals" / "busy.jsonl";
    const std::filesystem::path older = dir.path() / "journals" / "busy.jsonl.1";
    EXPECT_LE(std::filesystem::file_size(file), sdk::JournalFile::kMaxBytes);
    EXPECT_LE(std::filesystem::file_size(older), sdk::JournalFile::kMaxBytes);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "journals" / "busy.jsonl.2"));
    // Both files start with the run's line, and between them hold the newest calls without a gap.
    const auto before = Lines(older);
    const auto now = Lines(file);
    ASSERT_GT(before.size(), 1u);
    ASSERT_GT(now.size(), 1u);
    EXPECT_EQ(before.front()["call"], "run");
    EXPECT_EQ(now.front()["call"], "run");
    EXPECT_EQ(before.back()["n"].get<int>() + 1, now[1]["n"].get<int>());
    EXPECT_EQ(now.back()["n"], count - 1);
}

// A full disk (here a file-size limit) lets a write through part of the way: the part is taken back, the
// next line that fits goes in whole, and the trouble is said once.
TEST_F(JournalFileTest, ALineIsWrittenWholeOrNotAtAll) {
    sdk::Journal journal("full");
    journal.Record("First");
    const std::filesystem::path file = dir.path() / "journals" / "full.jsonl";
    const auto size = static_cast<rlim_t>(std::filesystem::file_size(file));

    struct Limit {
        rlimit saved{};
        void (*handler)(int);
        explicit Limit(rlim_t bytes) : handler(::signal(SIGXFSZ, SIG_IGN)) {
            ::getrlimit(RLIMIT_FSIZE, &saved);
            rlimit cut = saved;
            cut.rlim_cur = bytes;
            ::setrlimit(RLIMIT_FSIZE, &cut);
        }
        ~Limit() {
            ::setrlimit(RLIMIT_FSIZE, &saved);
            ::signal(SIGXFSZ, handler);
        }
    };
    engine::LogCapture log;
    {
        const Limit limit(size + 40);
        journal.Record("Cut", {{"pad", std::string(300, 'x')}});
        journal.Record("AlsoCut", {{"pad", std::string(300, 'x')}});
        EXPECT_EQ(std::filesystem::file_size(file), size);
    }
    journal.Record("Whole");
    EXPECT_EQ(Calls(Lines(file)), "run1 First Whole ");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "could not be written"), 1) << log.Dump();
    EXPECT_EQ(journal.Count("Cut"), 1) << "the journal in memory keeps every call";
}

TEST_F(JournalFileTest, TheFileIsItsOwnersOnlyWhateverTheUmaskAndNeverWrittenThroughALink) {
    const mode_t saved = ::umask(0);
    sdk::Journal journal("private");
    journal.Record("Token", {{"purchaseToken", "secret"}});
    const std::filesystem::path file = dir.path() / "journals" / "private.jsonl";
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // One made readable by others (an older run's) is made private again when it is next opened.
    ::chmod(file.c_str(), 0644);
    journal.Reset();
    journal.Record("Again");
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ::umask(saved);

    // A link in the journal's place is refused, and the file it points at is left as it was.
    const std::filesystem::path elsewhere = dir.path() / "elsewhere.txt";
    TempDir::Write(elsewhere, "untouched\n");
    const std::filesystem::path linked = dir.path() / "journals" / "linked.jsonl";
    std::filesystem::create_symlink(elsewhere, linked);
    engine::LogCapture log;
    sdk::Journal victim("linked");
    victim.Record("Token", {{"purchaseToken", "secret"}});
    EXPECT_EQ(TempDir::Read(elsewhere), "untouched\n");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "symbolic link"), 1) << log.Dump();
    EXPECT_EQ(victim.Count("Token"), 1);
}

}  // namespace
