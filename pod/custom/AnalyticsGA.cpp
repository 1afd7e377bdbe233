/*
 * Translates the pod's analytics records into GameAnalytics SDK calls. SendEvent finds a record's
 * concrete type by trying casts in turn, converts its enums through the Map overloads and its
 * money through MinorUnits, then makes a single SDK call. The constructor initialises the SDK, so
 * that happens before a record can be sent through this object. The one field kept is the choice
 * whether Dispose ends the session.
 */
#include "pod/custom/AnalyticsGA.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "platform/gameanalytics/GameAnalytics.h"
#include "pod/AnalyticAdActionEvent.h"
#include "pod/AnalyticAdFailedEvent.h"
#include "pod/AnalyticAdRevenueEvent.h"
#include "pod/BusinessEvent.h"
#include "pod/DesignEvent.h"
#include "pod/ProgressionEvent.h"

namespace RookGamePod::Custom {
namespace {

namespace ga = gameanalytics;

// The four Map overloads share one rule: a value without a counterpart becomes Undefined instead
// of failing, so a newly added enumerator is still sent, but without its meaning, until it gets a
// case here.
ga::GAAdType Map(AnalyticAdType type) {
    switch (type) {
        case AnalyticAdType::Banner:
            return ga::GAAdType::Banner;
        case AnalyticAdType::Interstitial:
            return ga::GAAdType::Interstitial;
        case AnalyticAdType::RewardedVideo:
            return ga::GAAdType::RewardedVideo;
        default:
            return ga::GAAdType::Undefined;
    }
}

ga::GAAdAction Map(AnalyticAdAction action) {
    switch (action) {
        case AnalyticAdAction::Request:
            return ga::GAAdAction::Request;
        case AnalyticAdAction::Loaded:
            return ga::GAAdAction::Loaded;
        case AnalyticAdAction::Show:
            return ga::GAAdAction::Show;
        case AnalyticAdAction::Clicked:
            return ga::GAAdAction::Clicked;
        case AnalyticAdAction::RewardReceived:
            return ga::GAAdAction::RewardReceived;
        default:
            return ga::GAAdAction::Undefined;
    }
}

ga::GAAdError Map(AdFailedReason reason) {
    switch (reason) {
        case AdFailedReason::Offline:
            return ga::GAAdError::Offline;
        case AdFailedReason::NoFill:
            return ga::GAAdError::NoFill;
        // The names differ on the two sides: a failed load is reported as the SDK's
        // UnableToPrecache.
        case AdFailedReason::LoadFailed:
            return ga::GAAdError::UnableToPrecache;
        default:
            return ga::GAAdError::Undefined;
    }
}

ga::GAProgressionStatus Map(ProgressionEventStatus status) {
    switch (status) {
        case ProgressionEventStatus::Start:
            return ga::GAProgressionStatus::Start;
        case ProgressionEventStatus::Complete:
            return ga::GAProgressionStatus::Complete;
        case ProgressionEventStatus::Fail:
            return ga::GAProgressionStatus::Fail;
        default:
            return ga::GAProgressionStatus::Undefined;
    }
}

const char* ItemTypeName(BusinessEvent::ProductType type) {
    switch (type) {
        case BusinessEvent::ProductType::Consumable:
            return "Consumable";
        case BusinessEvent::ProductType::NonConsumable:
            return "NonConsumable";
        case BusinessEvent::ProductType::Subscription:
            return "Subscription";
    }
    // Reached when the value is none of the three enumerators above; the purchase is then sent
    // with an empty item type.
    return "";
}

// Minor units: revenue x 100 exactly, truncated toward zero, and it must fit 32 bits.
int MinorUnits(const Decimal& revenue) {
    // Multiplying in Decimal keeps the cents exact where a double could land just below them: 4.99
    // gives 499, 0.999 gives 99.9 and then 99, and -1.239 gives -123.
    const std::int64_t amount = revenue.Multiply(100).Truncate();
    // Checked in 64 bits after truncation, before the narrowing cast could change the value.
    // 21474836.47 gives 2147483647 and still fits; 21474836.48 gives one more and throws.
    if (amount < std::numeric_limits<std::int32_t>::min() || amount > std::numeric_limits<std::int32_t>::max())
        throw std::overflow_error("Value was either too large or too small for an Int32.");
    return static_cast<int>(amount);
}

}  // namespace

AnalyticsGA::AnalyticsGA(bool endSessionOnDispose) : _endSessionOnDispose(endSessionOnDispose) {
    ga::GameAnalytics::Initialize();
}

// The first matching cast wins, so a record type derived from another one tested here would have
// to be tested before its base. A null event or an unlisted type matches nothing and is dropped
// silently.
void AnalyticsGA::SendEvent(const AnalyticsEvent* event) {
    if (const auto* action = dynamic_cast<const AnalyticAdActionEvent*>(event)) {
        ga::GameAnalytics::NewAdEvent(Map(action->adAction), Map(action->adType), action->adInfo.adSdkName,
                                      action->adInfo.id);
    } else if (const auto* failed = dynamic_cast<const AnalyticAdFailedEvent*>(event)) {
        // Every failure record is sent as FailedShow, including one about a load; the mapped
        // reason is what tells them apart.
        ga::GameAnalytics::NewAdEvent(ga::GAAdAction::FailedShow, Map(failed->adType), failed->adInfo.adSdkName,
                                      failed->adInfo.id, Map(failed->adFailedReason));
    } else if (const auto* revenue = dynamic_cast<const AnalyticAdRevenueEvent*>(event)) {
        // Ad revenue is recorded as a gain of the resource "usd", with the ad type's SDK name as
        // item type and the ad unit id as item. The amount is narrowed to float, which keeps about
        // seven significant digits.
        ga::GameAnalytics::NewResourceEvent(ga::GAResourceFlowType::Source, "usd", static_cast<float>(revenue->revenue),
                                            std::string(ga::Name(Map(revenue->adType))), revenue->adInfo.id);
    } else if (const auto* purchase = dynamic_cast<const BusinessEvent*>(event)) {
        // MinorUnits runs while the arguments are evaluated, so when it throws the SDK has not
        // been called and the exception reaches the caller of SendEvent.
        ga::GameAnalytics::NewBusinessEventGooglePlay(purchase->currency, MinorUnits(purchase->revenue),
                                                      ItemTypeName(purchase->itemType), purchase->itemId,
                                                      purchase->cartType, purchase->receipt, purchase->signature);
    } else if (const auto* progression = dynamic_cast<const ProgressionEvent*>(event)) {
        std::optional<nlohmann::json> fields;
        // Absent fields stay nullopt, while a present but empty map becomes an empty JSON object,
        // so the SDK call can distinguish the two.
        if (progression->customFields) {
            fields = nlohmann::json::object();
            for (const auto& [key, value] : *progression->customFields)
                (*fields)[key] = value;
        }
        std::optional<std::string> second;
        // An empty second level is passed as absent, not as a level with an empty name. The third
        // level is handed over as the record holds it.
        if (!progression->progression02.empty())
            second = progression->progression02;
        ga::GameAnalytics::NewProgressionEvent(Map(progression->status), progression->progression01, second,
                                               progression->progression03, fields, false);
    } else if (const auto* design = dynamic_cast<const DesignEvent*>(event)) {
        ga::GameAnalytics::NewDesignEvent(design->paramName, design->eventValue);
    }
}

void AnalyticsGA::SetConsent(bool consent) { ga::GameAnalytics::SetUserConsent(consent); }

void AnalyticsGA::Dispose() {
    if (_endSessionOnDispose)
        ga::GameAnalytics::EndSession();
}

}  // namespace RookGamePod::Custom
