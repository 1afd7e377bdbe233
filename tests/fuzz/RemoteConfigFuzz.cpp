#include <string>

#include "engine/Log.h"
#include "monetization/SDKManager.h"
#include "platform/firebase/FirebaseRemoteConfig.h"
#include "tests/fuzz/FuzzTarget.h"

// The remote configuration as fetched over http(s) or read from its file: the object of values, and each
// value read as the game reads it (a whole number for its delays, text for the rest).
GYRELANCE_FUZZ_TARGET(remote_config) {
    engine::Log::SetQuiet(true);
    const std::string_view text = fuzz::Text(data, size);
    std::string error;
    const auto values = firebase::FirebaseRemoteConfig::ParseValues(text, &error);
    if (!values) {
        if (error.empty()) fuzz::Fail("a fetched text refused without a reason", text);
        return 0;
    }
    for (const auto& [key, value] : *values) {
        const firebase::ConfigValue read(value, firebase::ValueSource::RemoteValue);
        const std::int64_t whole = read.LongValue();
        if (value.is_number_integer() && !value.is_number_unsigned() && whole != value.get<std::int64_t>())
            fuzz::Fail("a whole number read as another", text);
        const std::string shown = read.StringValue();
        if (value.is_string() && shown != value.get<std::string>()) fuzz::Fail("a text read as another", text);
        (void)SDKManager::ParseWholeNumber(shown);
    }
    return 0;
}
