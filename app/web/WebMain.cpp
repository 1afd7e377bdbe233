// The game in a web page: the same scene as the window's, one engine step per animation frame of the page.
#include <emscripten.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/GameTexts.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "engine/backend/web/WebBackend.h"
#include "engine/backend/web/WebPrefs.h"
#include "platform/android/AndroidBridge.h"
#include "scene/GameScene.h"

// The page's languages, most wanted first, joined by commas ("fr-CA,fr,en").
EM_JS(void, gyrelance_page_languages, (char* out, int size), {
    var list = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ''];
    stringToUTF8(list.join(','), out, size);
});

namespace {

// The device's language is the first of the page's that the game has texts for, as a phone's is its first
// locale: the consent window and the game's texts both follow it.
void TakePageLanguage() {
    char joined[512] = {};
    gyrelance_page_languages(joined, sizeof joined);
    std::vector<std::string> tags;
    std::stringstream list(joined);
    for (std::string tag; std::getline(list, tag, ',');)
        if (!tag.empty()) tags.push_back(tag);
    const std::string tag = GameTexts::FirstKnown(tags);
    if (!tag.empty()) android::Platform::SetLocaleTag(tag);
}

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
    Game& game = TheGame();
    game.prefs = std::make_unique<engine::WebPrefs>(engine::DataDirectory());
    engine::Prefs::SetStore(game.prefs.get());
    game.backend = std::make_unique<engine::WebBackend>(engine::WebBackend::Options{});
    game.engine = std::make_unique<engine::Engine>();
    game.engine->SetBackend(game.backend.get());
    TakePageLanguage();
    GameScene::Build(*game.engine);
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
