#ifdef GYRELANCE_HAVE_SDL
#include <benchmark/benchmark.h>

#include "engine/backend/core/Raster.h"
#include "engine/backend/core/SpritePainter.h"

namespace {

// Painting a picture by code at the size it is shown, and turning it into texture bytes: what the first
// frame of a screen pays for each of its pictures. The consent window's panel (480x800 at the phone's
// 540x960) is the largest of a new player's first frame; a button and the disc are the common sizes.
void BM_PaintPicture(benchmark::State& state, const char* name, int width, int height) {
    engine::SpritePainter painter;
    for (auto _ : state) {
        engine::Raster raster;
        painter.Paint({name, width, height, 1, {}}, raster);
        benchmark::DoNotOptimize(raster.ToRgba8());
    }
}
BENCHMARK_CAPTURE(BM_PaintPicture, panel_480x800, "panel_rounded", 480, 800)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PaintPicture, button_280x95, "button_rounded", 280, 95)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PaintPicture, disc_240x240, "Gameplay/Disc", 240, 240)->Unit(benchmark::kMillisecond);

}  // namespace
#endif
