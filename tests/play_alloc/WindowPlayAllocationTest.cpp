#ifdef GYRELANCE_HAVE_SDL
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "app/lib/LevelBot.h"
#include "app/lib/PlayRig.h"
#include "engine/Application.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "gameplay/LevelPack.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The GL driver keeps memory of its own for the life of the program, from the window's opening and its first
// frame drawn: the leak checker looks away then (and while the window closes).
struct DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
    DriverAllocations() { __lsan_disable(); }
    ~DriverAllocations() { __lsan_enable(); }
#endif
};

// The window's frames of a level, drawn by SDL's offscreen driver, from the level's start until its last
// arrow has entered the disc: once the game has played the level in this window (so that every picture
// and text of it is painted), its frames allocate nothing, drawing included.
TEST(WindowPlayAllocationTest, DrawnFramesOfALevelAllocateNothingOnceTheWindowHasShownThem) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::SdlBackend::Options options;
    options.hidden = true;
    options.vsync = false;
    options.audio = false;
    options.haptics = false;
    options.installUrlOpener = false;
    options.fixedFrameSeconds = 1.0 / 60.0;
    std::string reason;
    auto drivers = std::make_unique<DriverAllocations>();
    auto window = engine::SdlBackend::TryCreate(options, reason);
    ASSERT_TRUE(window) << reason;
    {
        const auto pack = LevelPack::Load(std::filesystem::path(GYRELANCE_SOURCE_DIR) / "assets" / "Resources" /
                                          "AllLevels.json");
        ASSERT_NE(pack, nullptr);
        PlayRig rig(pack, std::nullopt, window.get());  // its first frame is drawn
        // What the SDK stand-ins do when they answer (ad loads, banner refreshes, journals) is theirs, not the
        // game's frame: offline, the pod's set-up waits at its ad step and the stand-ins stay quiet.
        engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
        drivers.reset();
        LevelBot bot(rig);
        // Each level after the other, so that the counted round meets no result screen it has not shown
        // (the last one's closes over the next level's start).
        constexpr int kLevels[] = {1, 240};
        for (int level : {1, 240, 1}) ASSERT_TRUE(bot.Play(level).won) << "level " << level;

        for (int level : kLevels) {
            SCOPED_TRACE("level " + std::to_string(level));
            const int arrows = pack->allLevels[static_cast<std::size_t>(level - 1)].playingDot;
            bot.Begin(level);
            while (!bot.started() && bot.Step()) {
            }
            ASSERT_TRUE(bot.started());

            const long paints = window->spritePaints();
            AllocationCounter::Start();
            long frames = 0;
            while (bot.result().hits < arrows && bot.Step()) ++frames;
            const AllocationCounter::Tally tally = AllocationCounter::Stop();
            while (bot.Step()) {
            }
            ASSERT_TRUE(bot.result().won) << bot.result().outcome;
            ASSERT_GT(frames, 20 * arrows / 2);
            EXPECT_EQ(window->spritePaints(), paints) << "every picture was painted in the first round";
            if (tally.news != 0) AllocationCounter::PrintFirstStack();
            // The driver's own C allocations (software GL) are its business; the game's are counted.
            EXPECT_EQ(tally.news, 0) << tally.news << " operator new in " << frames << " frames";
        }
    }
    [[maybe_unused]] DriverAllocations closing;
    window.reset();
}

}  // namespace
#endif
