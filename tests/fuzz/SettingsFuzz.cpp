#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "monetization/SDKManager.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "platform/purchasing/ProductCatalog.h"
#include "platform/purchasing/StoreSimulation.h"
#include "platform/sdkcore/Simulation.h"
#include "tests/fuzz/FuzzTarget.h"

// Files and texts from outside the game's own assets: a stand-in's simulation settings in the data
// directory (read as the store's stand-in reads its own), the same file as an input script and as a product
// catalogue, and a receipt's outer record with its payload as the game's SDK manager reads them. The store's
// account file has a harness of its own (account).
GYRELANCE_FUZZ_TARGET(settings) {
    engine::Log::SetQuiet(true);
    static const std::filesystem::path dir = [] {
        // In memory where there is such a file system: a file written per input is the harness's whole cost.
        std::error_code error;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "gyrelance-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        std::filesystem::create_directories(std::filesystem::path(pattern) / "simulation");
        engine::SetDataDirectory(pattern);
        return std::filesystem::path(pattern);
    }();
    const std::string_view text = fuzz::Text(data, size);
    {
        std::ofstream out(sdk::Simulation::File("fuzz"), std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    const auto settings = sdk::Simulation::Load("fuzz");
    if (!settings.is_object()) fuzz::Fail("simulation settings that are not an object", text);
    (void)purchasing::StoreSimulation::FromJson(settings, "fuzz");
    engine::HeadlessBackend backend;
    if (const auto error = backend.LoadScriptFile(sdk::Simulation::File("fuzz").string()); error && error->empty())
        fuzz::Fail("a script file was refused without a reason", text);
    for (const auto& product : purchasing::ProductCatalog::Load(sdk::Simulation::File("fuzz")).products)
        if (product.definition.id.empty()) fuzz::Fail("a product without an identifier", text);

    const auto receipt = SDKManager::Receipt::FromJson(text);
    (void)SDKManager::PayloadAndroid::FromJson(receipt.Payload);
    (void)SDKManager::PayloadAndroid::FromJson(text);
    return 0;
}
