#include <benchmark/benchmark.h>

#include <string_view>

#include "engine/SoundSynth.h"

namespace {

// Making one sound's samples at the device's rate, with the synthesiser's oscillators (0) or the C library's
// sine and exponential (1), which it is held to: the music is what a first play of it waits for.
void MakeSound(benchmark::State& state, std::string_view name) {
    const bool reference = state.range(0) != 0;
    std::size_t samples = 0;
    for (auto _ : state) {
        const auto made = reference ? engine::SoundSynth::ReferenceSamples(name) : engine::SoundSynth::Samples(name);
        samples = made.size();
        benchmark::DoNotOptimize(made.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * samples));
}

void BM_SynthMusic(benchmark::State& state) { MakeSound(state, "BGMusic"); }
BENCHMARK(BM_SynthMusic)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SynthLevelComplete(benchmark::State& state) { MakeSound(state, "LevelComplete"); }
BENCHMARK(BM_SynthLevelComplete)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
