#ifdef GYRELANCE_HAVE_SDL
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "AllocationCounter.h"
#include "engine/backend/core/Raster.h"
#include "engine/backend/core/SpritePainter.h"

namespace {

// Painting a picture by code at the size it is shown, and turning it into texture bytes: what the first
// frame of a screen pays for each of its pictures. The consent window's panel (480x800 at the phone's
// 540x960) is the largest of a new player's first frame; a button and the disc are the common sizes; a
// result screen's panel (460x470) and the store window's on a phone's page at a pixel ratio of 3
// (1092x1360) are the large ones. `peak MiB` is the most the painting holds at once, its bytes included.
void BM_PaintPicture(benchmark::State& state, const char* name, int width, int height) {
    engine::SpritePainter painter;
    const engine::SpritePaintRequest request{name, width, height, 1, {}};
    for (auto _ : state) benchmark::DoNotOptimize(painter.PaintRgba8(request));
    AllocationCounter::Start();
    benchmark::DoNotOptimize(painter.PaintRgba8(request));
    state.counters["peak MiB"] = static_cast<double>(AllocationCounter::Stop().peakBytes) / (1 << 20);
}

// The same picture painted whole, in one raster of floats, then turned into bytes: the way before bands.
void BM_PaintPictureWhole(benchmark::State& state, const char* name, int width, int height) {
    engine::SpritePainter painter;
    const engine::SpritePaintRequest request{name, width, height, 1, {}};
    auto paint = [&] {
        engine::Raster raster;
        painter.Paint(request, raster);
        return raster.ToRgba8();
    };
    for (auto _ : state) benchmark::DoNotOptimize(paint());
    AllocationCounter::Start();
    {
        engine::Raster raster;
        painter.Paint(request, raster);
        const std::vector<std::uint8_t> bytes = raster.ToRgba8();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["peak MiB"] = static_cast<double>(AllocationCounter::Stop().peakBytes) / (1 << 20);
}

BENCHMARK_CAPTURE(BM_PaintPicture, panel_480x800, "panel_rounded", 480, 800)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PaintPicture, button_280x95, "button_rounded", 280, 95)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PaintPicture, disc_240x240, "Gameplay/Disc", 240, 240)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PaintPicture, panel_460x470, "panel_rounded", 460, 470)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PaintPicture, panel_1092x1360, "panel_rounded", 1092, 1360)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PaintPictureWhole, panel_480x800, "panel_rounded", 480, 800)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PaintPictureWhole, panel_460x470, "panel_rounded", 460, 470)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PaintPictureWhole, panel_1092x1360, "panel_rounded", 1092, 1360)->Unit(benchmark::kMillisecond);

}  // namespace
#endif
