#pragma once

// Stand-in for Firebase Analytics: events with ordered parameters and user properties, kept in the Firebase
// journal ("log_event" with "parameters": [[name, value], ...] in order, "set_user_property"). While the last
// dependency check answered anything but Available, calls are journaled as not delivered, as the SDK without
// its dependencies sends nothing. The ad unit identifier the game reports with ad revenue is journaled as
// sdk::Secret.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace firebase {

class FirebaseAnalytics {
  public:
    // The SDK's predefined names.
    static constexpr const char* kEventLevelStart = "level_start";
    static constexpr const char* kEventLevelEnd = "level_end";
    static constexpr const char* kParameterLevelName = "level_name";
    static constexpr const char* kParameterSuccess = "success";
    // The parameter that carries an ad unit identifier.
    static constexpr std::string_view kSecretParameter = "adUnitIdentifier";

    // A parameter's value is a string, a whole number or a double.
    struct Parameter {
        std::string name;
        nlohmann::json value;
    };

    static void LogEvent(const std::string& name, const std::vector<Parameter>& parameters = {});
    static void SetUserProperty(const std::string& name, const std::string& property);
    // Whether the player's data may be stored for analytics and ads ("set_consent").
    static void SetConsent(bool granted);
};

}  // namespace firebase
