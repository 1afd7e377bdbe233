#include <benchmark/benchmark.h>

#include "bench/BenchScene.h"
#include "engine/Engine.h"
#include "engine/Physics2D.h"
#include "engine/backend/headless/HeadlessBackend.h"

namespace {

// One frame of the bench scene on the headless backend, after a warm-up that lets every pool and buffer
// reach its size (so the time is that of a steady frame).
void BM_EngineFrame(benchmark::State& state) {
    engine::Engine engine;
    engine::HeadlessBackend backend;
    engine.SetBackend(&backend);
    BenchScene scene(engine);
    engine.StepFrames(600);

    const BenchScene::Counts before = scene.counts();
    for (auto _ : state) engine.Step();
    const BenchScene::Counts after = scene.counts();

    const double frames = static_cast<double>(state.iterations());
    const long reports = after.enters - before.enters + after.exits - before.exits;
    state.counters["reports/frame"] = static_cast<double>(reports) / frames;
    state.counters["bodies"] = engine::Physics2D::Of(engine).bodyCount();
    state.SetItemsProcessed(state.iterations() * BenchScene::kObjects);
}
BENCHMARK(BM_EngineFrame);

}  // namespace
