#include <string>

#include "engine/Json.h"
#include "tests/fuzz/FuzzTarget.h"

// Every JSON record the game reads (settings assets, level records, remote values, stand-in settings) goes
// through engine::Json: parse, read fields of each kind, write, and read what was written.
GYRELANCE_FUZZ_TARGET(json) {
    const std::string_view text = fuzz::Text(data, size);
    std::string error;
    const auto value = engine::Json::Parse(text, &error);
    if (!value) {
        if (error.empty()) fuzz::Fail("a refused text has no reason", text);
        return 0;
    }
    for (const char* key : {"a", "allLevels", "id", ""}) {
        (void)engine::Json::Get<int>(*value, key, 0);
        (void)engine::Json::Get<long long>(*value, key, 0);
        (void)engine::Json::Get<float>(*value, key, 0);
        (void)engine::Json::Get<bool>(*value, key, false);
        (void)engine::Json::Get(*value, key, "");
        (void)engine::Json::Get<std::vector<int>>(*value, key, {});
        (void)engine::Json::GetArray(*value, key);
        (void)engine::Json::GetObject(*value, key);
    }
    const std::string written = engine::Json::ToJson(*value);
    const auto again = engine::Json::Parse(written);
    if (!again) fuzz::Fail("a written value does not parse", text);
    if (engine::Json::ToJson(*again) != written) fuzz::Fail("a written value parses differently", text);
    return 0;
}
