// Whatever someone with the player's data directory in hand puts where the game reads a file, the game starts
// and goes on: each reader refuses it with one error line naming the file, keeps its defaults, never blocks on
// it and never reads more than its kind may hold.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "monetization/PurchaseSettings.h"
#include "platform/firebase/RemoteSource.h"
#include "platform/purchasing/StoreAccount.h"
#include "platform/sdkcore/Simulation.h"
#include "tests/engine_io/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct Reader {
    const char* name;
    fs::path file;  // below the data directory
    bool json;
    // Reads the file as the game does; answers what it said of it (its error or the log), "" when it took it.
    std::function<std::string(const fs::path&)> read;
};

struct Hostile {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool jsonOnly;
    const char* says;  // in what the reader said, beside the file's name (one of these, split by '|')
};

bool SaysOneOf(const std::string& said, const std::string& choices) {
    for (std::size_t start = 0;;) {
        const std::size_t bar = choices.find('|', start);
        if (said.find(choices.substr(start, bar - start)) != std::string::npos) return true;
        if (bar == std::string::npos) return false;
        start = bar + 1;
    }
}

std::string Logged(const engine::LogCapture& log) { return log.Errors() ? log.Dump() : std::string(); }

class HostileFiles : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetDataDirectory(data.path());
        // A reader that blocks fails the test instead of hanging it.
        ::alarm(60);
    }
    void TearDown() override {
        ::alarm(0);
        engine::SetDataDirectory({});
    }
    TempDir data;
};

TEST_F(HostileFiles, EveryDataDirectoryReaderRefusesEachKindInOneLineAndKeepsItsDefaults) {
    const std::string deep = std::string(60000, '[') + std::string(60000, ']');
    const Hostile kinds[] = {
        {"FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, false, "FIFO"},
        {"endless device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, false, "character device"},
        {"100 MB file", [](const fs::path& f) { TempDir::Write(f, "{}"); fs::resize_file(f, 100u << 20); }, false,
         "104857600 bytes"},
        {"directory", [](const fs::path& f) { fs::create_directories(f); }, false, "directory"},
        {"nested 60,000 deep", [&](const fs::path& f) { TempDir::Write(f, deep); }, true, "nested deeper|bytes, more than"},
        {"garbage after a NUL", [](const fs::path& f) { TempDir::Write(f, std::string("{}\0garbage", 10)); }, true,
         "NUL"},
    };
    const Reader readers[] = {
        {"simulation settings", "simulation/purchasing.json", true,
         [](const fs::path&) {
             engine::LogCapture log;
             EXPECT_EQ(sdk::Simulation::Load("purchasing"), nlohmann::json::object());
             return Logged(log);
         }},
        {"store account", "store/accounts/player.json", true,
         [](const fs::path& f) {
             std::string error;
             const auto account = purchasing::StoreAccount::Load(f, &error);
             EXPECT_TRUE(account.owned.empty());
             return error;
         }},
        {"input script", "script.txt", false,
         [](const fs::path& f) {
             engine::HeadlessBackend backend;
             return backend.LoadScriptFile(f.string()).value_or("");
         }},
        {"remote source file", "remote.json", false,
         [](const fs::path& f) {
             auto reader = firebase::RemoteSource::Start(f.string(), 1);
             while (!reader->done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
             EXPECT_FALSE(reader->result().ok);
             return f.string() + ": " + reader->result().error;
         }},
    };
    for (const Reader& reader : readers) {
        for (const Hostile& kind : kinds) {
            if (kind.jsonOnly && !reader.json) continue;
            SCOPED_TRACE(std::string(reader.name) + ", " + kind.name);
            const fs::path file = data.path() / reader.file;
            std::error_code ec;
            fs::remove_all(file, ec);
            fs::create_directories(file.parent_path());
            kind.make(file);
            const auto started = std::chrono::steady_clock::now();
            const std::string said = reader.read(file);
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << "a reader blocked";
            EXPECT_NE(said.find(file.string()), std::string::npos) << said;
            EXPECT_TRUE(SaysOneOf(said, kind.says)) << said;
            EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << said;
            // What is not a damaged file is left where it was.
            if (!kind.jsonOnly) {
                EXPECT_TRUE(fs::exists(fs::symlink_status(file)));
            }
        }
    }
}

// The receipt check's settings come with the program: nothing in the data directory is read for them.
TEST_F(HostileFiles, PurchaseSettingsInTheDataDirectoryAreNeverRead) {
    fs::create_directories(data.path() / "settings");
    ASSERT_EQ(::mkfifo((data.path() / "settings" / "purchasing.json").c_str(), 0600), 0);
    std::string error;
    const auto settings = PurchaseSettings::Load(&error);
    ASSERT_TRUE(settings) << error;
    EXPECT_FALSE(settings->googlePlayPublicKey.empty());
}

}  // namespace
