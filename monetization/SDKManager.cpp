/*
 * Turns game events into analytics records for the service pod and checks purchases before their
 * sale is reported. Enabling the component subscribes it to the level events, whose handlers build
 * progression records; the screen and offer methods build design records in the same way. Sales
 * take a longer path: the receipt is validated, its order is compared with those kept in the
 * preferences, and only then is a business event sent. Update watches for the pod's analytics and
 * sets the flag that the sound report depends on. The pod is looked up again for each record, and
 * without one the record is dropped.
 */
#include "monetization/SDKManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/Application.h"
#include "engine/Json.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "monetization/ABManager.h"
#include "monetization/AppLovinAdManager.h"
#include "monetization/GDPRConsentManager.h"
#include "monetization/PurchaseSettings.h"
#include "platform/purchasing/IAPSecurityException.h"
#include "platform/purchasing/ReceiptValidator.h"
#include "progress/ProfileManager.h"
#include "pod/DesignEvent.h"
#include "pod/ProgressionEvent.h"
#include "screens/GamePlayUI.h"

SDKManager::Receipt SDKManager::Receipt::FromJson(std::string_view json) {
    Receipt receipt;
    if (auto value = engine::Json::Parse(json)) {
        engine::Json::Read(*value, "Store", receipt.Store);
        engine::Json::Read(*value, "TransactionID", receipt.TransactionID);
        engine::Json::Read(*value, "Payload", receipt.Payload);
    }
    return receipt;
}

SDKManager::PayloadAndroid SDKManager::PayloadAndroid::FromJson(std::string_view text) {
    PayloadAndroid payload;
    // Text that does not parse leaves both fields empty, so a payload from another store passes
    // through without an error.
    if (auto value = engine::Json::Parse(text)) {
        engine::Json::Read(*value, "json", payload.json);
        engine::Json::Read(*value, "signature", payload.signature);
    }
    return payload;
}

// Each handler is registered under this object's pointer, which is the key OnDisable uses to
// remove it. The lambdas capture that same pointer, so a subscription left behind could call into
// a destroyed object.
void SDKManager::OnEnable() {
    GDPRConsentManager::OnGDPRVerified.Add(this, [this](bool status) { OnGDPRVerifiedEvent(status); });
    GamePlayUI::OnLevelStartedEvent.Add(this, [this](int level) { OnLevelStartedEvent(level); });
    GamePlayUI::OnLevelCompletedEvent.Add(this, [this](int level) { OnLevelCompletedEvent(level); });
    GamePlayUI::OnLevelFailEvent.Add(this, [this](int level) { OnLevelFailEvent(level); });
    // The display must not dim during play.
    engine::Application::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
}

void SDKManager::OnDisable() {
    GDPRConsentManager::OnGDPRVerified.Remove(this);
    GamePlayUI::OnLevelStartedEvent.Remove(this);
    GamePlayUI::OnLevelCompletedEvent.Remove(this);
    GamePlayUI::OnLevelFailEvent.Remove(this);
}

void SDKManager::Update() {
    // The flag is a latch: once the pod's design analytics have been seen it stays set, and the
    // later frames cost one test.
    if (hasGAInitialized) return;
    const RookGamePod::RookGamePod* pod = Pod();
    if (pod && pod->_designAnalytics) hasGAInitialized = true;
}

// A pod assigned to the field wins over the global instance. The result can be null, so callers
// test it before use.
RookGamePod::RookGamePod* SDKManager::Pod() const {
    return rookGamePod ? rookGamePod : RookGamePod::RookGamePod::instance();
}

std::string SDKManager::FormatLevelNumber(int levelNumber) {
    char digits[16];
    // Widened before taking the magnitude, since the lowest int has no positive counterpart in
    // int. 7 gives "0007", -5 gives "-0005" and 12345 stays whole; the longest result is eleven
    // characters, which fits the buffer.
    const long long magnitude = std::llabs(static_cast<long long>(levelNumber));
    std::snprintf(digits, sizeof digits, "%s%04lld", levelNumber < 0 ? "-" : "", magnitude);
    return digits;
}

// Completing level 12, for example, sends status Complete with "Level" and "0012". The padding
// makes level names up to 9999 sort in numeric order as text.
void SDKManager::SendProgression(RookGamePod::ProgressionEventStatus status, int levelIndex) {
    RookGamePod::RookGamePod* pod = Pod();
    if (!pod) return;
    RookGamePod::ProgressionEvent record;
    record.status = status;
    record.progression01 = "Level";
    record.progression02 = FormatLevelNumber(levelIndex);
    pod->SendProgression(record);
}

void SDKManager::SendDesign(const char* name, const char* paramName) {
    RookGamePod::RookGamePod* pod = Pod();
    if (!pod) return;
    RookGamePod::DesignEvent record;
    record.name = name;
    record.paramName = paramName;
    // Each record stands for one occurrence, so adding up the values counts the events.
    record.eventValue = 1;
    pod->SendDesign(record);
}

void SDKManager::OnLevelStartedEvent(int levelIndex) {
    SendProgression(RookGamePod::ProgressionEventStatus::Start, levelIndex);
}
void SDKManager::OnLevelCompletedEvent(int levelIndex) {
    SendProgression(RookGamePod::ProgressionEventStatus::Complete, levelIndex);
}
void SDKManager::OnLevelFailEvent(int levelIndex) {
    SendProgression(RookGamePod::ProgressionEventStatus::Fail, levelIndex);
}

void SDKManager::LobbyShownGA() { SendDesign("custom_design_event", "display:lobby"); }
void SDKManager::LevelShownGA() { SendDesign("custom_design_event", "display:level"); }
void SDKManager::GameEndInterestitialShownGA() { SendDesign("custom_ads_event", "ads:game_end:displayed"); }
void SDKManager::GameEndInterestitialNotShownGA() { SendDesign("custom_ads_event", "ads:game_end:not_displayed"); }
void SDKManager::OneMoreChanceShownGA() { SendDesign("custom_ads_event", "ads:omc:displayed"); }
void SDKManager::OneMoreChanceNotShownGA() { SendDesign("custom_ads_event", "ads:omc:not_displayed"); }

void SDKManager::SoundGA(int on_off) {
    // A switch made before the analytics are up is dropped here, not queued for later.
    if (!hasGAInitialized) return;
    if (on_off == 1) SendDesign("custom_option_event", "options:sound:off");
    else if (on_off == 0) SendDesign("custom_option_event", "options:sound:on");
}

void SDKManager::SetCurrentSplitDimension(const std::string& splitName) {
    dimensionToReport = splitName;
    if (hasGAInitialized) hasDimensionReported = true;
}

engine::Routine SDKManager::TryReportingDimension(std::string /*splitName*/) {
    co_await engine::WaitForSeconds{1};
    if (hasGAInitialized) hasDimensionReported = true;
}

// The entire text has to be a number: " -12 " gives -12, while "12s", "1.5" and a lone sign give
// 0. Callers cannot tell a real 0 from text that was refused.
int SDKManager::ParseWholeNumber(std::string_view text) {
    const auto isSpace = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return 0;
    long long value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return 0;
        value = value * 10 + (ch - '0');
        // Checked after every digit so that a long run of digits cannot overflow the accumulator.
        // The bound is one above the largest int because -2147483648 is still valid; its positive
        // twin is refused after the sign is applied.
        if (value > 2147483648LL) return 0;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return 0;
    return static_cast<int>(value);
}

// The checks run from the player to the variant, and each early return leaves the idle timer and
// the watcher as they were.
void SDKManager::SetABTestVariant_AppIdle() {
    engine::Log::Dev("TestH :: SetABTestVariant AppIdle 0");
    const ProfileManager* profile = ProfileManager::Instance();
    if (profile->IsAppAdFree()) return;
    const std::string running = engine::Application::version();
    // The running version is also the fallback, so a player with no stored first version counts as
    // new and can enter the test.
    if (engine::Prefs::GetString("first_installed_version", running) != running) {
        engine::Log::Dev("TestH :: Existing user. Do not assign TestH.");
        return;
    }
    ABManager* ab = ABManager::Instance;
    const ABVariant* variant = ab ? ab->GetCurrentABVariant("TestH") : nullptr;
    if (!variant) return;
    engine::Log::Dev("TestH :: ABGroup = " + variant->variantName + " : " + variant->variantValue);
    if (variant->variantName == "TestH_None" || variant->variantName == "TestH_Control") return;
    AppLovinAdManager* ads = AppLovinAdManager::Instance();
    // The limit is stored before the watcher is activated, so the watcher already finds the new
    // value when it wakes. A variant value of "30" gives 30, and one that is not a whole number
    // gives 0.
    ads->UserIdleTimer = ParseWholeNumber(variant->variantValue);
    engine::Log::Dev("TestH Idle Timer = " + std::to_string(ads->UserIdleTimer));
    if (ads->adsOnIdleTimeHandler) ads->adsOnIdleTimeHandler->SetActive(true);
}

RookGamePod::BusinessEvent SDKManager::MakeBusinessEvent(const purchasing::Product& product) {
    RookGamePod::BusinessEvent record;
    record.itemId = product.definition.id;
    record.currency = product.metadata.isoCurrencyCode;
    // A price that does not parse leaves the revenue at the record's default; the event is still
    // built.
    if (auto price = RookGamePod::Decimal::Parse(product.metadata.localizedPrice)) record.revenue = *price;
    switch (product.definition.type) {
        case purchasing::ProductType::Consumable:
            record.itemType = RookGamePod::BusinessEvent::ProductType::Consumable;
            record.cartType = "Coinss";
            break;
        case purchasing::ProductType::NonConsumable:
            record.itemType = RookGamePod::BusinessEvent::ProductType::NonConsumable;
            record.cartType = "RemoveAds";
            break;
        case purchasing::ProductType::Subscription:
            record.itemType = RookGamePod::BusinessEvent::ProductType::Subscription;
            record.cartType = "VIP";
            break;
    }
    // The receipt is JSON nested in JSON: the outer text holds Payload as a string, and parsing
    // that string yields the signed purchase text and its signature. Both are passed on as the
    // strings they were read as.
    const Receipt receipt = Receipt::FromJson(product.receipt);
    const PayloadAndroid payload = PayloadAndroid::FromJson(receipt.Payload);
    record.receipt = payload.json;
    record.signature = payload.signature;
    return record;
}

namespace {

// A stored list that is missing, unparsable or not made of strings counts as empty, so damaged
// preferences do not block reporting; the cost is that an old order may be reported again.
std::vector<std::string> ReportedOrders() {
    const std::optional<engine::Json::Value> list = engine::Json::Parse(engine::Prefs::GetString(SDKManager::kReportedSalesKey, "[]"));
    return list ? engine::Json::As<std::vector<std::string>>(&*list).value_or(std::vector<std::string>{})
                : std::vector<std::string>{};
}

}  // namespace

void SDKManager::ReportIAPToGameAnalyticsWithValidation(const purchasing::Product& product) {
    // Validation comes first because it supplies the order identifier that the duplicate check
    // needs.
    const std::optional<std::string> order = ValidatedOrder(product);
    if (!order) return;
    std::vector<std::string> reported = ReportedOrders();
    if (std::find(reported.begin(), reported.end(), *order) != reported.end()) {
        engine::Log::Dev("IAP : the sale of this order was reported already");
        return;
    }
    RookGamePod::RookGamePod* pod = Pod();
    // Leaving before the order is remembered means that a later call, with a pod present, can
    // still report this sale.
    if (!pod) return;
    pod->SendIap(MakeBusinessEvent(product));
    reported.push_back(*order);
    // New orders go to the back, so trimming the front drops the oldest: with 65 entries the first
    // is erased and 64 remain. An order pushed out this way is no longer recognised as a
    // duplicate.
    if (reported.size() > kReportedSalesKept)
        reported.erase(reported.begin(), reported.end() - static_cast<std::ptrdiff_t>(kReportedSalesKept));
    engine::Prefs::SetString(kReportedSalesKey, engine::Json::ToJson(engine::Json::Value(reported)));
    // Saved at once so that the order is still known if the application ends soon after the sale.
    engine::Prefs::Save();
}

bool SDKManager::ValidateIAP(const purchasing::Product& product) { return ValidatedOrder(product).has_value(); }

// Gives the transaction identifier of a receipt that passes, and nothing for every refusal handled
// here, whether the receipt is absent, the settings are unreadable, the product differs or the
// validator throws. ValidateIAP and the sale report both rely on this one check, so they cannot
// disagree about a receipt.
std::optional<std::string> SDKManager::ValidatedOrder(const purchasing::Product& product) {
    // Nothing to check, whatever the settings say.
    if (!product.hasReceipt()) {
        engine::Log::Info("Invalid receipt");
        return std::nullopt;
    }
    std::string error;
    const std::optional<PurchaseSettings> settings = PurchaseSettings::Load(&error);
    if (!settings) {
        engine::Log::Error("purchase settings " + error + "; receipts cannot be checked");
        engine::Log::Info("Invalid receipt");
        return std::nullopt;
    }
    const purchasing::ReceiptValidator validator(settings->googlePlayPublicKey, engine::Application::identifier());
    try {
        const std::vector<purchasing::PurchaseReceipt> receipts = validator.Validate(product.receipt);
        // A valid receipt of another product is no sale of this one.
        const std::string& bought =
            product.definition.storeSpecificId.empty() ? product.definition.id : product.definition.storeSpecificId;
        // The store's own identifier is compared when the product has one, since it may differ
        // from the game's id. The first receipt is the one compared, and its transaction
        // identifier is the one returned.
        if (receipts.empty() || receipts[0].productID != bought) {
            engine::Log::Info("Invalid receipt");
            return std::nullopt;
        }
        engine::Log::Info("Receipt is valid. Contents:");
        for (const purchasing::PurchaseReceipt& receipt : receipts) {
            engine::Log::Info(receipt.productID);
            engine::Log::Info(purchasing::FormatPurchaseDate(receipt.purchaseDate));
            engine::Log::Info(receipt.transactionID);
        }
        return receipts[0].transactionID;
    } catch (const purchasing::IAPSecurityException&) {
        // The validator signals a refusal by throwing; catching it here lets callers deal with an
        // empty result only.
        engine::Log::Info("Invalid receipt");
        return std::nullopt;
    }
}
