/*
 * Turns the pod's analytics records into Firebase Analytics calls. SendEvent finds a record's
 * concrete kind and builds the matching event or user property, leaving progression records to
 * SendProgression, which chooses between a level start and a level end. The object keeps no state
 * of its own: records and consent both go straight to static calls on FirebaseAnalytics.
 */
#include "pod/AnalyticsFirebase.h"

#include <stdexcept>
#include <string>

#include "engine/Log.h"
#include "platform/firebase/FirebaseAnalytics.h"
#include "pod/AnalyticAdRevenueEvent.h"
#include "pod/DesignEvent.h"
#include "pod/ProgressionEvent.h"
#include "pod/UserPropertyEvent.h"

namespace RookGamePod {
namespace {

using firebase::FirebaseAnalytics;

void SendProgression(const ProgressionEvent& progression) {
    // Only the first two parts make the level name: "world1" and "7" give "world1-7".
    // progression03 and customFields are not sent.
    const std::string levelName = progression.progression01 + "-" + progression.progression02;
    switch (progression.status) {
        case ProgressionEventStatus::Start:
            FirebaseAnalytics::LogEvent(FirebaseAnalytics::kEventLevelStart,
                                        {{FirebaseAnalytics::kParameterLevelName, levelName}});
            return;
        case ProgressionEventStatus::Complete:
        case ProgressionEventStatus::Fail:
            // Both outcomes share the level-end event and differ only in the success parameter,
            // sent as the text "true" or "false".
            FirebaseAnalytics::LogEvent(FirebaseAnalytics::kEventLevelEnd,
                                        {{FirebaseAnalytics::kParameterLevelName, levelName},
                                         {FirebaseAnalytics::kParameterSuccess,
                                          progression.status == ProgressionEventStatus::Complete ? "true" : "false"}});
            return;
        case ProgressionEventStatus::Undefined:
            return;
    }
    // Reached only by a number cast to the enum that matches none of its values; the exception
    // passes through SendEvent to the sender.
    throw std::out_of_range("status: " + std::to_string(static_cast<int>(progression.status)) +
                            " is not a progression status");
}

}  // namespace

AnalyticsFirebase::AnalyticsFirebase() {
    engine::Log::Info("Firebase Analytics Started");
}

void AnalyticsFirebase::SetConsent(bool consent) { firebase::FirebaseAnalytics::SetConsent(consent); }

void AnalyticsFirebase::SendEvent(const AnalyticsEvent* event) {
    // The first matching kind wins, so a record is reported at most once. A null event fails every
    // cast and is ignored, as is a kind without a branch here, such as BusinessEvent.
    if (const auto* revenue = dynamic_cast<const AnalyticAdRevenueEvent*>(event)) {
        FirebaseAnalytics::LogEvent("purchase", {{"value", revenue->revenue},
                                                 {"currency", "USD"},
                                                 {"location", revenue->adInfo.location},
                                                 {"networkName", revenue->adInfo.networkName},
                                                 {"adUnitIdentifier", revenue->adInfo.id}});
    } else if (const auto* progression = dynamic_cast<const ProgressionEvent*>(event)) {
        SendProgression(*progression);
    } else if (const auto* design = dynamic_cast<const DesignEvent*>(event)) {
        FirebaseAnalytics::LogEvent(design->name, {{design->paramName, static_cast<double>(design->eventValue)}});
    } else if (const auto* property = dynamic_cast<const UserPropertyEvent*>(event)) {
        FirebaseAnalytics::SetUserProperty(property->name, property->property);
    }
}

}  // namespace RookGamePod
