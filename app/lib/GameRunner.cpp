#include "app/lib/GameRunner.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/lib/HeadlessDemo.h"
#include "app/lib/LevelsCommand.h"
#include "app/lib/PrefsCommand.h"
#include "engine/Application.h"
#include "engine/DataDirectoryLock.h"
#include "engine/Engine.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Trace.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "feedback/ScreenAspect.h"
#include "platform/admediation/AdMediation.h"
#include "platform/android/AndroidBridge.h"
#include "platform/consentplatform/ConsentPlatform.h"
#include "platform/purchasing/Store.h"
#include "platform/sdkcore/Answers.h"
#include "platform/sdkcore/Simulation.h"
#include "pod/RookGamePod.h"
#include "scene/GameScene.h"

#if defined(GYRELANCE_HAVE_SDL) && __has_include("engine/backend/sdl/SdlBackend.h")
#include <SDL.h>

#include "engine/backend/sdl/SdlBackend.h"
#define GYRELANCE_WINDOW 1
#endif

#include <signal.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// A headless run without a script or a time limit lasts this long: enough to see the game start.
constexpr double kDefaultHeadlessSeconds = 5.0;
// After the last line of a script, time for what it set going to play out.
constexpr double kAfterScriptSeconds = 1.0;
constexpr double kForever = std::numeric_limits<double>::infinity();

int Fail(const std::string& message, int status = 1) {
    std::fprintf(stderr, "gyrelance: %s\n", message.c_str());
    return status;
}

// Whether a run without a window should stop now.
bool HeadlessRunOver(const Options& options, const engine::HeadlessBackend& backend, double elapsed,
                     double& scriptDoneAt) {
    if (options.seconds >= 0) return elapsed >= options.seconds - 1e-9;
    if (options.script.empty()) return elapsed >= kDefaultHeadlessSeconds - 1e-9;
    if (!backend.scriptDone()) return false;
    if (scriptDoneAt < 0) scriptDoneAt = elapsed;
    return elapsed >= scriptDoneAt + kAfterScriptSeconds - 1e-9;
}

// A termination asked of a headless run (SIGTERM, or Ctrl-C's SIGINT) ends it as a quit does, so that it saves
// what the player did, as the window run does on the same signals (SDL makes them its quit event).
volatile std::sig_atomic_t terminationAsked = 0;

extern "C" void AskTermination(int) { terminationAsked = 1; }

class TerminationWatch {
public:
    TerminationWatch() {
        terminationAsked = 0;
        struct sigaction ask {};
        ask.sa_handler = AskTermination;
        sigemptyset(&ask.sa_mask);
        ::sigaction(SIGTERM, &ask, &previousTerm_);
        ::sigaction(SIGINT, &ask, &previousInt_);
    }
    ~TerminationWatch() {
        ::sigaction(SIGTERM, &previousTerm_, nullptr);
        ::sigaction(SIGINT, &previousInt_, nullptr);
    }
    TerminationWatch(const TerminationWatch&) = delete;
    TerminationWatch& operator=(const TerminationWatch&) = delete;
    bool asked() const { return terminationAsked != 0; }

private:
    struct sigaction previousTerm_ {};
    struct sigaction previousInt_ {};
};

int RunHeadless(const Options& options, const std::string& why) {
    engine::HeadlessBackend backend;
    if (!options.script.empty()) {
        if (auto error = backend.LoadScriptFile(options.script)) return Fail(*error, 2);
    }
    if (!options.screenshot.empty())
        return Fail("--screenshot needs the window backend, and the game runs headless (" + why + ")", 2);
    std::printf("gyrelance: running headless (%s)\n", why.c_str());
    std::fflush(stdout);

    engine::Engine engine;
    engine.SetBackend(&backend);
    GameScene::Build(engine);
    double scriptDoneAt = -1;
    const char* stopped = "time is up";
    const TerminationWatch termination;
    for (;;) {
        if (termination.asked()) {
            stopped = "terminated";
            break;
        }
        // A stay in the background passes no further than the run's end.
        engine.Advance(options.seconds >= 0 ? std::max(options.seconds - engine.runSeconds(), 0.0) : kForever);
        if (engine::Application::isQuitting()) {
            stopped = "the game quit";
            break;
        }
        if (backend.QuitRequested()) {
            stopped = "the script quit";
            break;
        }
        if (HeadlessRunOver(options, backend, engine.runSeconds(), scriptDoneAt)) break;
    }
    engine.SendApplicationQuit();
    std::printf("gyrelance: stopped after %.2f s, %lld frames (%s)\n", engine.runSeconds(),
                static_cast<long long>(engine.clock().frameCount), stopped);
    engine.Clear();
    return 0;
}

#ifdef GYRELANCE_WINDOW
// The window's frames and input, with a script's input fed in after the window's own: a screenshot of any
// screen the script navigates to.
class ScriptedWindow final : public engine::Backend {
public:
    explicit ScriptedWindow(engine::SdlBackend& window) : window_(window) {}
    engine::HeadlessBackend& script() { return script_; }

    double FrameSeconds() override { return window_.FrameSeconds(); }
    void PollInput(engine::Engine& engine, engine::Input& input) override {
        window_.PollInput(engine, input);
        script_.PollInput(engine, input);
    }
    void Present(engine::Engine& engine) override { window_.Present(engine); }
    bool QuitRequested() const override { return window_.QuitRequested() || script_.QuitRequested(); }
    // A stay in the background is the window's to wait out when the window began it, else the script's.
    bool HoldsFramesInBackground() const override { return true; }
    double AwaitForeground(engine::Engine& engine, double limit) override {
        return window_.paused() ? window_.AwaitForeground(engine, limit) : script_.AwaitForeground(engine, limit);
    }
    // Only a window that follows the real clock rests, which a script's never does (its frames are fixed).
    bool AtRest() const override { return window_.AtRest(); }
    double AwaitChange(engine::Engine& engine, double seconds) override { return window_.AwaitChange(engine, seconds); }

private:
    engine::SdlBackend& window_;
    engine::HeadlessBackend script_;
};

// Hooks for measuring the window run, from the environment so that no player meets them on the command line.
// GYRELANCE_EXIT_AFTER_FIRST_FRAME=1 quits once the first frame is presented: the run then lasts as long as the
// start does. GYRELANCE_FIRST_FRAME_STAMP=FILE writes the monotonic clock's nanoseconds (CLOCK_MONOTONIC) into
// FILE as the first frame has been presented, so that a launcher that read the same clock can tell the start
// from the run's exit. GYRELANCE_FRAME_STATS=FILE writes every frame's wall time to FILE when the run ends, and
// turns vsync off, since the wait for the display is no part of a frame's cost (frames paced to the real clock
// still hold their wait; a --screenshot run has none).
struct WindowProbes {
    bool exitAfterFirstFrame = false;
    std::string firstFrameStamp;
    std::string frameStats;

    static WindowProbes FromEnvironment() {
        WindowProbes probes;
        const char* once = std::getenv("GYRELANCE_EXIT_AFTER_FIRST_FRAME");
        probes.exitAfterFirstFrame = once && std::string(once) == "1";
        if (const char* file = std::getenv("GYRELANCE_FRAME_STATS")) probes.frameStats = file;
        if (const char* file = std::getenv("GYRELANCE_FIRST_FRAME_STAMP")) probes.firstFrameStamp = file;
        return probes;
    }
};

// One line a frame: its number, the game time it ended at, and how long it took in microseconds.
struct FrameTimes {
    struct Frame {
        double gameTime;
        double micros;
    };
    std::vector<Frame> frames;

    std::optional<std::string> Write(const std::string& path) const {
        std::ofstream out(path);
        out << "# frame game_seconds wall_microseconds\n";
        char line[96];
        for (std::size_t i = 0; i < frames.size(); ++i) {
            std::snprintf(line, sizeof line, "%zu %.4f %.1f\n", i + 1, frames[i].gameTime, frames[i].micros);
            out << line;
        }
        out.flush();
        if (!out) return "cannot write the frame times to " + path;
        return std::nullopt;
    }
};

std::optional<std::string> WriteClockStamp(const std::string& path) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::ofstream out(path);
    out << static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec << "\n";
    out.flush();
    if (!out) return "cannot write the first frame's time to " + path;
    return std::nullopt;
}

// In a window until the player closes it or the game quits. With --screenshot the window stays hidden, every
// frame covers a fixed 1/60 s, and the run ends once the picture after --after seconds of frames is written;
// --script then drives it, in the window's screen pixels (origin lower left). A window that cannot be drawn
// in (its renderer opens at the first frame) ends the run with `drawProblem` said.
int RunInWindow(std::unique_ptr<engine::SdlBackend> window, const Options& options, std::string& drawProblem) {
    const bool screenshot = !options.screenshot.empty();
    ScriptedWindow scripted(*window);
    if (!options.script.empty()) {
        if (auto error = scripted.script().LoadScriptFile(options.script)) return Fail(*error, 2);
    }
    // Declared after the window: the scene goes before the window's sound and input do.
    engine::Engine engine;
    engine.SetBackend(&scripted);
    // A person answers the store's window and closes full-screen ads with their close button; a scripted or
    // pictured run lets the window answer by itself and its ads end by themselves.
    const bool person = !screenshot && options.script.empty();
    purchasing::Store::SetInteractive(person);
    cmp::ConsentPlatform::SetInteractive(person);
    admediation::AdMediation::SetPlayerCloses(person);
    // A person's run goes at the pace of real time; a scripted or pictured one is a replay, whose answers
    // from workers land on the frames their simulation sets.
    sdk::Answers::SetReplayable(!person);
    const WindowProbes probes = WindowProbes::FromEnvironment();
    FrameTimes times;
    int status = 0;
    for (bool first = true;; first = false) {
        const auto frameStart = std::chrono::steady_clock::now();
        // A picture due while the game is in the background shows the last frame before it.
        double limit = kForever;
        if (screenshot) limit = std::max(options.screenshotAfter - engine.runSeconds(), 0.0);
        if (options.seconds >= 0) limit = std::min(limit, std::max(options.seconds - engine.runSeconds(), 0.0));
        const std::int64_t frames = engine.clock().frameCount;
        if (first) {
            // The game is built and its first frame stepped while the window's renderer opens beside them.
            window->OpenRendererBeside(engine, [&engine, limit] {
                GameScene::Build(engine);
                engine.Advance(limit);
            });
        } else {
            engine.Advance(limit);
        }
        const bool stepped = engine.clock().frameCount != frames;
        if (!window->drawProblem().empty()) {
            drawProblem = window->drawProblem();
            break;
        }
        if (!probes.frameStats.empty() && stepped) {
            const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - frameStart;
            times.frames.push_back({engine.clock().unscaledTime, took.count()});
        }
        if (!probes.firstFrameStamp.empty() && engine.clock().frameCount == 1) {
            if (auto error = WriteClockStamp(probes.firstFrameStamp)) status = Fail(*error);
        }
        if (probes.exitAfterFirstFrame) break;
        if (engine::Application::isQuitting() || scripted.QuitRequested()) break;
        // The run's own seconds, not the game clock's, which stands while a full-screen ad is up: a picture
        // can show the ad.
        if (screenshot && engine.runSeconds() >= options.screenshotAfter - 1e-9) {
            if (auto error = window->SaveScreenshot(engine, options.screenshot)) status = Fail(*error);
            break;
        }
        if (options.seconds >= 0 && engine.runSeconds() >= options.seconds - 1e-9) break;
    }
    engine.SendApplicationQuit();
    engine.Clear();
    admediation::AdMediation::SetPlayerCloses(false);
    sdk::Answers::SetReplayable(true);
    if (!probes.frameStats.empty()) {
        if (auto error = times.Write(probes.frameStats)) status = Fail(*error);
    }
    return status;
}
#endif

// Without a display a plain start shows what the game does: the bot plays the first levels. A run with a
// script or a time limit asked for the headless game itself.
constexpr int kDemoLevels = 3;

int RunWithoutDisplay(const Options& options, const std::string& why) {
    if (!options.script.empty() || options.seconds >= 0 || !options.screenshot.empty())
        return RunHeadless(options, why);
    std::printf("gyrelance: %s; playing a short headless demo: the bot plays the first %d levels\n", why.c_str(),
                kDemoLevels);
    return RunHeadlessDemo(kDemoLevels, stdout);
}

// Opens the window when this run may have one, else runs headless and says why.
int Run(const Options& options) {
    if (options.headless) return RunHeadless(options, "--headless");
    // A script drives a window only to take a picture; otherwise it drives a run without one.
    if (!options.script.empty() && options.screenshot.empty())
        return RunHeadless(options, "--script drives a run without a window");
#ifdef GYRELANCE_WINDOW
    engine::SdlBackend::Options settings;
    if (options.windowWidth > 0) {
        settings.width = options.windowWidth;
        settings.height = options.windowHeight;
    }
    settings.leastAspect = kSquarestPortraitAspect;
    settings.mostAspect = kTallestPortraitAspect;
    if (!WindowProbes::FromEnvironment().frameStats.empty()) settings.vsync = false;
    if (!options.screenshot.empty()) {
        settings.hidden = true;
        settings.fixedFrameSeconds = 1.0 / 60.0;
        settings.audio = false;
        settings.haptics = false;
        settings.installUrlOpener = false;
    }
    // No display to open a window on: say so before SDL (and its sound drivers) start talking.
    const auto set = [](const char* name) { return std::getenv(name) && *std::getenv(name); };
    if (options.screenshot.empty() && !set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER"))
        return RunWithoutDisplay(options, "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
#if defined(__GLIBC__)
    // The window paints its pictures into rasters of 16 bytes a pixel that live a moment (a panel of a
    // result screen holds 3.4 MB): given back to the system when they go, rather than kept in the heap,
    // whose threshold for that would otherwise rise to the largest one freed so far.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
    // One heap for every thread: the first frame's painting thread (and the remote fetch, the sound's
    // opening) would each get a heap of their own, whose pages stay with the process once that thread has
    // done, 1 to 1.5 MiB; the threads allocate little at once, so they hardly wait for each other.
    mallopt(M_ARENA_MAX, 1);
#endif
    std::string reason;
    std::unique_ptr<engine::SdlBackend> window = engine::SdlBackend::TryCreate(settings, reason);
    if (!window) return RunWithoutDisplay(options, "no window: " + reason);
    // Without a display SDL still opens windows, on drivers that show nothing: fine for a screenshot, but a
    // game nobody can see or close would run for ever.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (options.screenshot.empty() && (driver == "offscreen" || driver == "dummy")) {
        window.reset();
        return RunWithoutDisplay(options, "no display: SDL found only its '" + driver + "' video driver");
    }
    std::string drawProblem;
    const int status = RunInWindow(std::move(window), options, drawProblem);
    if (!drawProblem.empty()) return RunWithoutDisplay(options, "no window: " + drawProblem);
    return status;
#elif defined(GYRELANCE_HAVE_SDL)
    return RunWithoutDisplay(options, "the window backend is not part of this build yet");
#else
    return RunWithoutDisplay(options, "this build has no window backend");
#endif
}

}  // namespace

int RunGame(const Options& options) {
    // Opened first, so that the trace holds the store's first save too.
    if (!options.trace.empty()) {
        if (auto error = engine::Trace::Open(options.trace)) return Fail(*error, 2);
    }
    std::error_code error;
    const std::filesystem::path dataDir = engine::DataDirectory();
    std::filesystem::create_directories(dataDir, error);
    if (error) return Fail("cannot use the data directory " + dataDir.string() + ": " + error.message());
    engine::DataDirectoryLock lock;
    if (std::string problem; !lock.Acquire(dataDir, problem)) return Fail(problem);

    // The player's store lives for the whole run; it writes what is left unsaved when it closes.
    engine::SqlitePrefs prefs(dataDir);
    engine::Prefs::SetStore(&prefs);
    if (options.seed) {
        engine::Random::InitState(*options.seed);
        purchasing::Store::SetSeed(*options.seed);
    }
    if (!options.lang.empty()) android::Platform::SetLocaleTag(options.lang);
    if (!options.adsProfile.empty()) sdk::Simulation::SetProfile(options.adsProfile);
    RookGamePod::RookGamePod::consentFlow = options.consentService ? RookGamePod::RookGamePod::ConsentFlow::ConsentService
                                                                   : RookGamePod::RookGamePod::ConsentFlow::Gdpr;
    cmp::ConsentPlatform::LoadSimulation();

    int status = Run(options);
    // A run whose progress was lost did not do what the player asked of it, nor one whose trace was cut.
    if (!prefs.Flush() && status == 0) status = 1;
    if (engine::Trace::failed() && status == 0) status = 1;
    engine::Prefs::SetStore(nullptr);
    engine::Trace::Close();
    return status;
}

int RunCommand(const Options& options) {
    const std::vector<std::string>& words = options.command;
    if (!words.empty() && words.front() == "levels")
        return RunLevelsCommand(std::vector<std::string>(words.begin() + 1, words.end()));
    if (!words.empty() && words.front() == "prefs")
        return RunPrefsCommand(std::vector<std::string>(words.begin() + 1, words.end()));
    return Fail("unknown command '" + (words.empty() ? std::string() : words.front()) + "' (see --help)", 2);
}
