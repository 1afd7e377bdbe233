#pragma once

// Stand-in for the GameAnalytics SDK: initialisation, session end and the event kinds the game sends (ad,
// resource, business, progression, design), each kept in the journal <data dir>/journals/gameanalytics.jsonl
// with its fields as the SDK was given them. Enumerated values are journaled by name. The game passes ad unit
// identifiers as ad placements and as the item ids of ad revenue: those fields are journaled as sdk::Secret.
//
// Simulation (<data dir>/simulation/gameanalytics.json, or Simulate()): "init_delay", the real seconds from
// Initialize until the SDK is ready (default 0.1). Events sent before it is ready are journaled with
// "queued": true, as the SDK keeps them until then.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/sdkcore/Journal.h"

namespace gameanalytics {

enum class GAAdAction { Undefined, Clicked, Show, FailedShow, RewardReceived, Request, Loaded };
enum class GAAdType { Undefined, Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner };
enum class GAAdError { Undefined, Unknown, Offline, NoFill, InternalError, InvalidRequest, UnableToPrecache };
enum class GAProgressionStatus { Undefined, Start, Complete, Fail };
enum class GAResourceFlowType { Undefined, Source, Sink };

std::string_view Name(GAAdAction value);
// "Undefined", "Video", "RewardedVideo", "Playable", "Interstitial", "OfferWall", "Banner".
std::string_view Name(GAAdType value);
std::string_view Name(GAAdError value);
std::string_view Name(GAProgressionStatus value);
std::string_view Name(GAResourceFlowType value);

class GameAnalytics {
  public:
    static void Initialize();
    static bool IsInitialized();
    static void EndSession();

    static void NewAdEvent(GAAdAction action, GAAdType adType, const std::string& adSdkName,
                           const std::string& adPlacement);
    static void NewAdEvent(GAAdAction action, GAAdType adType, const std::string& adSdkName,
                           const std::string& adPlacement, GAAdError noAdReason);
    static void NewResourceEvent(GAResourceFlowType flowType, const std::string& currency, float amount,
                                 const std::string& itemType, const std::string& itemId);
    // Google Play's form: the amount in minor units, with the purchase's receipt and signature.
    static void NewBusinessEventGooglePlay(const std::string& currency, int amount, const std::string& itemType,
                                           const std::string& itemId, const std::string& cartType,
                                           const std::string& receipt, const std::string& signature);
    static void NewProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                                    const std::optional<std::string>& progression02,
                                    const std::optional<std::string>& progression03,
                                    const std::optional<nlohmann::json>& customFields, bool mergeFields);
    static void NewDesignEvent(const std::string& eventId);
    static void NewDesignEvent(const std::string& eventId, float value);
    // Whether the player agreed to the use of their data ("set_user_consent").
    static void SetUserConsent(bool consent);

    static sdk::Journal& journal();
    static void Simulate(const nlohmann::json& settings);
    // Not initialised, the simulation file read again at next use, the journal emptied.
    static void Reset();
};

}  // namespace gameanalytics
