#include <benchmark/benchmark.h>

#include <memory>

#include "app/lib/PlayRig.h"

namespace {

// The headless game's start: the whole scene built and its first frame (the home screen) stepped. Assets
// read once stay loaded, as they do within one run; the preferences are in memory.
void BM_HeadlessStart(benchmark::State& state) {
    for (auto _ : state) {
        auto rig = std::make_unique<PlayRig>(nullptr);
        state.PauseTiming();
        rig.reset();
        state.ResumeTiming();
    }
}
// One iteration: what a start costs once per run (sounds, fonts and packs made or read once) is its cost.
BENCHMARK(BM_HeadlessStart)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
