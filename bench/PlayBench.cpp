#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/lib/LevelBot.h"
#include "app/lib/PlayRig.h"
#include "engine/Engine.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "gameplay/Arrow.h"
#include "gameplay/DotRotator.h"
#include "gameplay/GamePlay.h"
#include "gameplay/LevelPack.h"
#include "screens/GamePlayUI.h"

namespace {

std::shared_ptr<const LevelPack> ShippedPack() {
    return LevelPack::Load(std::filesystem::path(GYRELANCE_SOURCE_DIR) / "assets" / "Resources" / "AllLevels.json");
}

int ArrowsInDisc(PlayRig& rig) {
    const engine::Transform& disc = rig.disc().transform();
    int n = 0;
    for (int i = 0; i < disc.childCount(); ++i)
        n += disc.GetChild(i)->gameObject().activeSelf() && disc.GetChild(i)->gameObject().GetComponent<Arrow>();
    return n;
}

// Frames of the densest designed level (ten arrows standing from the start, ten to place, reversals and
// speed switches) played by the level bot on the whole game: the time of a steady frame of play, taps,
// throws, flights, hits and settles included. The level starts again whenever it ends, off the clock.
void BM_PlayDenseLevel(benchmark::State& state) {
    constexpr int kLevel = 240;
    auto pack = ShippedPack();
    PlayRig rig(pack);
    LevelBot bot(rig);
    bot.Play(kLevel);  // grows the pool and the engine's buffers
    bot.Begin(kLevel);
    long throws = 0, standing = 0, levels = 0;
    for (auto _ : state) {
        if (!bot.Step()) {
            state.PauseTiming();
            throws += bot.result().throws;
            ++levels;
            bot.Begin(kLevel);
            state.ResumeTiming();
        }
        standing += ArrowsInDisc(rig);
    }
    throws += bot.result().throws;
    const double frames = static_cast<double>(state.iterations());
    state.counters["throws/frame"] = static_cast<double>(throws) / frames;
    state.counters["standing"] = static_cast<double>(standing) / frames;
    state.counters["levels"] = static_cast<double>(levels);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlayDenseLevel);

// A tap every fourth frame into a disc turning at 300 degrees per second: each arrow lands 20 degrees from
// the one before (the second one, thrown while still moving onto the string, a place later), two are in the
// air at once, and the disc fills with seventeen arrows before the level is complete. Measures the frames
// with the most arrows moving, entering and settling.
void BM_PlayRapidThrows(benchmark::State& state) {
    auto pack = std::make_shared<LevelPack>();
    Level level;
    level.levelIndex = "Level 1";
    level.rotationalSpeed = 300;
    level.initialDot = 0;
    level.playingDot = 17;
    pack->allLevels.push_back(level);
    PlayRig rig(pack);
    engine::Engine& engine = rig.engine();
    const engine::Vec2 centre{static_cast<float>(engine::Screen::width()) / 2,
                              static_cast<float>(engine::Screen::height()) / 2};
    GamePlay& play = rig.gamePlay();

    long frame = 0, levels = 0, struck = 0, standing = 0;
    const auto restart = [&] {
        if (play.arrowRemaining > 0) ++struck;
        rig.disc().transform().localRotation = 0;
        rig.BeginLevel(1);
        engine.RunUntil([&] { return play.isGamePlay; }, 2);
        frame = 0;
    };
    restart();
    for (int warm = 0; warm < 200; ++warm) {
        if (!play.isGamePlay) restart();
        if (frame++ % 4 == 0) engine.input().FeedTap(0, centre);
        engine.Step();
    }
    restart();
    struck = 0;
    for (auto _ : state) {
        if (!play.isGamePlay) {
            state.PauseTiming();
            ++levels;
            restart();
            state.ResumeTiming();
        }
        if (frame++ % 4 == 0) engine.input().FeedTap(0, centre);
        engine.Step();
        standing += ArrowsInDisc(rig);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["standing"] = static_cast<double>(standing) / frames;
    state.counters["levels"] = static_cast<double>(levels);
    state.counters["struck"] = static_cast<double>(struck);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlayRapidThrows);

// A steady frame of a level with this many arrows standing in the turning disc and none thrown: the
// cost of each standing arrow (its collider, its transform, its sprite) is the slope over the arguments.
void BM_StandingArrows(benchmark::State& state) {
    const int standing = static_cast<int>(state.range(0));
    auto pack = std::make_shared<LevelPack>();
    Level level;
    level.levelIndex = "Level 1";
    level.rotationalSpeed = 120;
    level.initialDot = standing;
    level.playingDot = 5;
    pack->allLevels.push_back(level);
    PlayRig rig(pack);
    rig.BeginLevel(1);
    engine::Engine& engine = rig.engine();
    engine.RunUntil([&] { return rig.gamePlay().isGamePlay; }, 3);
    engine.StepFrames(120);
    for (auto _ : state) engine.Step();
    state.counters["standing"] = ArrowsInDisc(rig);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StandingArrows)->Arg(0)->Arg(8)->Arg(16)->Arg(24);

}  // namespace
