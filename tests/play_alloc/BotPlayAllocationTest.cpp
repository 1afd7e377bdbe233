#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "app/lib/LevelBot.h"
#include "app/lib/PlayRig.h"
#include "engine/Application.h"
#include "gameplay/GamePlay.h"
#include "gameplay/LevelPack.h"

namespace {

std::shared_ptr<LevelPack> Shipped(const std::string& name) {
    return LevelPack::Load(std::filesystem::path(GYRELANCE_SOURCE_DIR) / "assets" / "Resources" / (name + ".json"));
}

// Levels of every kind: an empty slow disc, starting arrows with a timer, both timers, the densest disc.
constexpr int kLevels[] = {1, 57, 144, 234, 240};

class BotPlayAllocationTest : public testing::TestWithParam<const char*> {};

// The frames of a level, from its start until its last arrow has entered the disc, played by the bot on the
// whole game: taps, throws, flights, hits with their effects, settles and the disc's timers. The level's
// start and its end (the completion, the progress written, the result screen) are outside.
TEST_P(BotPlayAllocationTest, FramesOfALevelAllocateNothingOnceTheGameHasPlayedIt) {
    const auto pack = Shipped(GetParam());
    ASSERT_NE(pack, nullptr);
    PlayRig rig(pack);
    // What the SDK stand-ins do when they answer (ad loads, banner refreshes, journals) is theirs, not the
    // game's frame: offline, the pod's set-up waits at its ad step and the stand-ins stay quiet.
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    LevelBot bot(rig);
    // The first round grows the arrow pool, the tween and routine records and the engine's lists.
    for (int level : kLevels) ASSERT_TRUE(bot.Play(level).won) << "level " << level;

    for (int level : kLevels) {
        SCOPED_TRACE("level " + std::to_string(level));
        const int arrows = pack->allLevels[static_cast<std::size_t>(level - 1)].playingDot;
        bot.Begin(level);
        while (!bot.started() && bot.Step()) {
        }
        ASSERT_TRUE(bot.started());

        AllocationCounter::Start();
        long frames = 0;
        while (bot.result().hits < arrows && bot.Step()) ++frames;
        const AllocationCounter::Tally tally = AllocationCounter::Stop();

        while (bot.Step()) {
        }
        ASSERT_TRUE(bot.result().won) << bot.result().outcome;
        ASSERT_GT(frames, 20 * arrows / 2) << "the counted frames cover the level's play";
        if (tally.total() != 0) AllocationCounter::PrintFirstStack();
        EXPECT_EQ(tally.total(), 0) << tally.news << " operator new, " << tally.cAllocs << " C allocations in "
                                    << frames << " frames";
    }
}

INSTANTIATE_TEST_SUITE_P(BothPacks, BotPlayAllocationTest, testing::Values("AllLevels", "LevelManager_relaunch_3a"));

}  // namespace
