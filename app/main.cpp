#include <cstdio>
#include <string>

#include "app/lib/GameRunner.h"
#include "app/lib/Options.h"
#include "engine/Application.h"
#include "engine/Paths.h"
#include "platform/purchasing/Store.h"

#if defined(__SANITIZE_ADDRESS__)
// The leak checker of sanitizer builds: allocations that the system's libraries make for themselves and keep
// until the process ends (D-Bus, the GL and X11 stack, fonts) are theirs to free, not the game's. Only those
// libraries are named, so a leak of the game's own still fails the run.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libGL.so\n"
           "leak:libGLX\n"
           "leak:libEGL\n"
           "leak:libGLdispatch.so\n"
           "leak:libglapi.so\n"
           "leak:_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libX11.so\n"
           "leak:libxcb.so\n"
           "leak:libfontconfig.so\n";
}
#endif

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
