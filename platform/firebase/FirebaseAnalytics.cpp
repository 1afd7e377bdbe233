/*
 * Turns analytics calls into entries of the journal shared through FirebaseApp, each marked with
 * whether it counts as delivered at the moment of the call.
 */
#include "platform/firebase/FirebaseAnalytics.h"

#include "platform/firebase/FirebaseApp.h"
#include "platform/sdkcore/Journal.h"

namespace firebase {
namespace {

// Asked anew for each entry, so entries before and after a dependency check can differ.
bool Delivered() {
    return FirebaseApp::lastStatus() == DependencyStatus::Available;
}

}  // namespace

void FirebaseAnalytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    nlohmann::json list = nlohmann::json::array();
    for (const Parameter& p : parameters) {
        // The type is tested because get<std::string> throws for other kinds of JSON value.
        const bool secret = p.name == kSecretParameter && p.value.is_string();
        // Pairs in a list keep the order and repeated names, which an object's keys would lose.
        list.push_back(nlohmann::json::array(
                {p.name, secret ? nlohmann::json(sdk::Secret(p.value.get<std::string>())) : p.value}));
    }
    FirebaseApp::journal().Record("log_event",
                                  {{"name", name}, {"parameters", std::move(list)}, {"delivered", Delivered()}});
}

void FirebaseAnalytics::SetUserProperty(const std::string& name, const std::string& property) {
    FirebaseApp::journal().Record("set_user_property",
                                  {{"name", name}, {"property", property}, {"delivered", Delivered()}});
}

// One choice sets both storage kinds.
void FirebaseAnalytics::SetConsent(bool granted) {
    const char* status = granted ? "granted" : "denied";
    FirebaseApp::journal().Record("set_consent", {{"analytics_storage", status}, {"ad_storage", status},
                                                 {"delivered", Delivered()}});
}

}  // namespace firebase
