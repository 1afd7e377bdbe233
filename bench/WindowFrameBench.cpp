#ifdef GYRELANCE_HAVE_SDL
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "app/lib/PlayRig.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "gameplay/GamePlay.h"
#include "gameplay/LevelPack.h"
#include "screens/UIController.h"
#include "screens/UIExtentions.h"

namespace {

std::unique_ptr<engine::SdlBackend> OffscreenWindow(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::SdlBackend::Options options;
    options.hidden = true;
    options.vsync = false;
    options.audio = false;
    options.haptics = false;
    options.installUrlOpener = false;
    options.fixedFrameSeconds = 1.0 / 60.0;
    std::string reason;
    auto window = engine::SdlBackend::TryCreate(options, reason);
    if (!window) state.SkipWithError(("no window: " + reason).c_str());
    return window;
}

std::shared_ptr<const LevelPack> ShippedPack() {
    return LevelPack::Load(std::filesystem::path(GYRELANCE_SOURCE_DIR) / "assets" / "Resources" / "AllLevels.json");
}

// A steady frame of the densest designed level (ten arrows standing in the turning disc) in the window
// backend, drawn by SDL's offscreen driver (software GL when it has it) at the phone's 540x960: the game's
// step and the whole drawing, present included. SDL_VIDEODRIVER may name another driver.
void BM_WindowFrame(benchmark::State& state) {
    auto window = OffscreenWindow(state);
    if (!window) return;
    {
        PlayRig rig(ShippedPack(), std::nullopt, window.get());
        // As in the allocation tests: the SDK stand-ins' answers (ad loads, banner refreshes) are not the
        // game's frames; offline, they stay quiet.
        engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
        rig.BeginLevel(240);
        engine::Engine& engine = rig.engine();
        engine.RunUntil([&] { return rig.gamePlay().isGamePlay; }, 3);
        engine.StepFrames(180);  // past the level's opening animations
        // and past the set-up's waits for the services that stay offline here (the ad network's and the social
        // SDK's, 10 s each), after which it goes on once, with its log lines: the game's, but not a frame's.
        engine.RunUntil([&] { return engine.runSeconds() > 30; }, 31);
        const long paints = window->spritePaints(), layouts = window->textLayouts();
        AllocationCounter::Start();
        for (auto _ : state) engine.Step();
        const AllocationCounter::Tally tally = AllocationCounter::Stop();
        const double frames = static_cast<double>(state.iterations());
        // The game's own (operator new); the GL driver's C allocations are counted apart.
        state.counters["allocs/frame"] = static_cast<double>(tally.news) / frames;
        state.counters["C allocs/frame"] = static_cast<double>(tally.cAllocs) / frames;
        state.counters["paints"] = static_cast<double>(window->spritePaints() - paints);
        state.counters["layouts"] = static_cast<double>(window->textLayouts() - layouts);
        state.counters["textures"] = static_cast<double>(window->cachedTextures());
        state.counters["texture MiB"] = static_cast<double>(window->cachedTextureBytes()) / (1 << 20);
        state.SetLabel(window->rendererName());
    }
    window.reset();
}
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMicrosecond);

// A frame of the level-complete screen popping in over a level (from a quarter of its size, past full size
// and back, as every result screen does): the pictures and texts the screen shows, drawn at a new scale
// every frame. Each iteration is one frame of the pop-in; the screen is put away and popped in again.
void BM_WindowPopIn(benchmark::State& state) {
    auto window = OffscreenWindow(state);
    if (!window) return;
    {
        PlayRig rig(ShippedPack(), std::nullopt, window.get());
        engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
        rig.BeginLevel(1);
        engine::Engine& engine = rig.engine();
        engine.RunUntil([&] { return rig.gamePlay().isGamePlay; }, 3);
        engine.StepFrames(60);
        engine::GameObject* screen = rig.ui().levelCompleteScreen;
        if (!screen) {
            state.SkipWithError("no level-complete screen");
            return;
        }
        const int popFrames = static_cast<int>(UIExtentions::kPopDuration * 60.0f);
        // Once before timing, so that its pictures are painted at rest.
        UIExtentions::Activate(screen, true);
        engine.StepFrames(2 * popFrames);
        const long paints = window->spritePaints(), layouts = window->textLayouts();
        int frame = popFrames;
        for (auto _ : state) {
            if (frame == popFrames) {
                state.PauseTiming();
                UIExtentions::Deactivate(screen, false);
                engine.Step();
                UIExtentions::Activate(screen, true);
                frame = 0;
                state.ResumeTiming();
            }
            engine.Step();
            ++frame;
        }
        state.counters["paints"] = static_cast<double>(window->spritePaints() - paints);
        state.counters["layouts"] = static_cast<double>(window->textLayouts() - layouts);
        state.counters["texture MiB"] = static_cast<double>(window->cachedTextureBytes()) / (1 << 20);
        state.SetLabel(window->rendererName());
    }
    window.reset();
}
BENCHMARK(BM_WindowPopIn)->Unit(benchmark::kMicrosecond);

}  // namespace
#endif
