#include "app/lib/GameRunner.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "scene/GameScene.h"

namespace {

// A headless run without a script or a time limit lasts this long: enough to see the game start.
constexpr double kDefaultHeadlessSeconds = 5.0;
// After the last line of a script, time for what it set going to play out.
constexpr double kAfterScriptSeconds = 1.0;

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

int RunHeadless(engine::Engine& engine, const Options& options, const std::string& why) {
    engine::HeadlessBackend backend;
    if (!options.script.empty()) {
        if (auto error = backend.LoadScriptFile(options.script)) return Fail(*error, 2);
    }
    if (!options.screenshot.empty())
        return Fail("--screenshot needs the window backend, and the game runs headless (" + why + ")", 2);
    engine.SetBackend(&backend);
    std::printf("gyrelance: running headless (%s)\n", why.c_str());
    std::fflush(stdout);

    GameScene::Build(engine);
    double scriptDoneAt = -1;
    const char* stopped = "time is up";
    for (;;) {
        engine.Step();
        if (engine::Application::isQuitting()) {
            stopped = "the game quit";
            break;
        }
        if (backend.QuitRequested()) {
            stopped = "the script quit";
            break;
        }
        if (HeadlessRunOver(options, backend, engine.clock().unscaledTime, scriptDoneAt)) break;
    }
    engine.SendApplicationQuit();
    std::printf("gyrelance: stopped after %.2f s, %lld frames (%s)\n", engine.clock().unscaledTime,
                static_cast<long long>(engine.clock().frameCount), stopped);
    engine.SetBackend(nullptr);
    return 0;
}

// Why the game cannot open a window in this run; nothing when it can.
std::string NoWindowReason(const Options& options) {
    if (options.headless) return "--headless";
#ifdef GYRELANCE_HAVE_SDL
    return "the window backend is not part of this build yet";
#else
    return "this build has no window backend";
#endif
}

}  // namespace

int RunGame(const Options& options) {
    std::error_code error;
    const std::filesystem::path dataDir = engine::DataDirectory();
    std::filesystem::create_directories(dataDir, error);
    if (error) return Fail("cannot use the data directory " + dataDir.string() + ": " + error.message());

    // The player's store lives for the whole run; it writes what is left unsaved when it closes.
    engine::SqlitePrefs prefs(dataDir);
    engine::Prefs::SetStore(&prefs);
    if (options.seed) engine::Random::InitState(*options.seed);

    int status = 0;
    {
        engine::Engine engine;
        status = RunHeadless(engine, options, NoWindowReason(options));
        engine.Clear();
    }
    engine::Prefs::Save();
    engine::Prefs::SetStore(nullptr);
    return status;
}

int RunCommand(const Options& options) {
    const std::vector<std::string>& words = options.command;
    return Fail("unknown command '" + (words.empty() ? std::string() : words.front()) + "' (see --help)", 2);
}
