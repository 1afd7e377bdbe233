// The game in a web page: the same scene as the window's, one engine step per animation frame of the page, and
// none while the page is at rest.
#include <emscripten.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/GameTexts.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "engine/backend/web/WebBackend.h"
#include "engine/backend/web/WebPrefs.h"
#include "platform/admediation/AdMediation.h"
#include "platform/android/AndroidBridge.h"
#include "platform/consentplatform/ConsentPlatform.h"
#include "platform/purchasing/Store.h"
#include "platform/sdkcore/Answers.h"
#include "progress/GameProgressManager.h"
#include "scene/GameScene.h"

// The page's languages, most wanted first, joined by commas ("fr-CA,fr,en").
EM_JS(void, gyrelance_page_languages, (char* out, int size), {
    var list = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ""];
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

enum class After { Runs, Rests, Stopped };

After Frame() {
    Game& game = TheGame();
    const double start = emscripten_get_now();
    game.engine->Step();
    game.backend->SetStepMilliseconds(emscripten_get_now() - start);
    if (!engine::Application::isQuitting()) {
        // Nothing on screen changed: no animation frame until input comes or the next timed change.
        return game.backend->Rest(*game.engine) ? After::Rests : After::Runs;
    }
    // A page cannot close its tab: the game stops, keeps what it saved and says so.
    emscripten_cancel_main_loop();
    game.engine->SendApplicationQuit();
    engine::Prefs::Save();
    EM_ASM({
        if (Module['gyrelanceStopped']) Module['gyrelanceStopped']();
    });
    return After::Stopped;
}

void AnimationFrame() { Frame(); }

}  // namespace

// The end of a rest that no input cut short (the page's timer, web.js): the frame runs at once, outside the
// animation frames, so that a page at rest costs the browser no rendering of its own; unless it rests again,
// the animation frames go on.
extern "C" EMSCRIPTEN_KEEPALIVE void gyrelance_rest_over() {
    if (!TheGame().engine) return;
    if (Frame() == After::Runs) emscripten_resume_main_loop();
}

namespace {

}  // namespace

// The page is being hidden or left (called inside the page's event): the game goes to the background now,
// storing when it did, and what is unsaved goes to the store and the store to the browser, since a hidden
// page gets no frame until it is shown again.
extern "C" EMSCRIPTEN_KEEPALIVE void gyrelance_page_hidden() {
    Game& game = TheGame();
    if (!game.backend || !game.engine) return;
    game.backend->PageHidden(*game.engine);
    engine::Prefs::Save();
}

// The page found the store as another tab of this browser left it, copied into /tmp/stored, before handing
// this tab's store over: progress it has beyond this tab's is taken, so that no tab's save lowers another's.
extern "C" EMSCRIPTEN_KEEPALIVE void gyrelance_merge_stored() {
    if (!TheGame().engine || !TheGame().prefs) return;
    int stored = 0;
    {
        engine::SqlitePrefs other("/tmp/stored");
        stored = GameProgressManager::LevelsCompletedIn(other);
    }
    GameProgressManager* progress = GameProgressManager::Instance();
    if (!progress || stored <= progress->GetLevelsCompleted()) return;
    engine::Log::Info("the store saved by another tab has progress to level " + std::to_string(stored) + "; kept");
    progress->SetLevelsCompleted(stored);
    // Written to the file only: the page hands it to the browser next.
    TheGame().prefs->SqlitePrefs::Save();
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
    // A person plays the page: they answer the store's window and the consent forms, and close full-screen
    // ads with their close button, as at the window.
    purchasing::Store::SetInteractive(true);
    cmp::ConsentPlatform::SetInteractive(true);
    admediation::AdMediation::SetPlayerCloses(true);
    TakePageLanguage();
    GameScene::Build(*game.engine);
    emscripten_set_main_loop(AnimationFrame, 0, false);
    return 0;
}
