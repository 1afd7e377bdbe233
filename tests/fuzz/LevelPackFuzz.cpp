#include <string>

#include "engine/Json.h"
#include "engine/Log.h"
#include "gameplay/LevelPack.h"
#include "tests/fuzz/FuzzTarget.h"

// A level pack as shipped or edited by a designer: read, checked, written and read again.
GYRELANCE_FUZZ_TARGET(level_pack) {
    engine::Log::SetQuiet(true);
    const std::string_view text = fuzz::Text(data, size);
    const auto pack = LevelPack::Parse(text, "fuzz");
    if (!pack) return 0;
    (void)pack->Validate();
    const std::string written = pack->ToJson().dump();
    const auto again = LevelPack::Parse(written, "fuzz-written");
    if (!again) fuzz::Fail("a pack that was read does not read back once written", text);
    if (again->allLevels.size() != pack->allLevels.size()) fuzz::Fail("a written pack lost levels", text);
    if (again->ToJson().dump() != written) fuzz::Fail("a written pack reads back differently", text);
    return 0;
}
