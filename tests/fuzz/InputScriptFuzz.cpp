#include <string>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "tests/fuzz/FuzzTarget.h"

// The headless backend's input script (--script FILE), read and its first frames fed to the input.
GYRELANCE_FUZZ_TARGET(input_script) {
    engine::Log::SetQuiet(true);
    static engine::Engine* engine = new engine::Engine();  // one for the whole run: the harness leaks nothing per input
    engine::HeadlessBackend backend;
    const std::string text(fuzz::Text(data, size));
    if (const auto error = backend.LoadScript(text)) {
        if (error->empty()) fuzz::Fail("a script was refused without a reason", text);
        return 0;
    }
    engine::Input& input = engine->input();
    for (int frame = 0; frame < 4; ++frame) backend.PollInput(*engine, input);
    return 0;
}
