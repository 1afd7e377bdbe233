#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/lib/GameRunner.h"
#include "app/lib/Options.h"
#include "engine/Application.h"
#include "engine/Paths.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#ifdef GYRELANCE_HAVE_SDL
namespace {

// A whole window run, with the leak checker looking away: the video and GL drivers keep memory of their own
// once a window has opened, and these tests are about the hooks (the window tests watch the game's frames).
int RunInWindow(const Options& options) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    const int status = RunGame(options);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    return status;
}

// The measuring hooks of the window run (scripts/measure), on a hidden window of SDL's offscreen driver: a
// --screenshot run of half a second, 30 frames of 1/60 s.
class WindowProbes : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "gyrelance-probes-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        engine::SetDataDirectory(dir);
        engine::Application::Reset();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("GYRELANCE_EXIT_AFTER_FIRST_FRAME");
        stats = (dir / "frames.txt").string();
        setenv("GYRELANCE_FRAME_STATS", stats.c_str(), 1);
        options.screenshot = (dir / "shot.png").string();
        options.screenshotAfter = 0.5;
    }
    void TearDown() override {
        unsetenv("GYRELANCE_FIRST_FRAME_STAMP");
        unsetenv("GYRELANCE_EXIT_AFTER_FIRST_FRAME");
        unsetenv("GYRELANCE_FRAME_STATS");
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_AUDIODRIVER");
        engine::SetDataDirectory({});
        engine::Application::Reset();
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }

    struct Frame {
        long number;
        double gameSeconds;
        double micros;
    };
    // The frames file, its comment line checked and left out.
    std::vector<Frame> ReadFrames() {
        std::ifstream in(stats);
        std::string line;
        std::vector<Frame> frames;
        EXPECT_TRUE(std::getline(in, line));
        EXPECT_EQ(line, "# frame game_seconds wall_microseconds");
        while (std::getline(in, line)) {
            std::istringstream words(line);
            Frame frame{};
            std::string rest;
            EXPECT_TRUE(words >> frame.number >> frame.gameSeconds >> frame.micros) << line;
            EXPECT_FALSE(words >> rest) << line;
            frames.push_back(frame);
        }
        return frames;
    }

    std::filesystem::path dir;
    std::string stats;
    Options options;
};

TEST_F(WindowProbes, FrameStatsListEveryFrameOfTheRunWithItsWallTime) {
    ASSERT_EQ(RunInWindow(options), 0);
    EXPECT_TRUE(std::filesystem::exists(options.screenshot));
    const std::vector<Frame> frames = ReadFrames();
    ASSERT_EQ(frames.size(), 30u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i].number, static_cast<long>(i + 1));
        EXPECT_NEAR(frames[i].gameSeconds, static_cast<double>(i + 1) / 60.0, 1e-4);
        EXPECT_GT(frames[i].micros, 0.0);
    }
}

TEST_F(WindowProbes, OnlyTheValueOneEndsTheRunAtTheFirstPresentedFrame) {
    struct Case {
        const char* value;
        std::size_t frames;
        bool screenshot;
    };
    for (const Case& c : {Case{"1", 1, false}, Case{"0", 30, true}, Case{"yes", 30, true}, Case{"", 30, true}}) {
        SCOPED_TRACE(std::string("GYRELANCE_EXIT_AFTER_FIRST_FRAME=") + c.value);
        std::filesystem::remove(options.screenshot);
        engine::Application::Reset();
        setenv("GYRELANCE_EXIT_AFTER_FIRST_FRAME", c.value, 1);
        ASSERT_EQ(RunInWindow(options), 0);
        EXPECT_EQ(ReadFrames().size(), c.frames);
        // Cut short, the run never reaches the picture's time.
        EXPECT_EQ(std::filesystem::exists(options.screenshot), c.screenshot);
    }
}

long long MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The stamp is the monotonic clock once the first frame has been presented: after the run began, before it
// ended, and before the frames after it (the run goes on to its picture).
TEST_F(WindowProbes, TheFirstFrameStampIsTheMonotonicClockAtTheFirstPresentedFrame) {
    const std::string stamp = (dir / "stamp.txt").string();
    setenv("GYRELANCE_FIRST_FRAME_STAMP", stamp.c_str(), 1);
    const long long before = MonotonicNanoseconds();
    ASSERT_EQ(RunInWindow(options), 0);
    const long long after = MonotonicNanoseconds();
    std::ifstream in(stamp);
    long long presented = 0;
    std::string rest;
    ASSERT_TRUE(in >> presented);
    EXPECT_FALSE(in >> rest);
    EXPECT_GT(presented, before);
    EXPECT_LT(presented, after);
    const std::vector<Frame> frames = ReadFrames();
    ASSERT_EQ(frames.size(), 30u);
    double laterFrames = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) laterFrames += frames[i].micros * 1000;
    EXPECT_LT(static_cast<double>(presented - before), static_cast<double>(after - before) - laterFrames);

    setenv("GYRELANCE_FIRST_FRAME_STAMP", (dir / "no-such-folder" / "stamp.txt").string().c_str(), 1);
    engine::Application::Reset();
    testing::internal::CaptureStderr();
    EXPECT_NE(RunInWindow(options), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot write the first frame's time to "), std::string::npos);
}

TEST_F(WindowProbes, FrameStatsThatCannotBeWrittenFailTheRun) {
    stats = (dir / "no-such-folder" / "frames.txt").string();
    setenv("GYRELANCE_FRAME_STATS", stats.c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_NE(RunInWindow(options), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot write the frame times to " + stats),
              std::string::npos);
}

}  // namespace
#endif
