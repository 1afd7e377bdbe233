#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "platform/admediation/SimulationSettings.h"
#include "platform/appsflyer/AppsFlyer.h"
#include "platform/consentplatform/ConsentPlatform.h"
#include "platform/facebook/FacebookSdk.h"
#include "platform/firebase/FirebaseApp.h"
#include "platform/gameanalytics/GameAnalytics.h"
#include "platform/purchasing/StoreSimulation.h"
#include "platform/sdkcore/Callbacks.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

std::filesystem::path MakeDataDirectory() {
    // In memory where there is such a file system: the file written per input is the harness's whole cost.
    std::error_code error;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "gyrelance-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    const std::filesystem::path dir(pattern);
    std::filesystem::create_directories(dir / "simulation");
    // A file where the journals' folder would go: the stand-ins keep their journals in memory only, so that
    // millions of inputs write nothing that grows.
    std::ofstream(dir / "journals").put('\n');
    engine::SetDataDirectory(dir);
    return dir;
}

void ResetStandIns() {
    appsflyer::AppsFlyer::Reset();
    facebook::FacebookSdk::Reset();
    firebase::FirebaseApp::Reset();
    gameanalytics::GameAnalytics::Reset();
}

}  // namespace

// The simulation settings of the stand-ins (admediation, appsflyer, consentplatform, facebook, firebase,
// gameanalytics, purchasing): the object of a settings file taken by each one as it takes its own, and the
// start-up calls that take their delays and answers from it made and answered.
GYRELANCE_FUZZ_TARGET(simulation) {
    engine::Log::SetQuiet(true);
    static const std::filesystem::path dir = MakeDataDirectory();
    // One engine while the answers come in time; a new one drops those that would come later still.
    static engine::Engine* engine = new engine::Engine();
    const std::string_view text = fuzz::Text(data, size);
    // The file's reading is the settings harness's (sdk::Simulation::Load): what follows is what each
    // stand-in makes of the object it gives, which is the parsed text when that is an object.
    std::optional<engine::Json::Value> parsed = engine::Json::Parse(text);
    if (!parsed || !parsed->is_object()) return 0;
    const nlohmann::json& settings = *parsed;

    std::string error;
    (void)admediation::SimulationSettings{}.With(settings, &error);
    error.clear();
    if (!cmp::Simulation::FromJson(settings, &error) && error.empty())
        fuzz::Fail("consent platform settings refused without a reason", text);
    (void)purchasing::StoreSimulation::FromJson(settings, "fuzz");

    ResetStandIns();
    appsflyer::AppsFlyer::Simulate(settings);
    facebook::FacebookSdk::Simulate(settings);
    firebase::FirebaseApp::Simulate(settings);
    gameanalytics::GameAnalytics::Simulate(settings);
    appsflyer::AppsFlyer::InitSDK("key", "app", nullptr);
    appsflyer::AppsFlyer::StartSDK();
    facebook::FacebookSdk::Init([] {}, nullptr);
    gameanalytics::GameAnalytics::Initialize();
    (void)firebase::FirebaseApp::CheckAndFixDependenciesAsync();
    // Frames long enough for any delay of a sensible size: the answers come, and read what they read.
    for (int frame = 0; frame < 3 && sdk::Callbacks::pending() > 0; ++frame) engine->Step(1e6);
    ResetStandIns();
    if (sdk::Callbacks::pending() > 0) {
        delete engine;
        engine = new engine::Engine();
    }
    return 0;
}
