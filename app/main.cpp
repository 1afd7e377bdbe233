#include <cstdio>
#include <string>

#include "app/lib/GameRunner.h"
#include "app/lib/Options.h"
#include "engine/Application.h"
#include "engine/Paths.h"
#include "platform/purchasing/Store.h"

int main(int argc, char** argv) {
    Options options;
    if (auto error = ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "gyrelance: %s\n", error->c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("gyrelance %s\n", engine::Application::version().c_str());
        return 0;
    }
    if (!options.dataDir.empty()) engine::SetDataDirectory(options.dataDir);
    if (!options.storeDir.empty()) purchasing::Store::SetDirectory(options.storeDir);
    if (!options.command.empty()) return RunCommand(options);
    return RunGame(options);
}
