/*
 * Reads the attribution settings from a text resource and always hands back a settings object,
 * logging problems instead of failing.
 */
#include "monetization/AppsFlyerSettings.h"

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Resources.h"

AppsFlyerSettings AppsFlyerSettings::FromJson(std::string_view text) {
    AppsFlyerSettings settings;
    const std::string where = std::string("attribution settings ") + kResource + ": ";
    std::string error;
    auto value = engine::Json::Parse(text, &error);
    if (!value || !value->is_object()) {
        // A value that parsed but is an array or a number gets the fixed text; otherwise the
        // parser's own error is logged.
        engine::Log::Error(where + (value ? "not a JSON object" : error));
        return settings;
    }
    for (auto [key, field] : {std::pair{"devKey", &settings.devKey}, std::pair{"appID", &settings.appID}}) {
        // An empty string counts as missing. The loop goes on after an error, so both keys are
        // checked in one pass, and only the key's name is logged.
        if (!engine::Json::Read(*value, key, *field) || field->empty())
            engine::Log::Error(where + key + " is missing or not a text");
    }
    // Leaving isDebug out is allowed and keeps false.
    if (engine::Json::Field(*value, "isDebug") && !engine::Json::Read(*value, "isDebug", settings.isDebug))
        engine::Log::Error(where + "isDebug is not true or false");
    return settings;
}

AppsFlyerSettings AppsFlyerSettings::Load() {
    const std::optional<std::string> text = engine::Resources::LoadText(kResource);
    if (!text) {
        engine::Log::Error(std::string("attribution settings ") + kResource + ": not found");
        return {};
    }
    return FromJson(*text);
}
