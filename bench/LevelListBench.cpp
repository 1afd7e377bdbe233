#include <benchmark/benchmark.h>

#include <memory>

#include "app/lib/PlayRig.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "progress/GameProgressManager.h"
#include "screens/LevelSelection.h"
#include "screens/UIController.h"

namespace {

struct OpenList {
    std::unique_ptr<PlayRig> rig;
    LevelSelection* list = nullptr;
    engine::GameObject* screen = nullptr;
    // Switching the screen on prepares the list, in that frame.
    void Show() const { screen->SetActive(true); }
};

// A game whose player has completed this many levels, the level list not yet switched on.
OpenList Made(int completed) {
    OpenList open;
    open.rig = std::make_unique<PlayRig>(nullptr);
    open.rig->progress().SetLevelsCompletedForced(completed);
    open.screen = open.rig->ui().levelSelectionScreen;
    open.list = open.rig->engine().FindObjectOfType<LevelSelection>(true);
    return open;
}

// Opening the level list at this many completed levels (one button per level): from switching the screen on
// to its first frame with every button made, laid out and drawn, and the scroll set (half a second).
void BM_OpenLevelList(benchmark::State& state) {
    const int completed = static_cast<int>(state.range(0));
    int buttons = 0;
    for (auto _ : state) {
        state.PauseTiming();
        OpenList open = Made(completed);
        state.ResumeTiming();
        open.Show();
        open.rig->engine().RunUntil([&] { return open.list->hasInitialised; }, 2);
        open.rig->engine().StepFrames(30);
        state.PauseTiming();
        buttons = open.list->levelButtonContainer->childCount();
        open.rig.reset();
        state.ResumeTiming();
    }
    state.counters["buttons"] = buttons;
}
BENCHMARK(BM_OpenLevelList)->Arg(0)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

// A steady frame with the level list open: it should not grow with the buttons, of which a screenful shows.
void BM_LevelListFrame(benchmark::State& state) {
    OpenList open = Made(static_cast<int>(state.range(0)));
    open.Show();
    engine::Engine& engine = open.rig->engine();
    engine.RunUntil([&] { return open.list->hasInitialised; }, 2);
    engine.StepFrames(60);
    for (auto _ : state) engine.Step();
    state.counters["buttons"] = open.list->levelButtonContainer->childCount();
}
BENCHMARK(BM_LevelListFrame)->Arg(0)->Arg(20000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
