// The game in a web page: the same scene as the window's, one engine step per animation frame of the page.
#include <emscripten.h>

#include <memory>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "engine/backend/web/WebBackend.h"
#include "engine/backend/web/WebPrefs.h"
#include "platform/sdkcore/Answers.h"
#include "scene/GameScene.h"

namespace {

// Lives as long as the page: the loop below outlasts main().
struct Game {
    std::unique_ptr<engine::WebPrefs> prefs;
    std::unique_ptr<engine::WebBackend> backend;
    std::unique_ptr<engine::Engine> engine;
};

Game& TheGame() {
    static Game game;
    return game;
}

void Frame() {
    Game& game = TheGame();
    const double start = emscripten_get_now();
    game.engine->Step();
    game.backend->SetStepMilliseconds(emscripten_get_now() - start);
    if (!engine::Application::isQuitting()) return;
    // A page cannot close its tab: the game stops, keeps what it saved and says so.
    emscripten_cancel_main_loop();
    game.engine->SendApplicationQuit();
    engine::Prefs::Save();
    EM_ASM({
        if (Module['gyrelanceStopped']) Module['gyrelanceStopped']();
    });
}

}  // namespace

// The page is being hidden or left: what is unsaved goes to the store and the store to the browser now,
// since a hidden page may get no further frame.
extern "C" EMSCRIPTEN_KEEPALIVE void gyrelance_page_hidden() {
    if (!TheGame().prefs) return;
    engine::Prefs::Save();
}

int main() {
    engine::SetAssetsDirectory("/assets");
    engine::SetDataDirectory("/data");
    // A player's page: an answer from the network lands when it comes, and no frame waits for it.
    sdk::Answers::SetReplayable(false);
    Game& game = TheGame();
    game.prefs = std::make_unique<engine::WebPrefs>(engine::DataDirectory());
    engine::Prefs::SetStore(game.prefs.get());
    game.backend = std::make_unique<engine::WebBackend>(engine::WebBackend::Options{});
    game.engine = std::make_unique<engine::Engine>();
    game.engine->SetBackend(game.backend.get());
    GameScene::Build(*game.engine);
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
