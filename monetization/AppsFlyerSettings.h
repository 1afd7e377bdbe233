#pragma once

#include <string>
#include <string_view>

// The attribution settings asset "AppsFlyerSettings": the developer key (a credential: journals and logs
// name it only as a secret) and the store application identifier.
struct AppsFlyerSettings {
    static constexpr const char* kResource = "AppsFlyerSettings";

    std::string devKey;
    std::string appID;
    bool isDebug = false;

    // Fields that are missing or of the wrong kind stay empty, with an error line naming them.
    static AppsFlyerSettings FromJson(std::string_view text);
    // The shipped asset; empty settings, with an error line, when it is missing.
    static AppsFlyerSettings Load();
};
