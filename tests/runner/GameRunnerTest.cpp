#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <thread>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/lib/GameRunner.h"
#include "app/lib/Options.h"
#include "engine/Application.h"
#include "engine/DataDirectoryLock.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Whether the process has the library loaded, by its soname; loads nothing.
bool Loaded(const char* soname) {
    void* handle = dlopen(soname, RTLD_LAZY | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

constexpr const char* kWindowLibraries[] = {"libSDL2-2.0.so.0", "libSDL2_ttf-2.0.so.0", "libSDL2_mixer-2.0.so.0"};

// Runs of the whole game, headless, on a data directory of the test's own.
class GameRunner : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "gyrelance-runner-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        engine::SetDataDirectory(dir);
        engine::Application::Reset();
        options.headless = true;
    }
    void TearDown() override {
        engine::SetDataDirectory({});
        engine::Application::Reset();
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }

    // What the player's store holds after the runs, read as the next start would.
    int StoredInt(const char* key) {
        engine::SqlitePrefs stored(dir);
        return stored.GetInt(key, -1);
    }
    bool StoredKey(const char* key) {
        engine::SqlitePrefs stored(dir);
        return stored.HasKey(key);
    }
    std::string WriteScript(const std::string& lines) {
        const std::filesystem::path file = dir / "input.txt";
        std::ofstream(file) << lines;
        return file.string();
    }

    std::filesystem::path dir;
    Options options;
};

TEST_F(GameRunner, EachRunIsASessionKeptInThePlayersStore) {
    options.seconds = 1;
    ASSERT_EQ(RunGame(options), 0);
    EXPECT_EQ(StoredInt("currentSessionCount"), 1);
    EXPECT_TRUE(StoredKey("LEVELS-CROSSED-NEW"));
    // Told of the close, the session counter stored when the game was left.
    EXPECT_TRUE(StoredKey("lastAccessedDate"));
    ASSERT_EQ(RunGame(options), 0);
    EXPECT_EQ(StoredInt("currentSessionCount"), 2);
}

// The window's libraries (and the sixty they bring) are opened by the window backend, never at the program's
// start, and libcrypto by the store when it first signs or checks a receipt. (This file's window runs come
// after this test.)
TEST_F(GameRunner, AHeadlessRunLoadsNeitherTheWindowLibrariesNorLibcrypto) {
    options.seconds = 0.5;
    ASSERT_EQ(RunGame(options), 0);
    for (const char* soname : kWindowLibraries) EXPECT_FALSE(Loaded(soname)) << soname;
    EXPECT_FALSE(Loaded("libcrypto.so.3"));
}

TEST_F(GameRunner, AScriptedRunEndsWhenTheGameQuits) {
    // A new installation accepts the consent window first. Then the back key on home asks, and the
    // dialog's "Yes" (the negative button, right of centre) quits 0.5 s later.
    options.script = WriteScript("0.3 press AcceptButton\n0.5 back\n1.0 tap 750 760\n");
    options.seconds = 10;
    ::testing::internal::CaptureStdout();
    const int status = RunGame(options);
    const std::string said = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(engine::Application::isQuitting());
    EXPECT_NE(said.find("running headless (--headless)"), std::string::npos) << said;
    EXPECT_NE(said.find("(the game quit)"), std::string::npos) << said;
    // Half a second after the press at 1.0 s, not at the 10 s limit.
    EXPECT_NE(said.find("stopped after 1.5"), std::string::npos) << said;
    EXPECT_EQ(StoredInt("currentSessionCount"), 1);
}

// Asked to end (SIGTERM, as a system shutting down does), a headless run quits as the window run does on it:
// the session's close is kept and the run ends well.
TEST_F(GameRunner, ATerminationEndsAHeadlessRunAsAQuitDoes) {
    options.seconds = 80000;
    const auto trace = dir / "trace.jsonl";
    options.trace = trace.string();
    std::thread terminator([trace] {
        // Once the game is in its frames and its session counted (half a second in, its preferences saved
        // a second time): how far a run has got when a journal line appears depends on the machine's load.
        for (int i = 0; i < 5000; ++i) {
            std::ifstream in(trace);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const auto first = text.find("\"prefs_saved\"");
            if (first != std::string::npos && text.find("\"prefs_saved\"", first + 1) != std::string::npos) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ::kill(::getpid(), SIGTERM);
    });
    ::testing::internal::CaptureStdout();
    const int status = RunGame(options);
    const std::string said = ::testing::internal::GetCapturedStdout();
    terminator.join();
    EXPECT_EQ(status, 0);
    EXPECT_NE(said.find("(terminated)"), std::string::npos) << said;
    EXPECT_EQ(StoredInt("currentSessionCount"), 1);
    EXPECT_TRUE(StoredKey("lastAccessedDate")) << "told of the close";
}

// A trace that cannot be written is an error line and a failed run, not a silent gap in what testers read.
TEST_F(GameRunner, ATraceThatCannotBeWrittenFailsTheRun) {
    options.seconds = 0.5;
    options.trace = "/dev/full";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunGame(options), 1);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot write the trace to /dev/full"), std::string::npos) << said;
}

TEST_F(GameRunner, AScriptsStayInTheBackgroundCountsForTheRunButStepsNoFrame) {
    options.script = WriteScript("0.3 press AcceptButton\n1.0 pause\n101.0 resume\n");
    options.seconds = 102;
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(RunGame(options), 0);
    const std::string said = ::testing::internal::GetCapturedStdout();
    // Two seconds of frames at 60 a second, and the hundred away.
    EXPECT_NE(said.find("stopped after 102.00 s, 120 frames (time is up)"), std::string::npos) << said;
    // The same session: the stay lasted less than two minutes by the game's own wall clock.
    EXPECT_EQ(StoredInt("currentSessionCount"), 1);

    options.script = WriteScript("1.0 pause\n131.0 resume\n");
    options.seconds = 132;
    ASSERT_EQ(RunGame(options), 0);
    EXPECT_EQ(StoredInt("currentSessionCount"), 3) << "the next run's start, then its return after 130 s";
}

TEST_F(GameRunner, ASecondGameOnTheSameDataDirectoryStops) {
    engine::DataDirectoryLock running;
    std::string problem;
    ASSERT_TRUE(running.Acquire(dir, problem)) << problem;
    options.seconds = 1;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunGame(options), 1);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("another game is running on the data directory " + dir.string()), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_FALSE(std::filesystem::exists(dir / engine::SqlitePrefs::kFileName)) << "the store was not touched";

    running.Release();
    EXPECT_EQ(RunGame(options), 0);
    EXPECT_EQ(StoredInt("currentSessionCount"), 1);
}

TEST_F(GameRunner, ScriptSettingsThatCannotBeUsedAreRefused) {
    options.script = (dir / "missing.txt").string();
    EXPECT_EQ(RunGame(options), 2);
    options.script = WriteScript("0.5 jump\n");
    EXPECT_EQ(RunGame(options), 2);
    options.script.clear();
    // Headless there is nothing to take a picture of.
    options.screenshot = (dir / "shot.png").string();
    EXPECT_EQ(RunGame(options), 2);
    EXPECT_FALSE(std::filesystem::exists(options.screenshot));
}

#ifdef GYRELANCE_HAVE_SDL
// A screenshot run: the hidden window, driven by the script when there is one.
class ScreenshotRun : public GameRunner {
protected:
    void SetUp() override {
        GameRunner::SetUp();
        // No display and no sound card needed.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        options.headless = false;
        options.screenshot = (dir / "shot.png").string();
        options.screenshotAfter = 2;
        options.windowWidth = 540;
        options.windowHeight = 960;
    }
    int Run() {
        // The video driver keeps memory of its own for good once a window opens.
        DriverAllocations drivers;
        return RunGame(options);
    }
    struct DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
        DriverAllocations() { __lsan_disable(); }
        ~DriverAllocations() { __lsan_enable(); }
#else
        DriverAllocations() {}
        ~DriverAllocations() {}
#endif
    };
};

TEST_F(ScreenshotRun, TheScriptDrivesTheWindowInItsPixels) {
    // Without a script the picture is taken.
    ASSERT_EQ(Run(), 0);
    EXPECT_GT(std::filesystem::file_size(options.screenshot), 0u);
    std::filesystem::remove(options.screenshot);
    EXPECT_FALSE(engine::Application::isQuitting());

    // The consent window, still unanswered, is accepted; the back key asks on home; "Yes" (right of centre, in the 540 x 960 window) quits 0.5 s later, before
    // the picture is due: the script's presses reached the game.
    options.script = WriteScript("0.3 press AcceptButton\n0.5 back\n1.0 tap 375 380\n");
    ASSERT_EQ(Run(), 0);
    EXPECT_TRUE(engine::Application::isQuitting());
    EXPECT_FALSE(std::filesystem::exists(options.screenshot));
    EXPECT_EQ(StoredInt("currentSessionCount"), 2);
}

TEST_F(ScreenshotRun, OpensSdlAndItsFontsButNotTheSoundMixer) {
    ASSERT_EQ(Run(), 0);
    EXPECT_TRUE(Loaded("libSDL2-2.0.so.0"));
    EXPECT_TRUE(Loaded("libSDL2_ttf-2.0.so.0"));
    EXPECT_FALSE(Loaded("libSDL2_mixer-2.0.so.0")) << "a screenshot run has no sound";
}

TEST_F(ScreenshotRun, AScriptThatCannotBeReadIsRefused) {
    options.script = WriteScript("0.5 jump\n");
    EXPECT_EQ(Run(), 2);
    EXPECT_FALSE(std::filesystem::exists(options.screenshot));
}
#endif

TEST_F(GameRunner, SubcommandsOtherThanLevelsAreUnknown) {
    options.command = {"frobnicate"};
    EXPECT_EQ(RunCommand(options), 2);
    options.command = {"levels", "show", "1"};
    EXPECT_EQ(RunCommand(options), 0);
}

}  // namespace
