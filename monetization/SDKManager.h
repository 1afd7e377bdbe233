#pragma once

#include <string>
#include <string_view>

#include "common/Singleton.h"
#include "engine/Routine.h"
#include "platform/purchasing/Product.h"
#include "pod/BusinessEvent.h"
#include "pod/RookGamePod.h"

// The game's one reporter to analytics: level progression, screens shown, ad and rescue offers, the sound
// switch, sales whose receipt holds. Records go to the service pod, which drops them until its analytics
// are set up.
class SDKManager : public Singleton<SDKManager> {
public:
    // The purchasing package's unified receipt text of a product.
    struct Receipt {
        std::string Store;
        std::string TransactionID;
        std::string Payload;
        // Missing or mistyped fields stay empty; text that is not a JSON object gives an empty record.
        static Receipt FromJson(std::string_view json);
    };
    // The Payload of a Google Play receipt, itself JSON.
    struct PayloadAndroid {
        std::string json;
        std::string signature;
        static PayloadAndroid FromJson(std::string_view text);
    };

    RookGamePod::RookGamePod* rookGamePod = nullptr;
    bool hasGAInitialized = false;  // set once the pod's analytics are routed (see Update)
    bool hasDimensionReported = false;
    std::string dimensionToReport;

    void OnEnable() override;
    void OnDisable() override;
    // Marks GameAnalytics as running once the pod's analytics step has built its routes.
    void Update() override;

    void OnLevelStartedEvent(int levelIndex);
    void OnLevelCompletedEvent(int levelIndex);
    void OnLevelFailEvent(int levelIndex);

    void LobbyShownGA();
    void LevelShownGA();
    void GameEndInterestitialShownGA();
    void GameEndInterestitialNotShownGA();
    void OneMoreChanceShownGA();
    void OneMoreChanceNotShownGA();
    // 1: sound is now off, 0: on; anything else sends nothing.
    void SoundGA(int on_off);

    // The idle-ad test "TestH" for players whose first installed version is this one: the variant's value
    // becomes the idle limit and the idle watcher is switched on, unless the player is ad-free or drew
    // "TestH_None" or "TestH_Control". Run once after the pod's start-up.
    void SetABTestVariant_AppIdle();
    // A whole number as the variant value gives it (spaces around it allowed); 0 for anything else.
    static int ParseWholeNumber(std::string_view text);
    // A business event for the sale, only when the product's receipt passes ValidateIAP, and once per order:
    // the orders already reported are remembered (kReportedSalesKey), so a restore reports nothing again.
    void ReportIAPToGameAnalyticsWithValidation(const purchasing::Product& product);
    // The receipt checked on the device against the licence key of the game's own purchase settings
    // (PurchaseSettings) and the running application's identifier, and for the product that was bought. A
    // receipt the check refuses, or settings that cannot be read, answer false.
    bool ValidateIAP(const purchasing::Product& product);
    static constexpr const char* kReportedSalesKey = "ReportedSaleTransactions";
    // The most orders remembered; the oldest are forgotten first.
    static constexpr std::size_t kReportedSalesKept = 64;
    // The sale as a business event: price and currency from the store, receipt and signature from a Google
    // Play receipt (empty for another kind of receipt).
    static RookGamePod::BusinessEvent MakeBusinessEvent(const purchasing::Product& product);

private:
    // The order the valid receipt is for, or nothing (see ValidateIAP).
    std::optional<std::string> ValidatedOrder(const purchasing::Product& product);

public:

    void SetCurrentSplitDimension(const std::string& splitName);
    engine::Routine TryReportingDimension(std::string splitName);

    // Nothing to do on this platform.
    void RequestAuthorization() {}
    int GetiOSVersion() const { return 0; }
    void SetCustomDimensionO1(const std::string& /*value*/) {}
    void SetCustomDimensionO2(const std::string& /*value*/) {}
    void SetCustomDimensionO3(const std::string& /*value*/) {}
    void OnLevelSDKDetails() {}
    void AppsFlyerIap(const purchasing::Product& /*product*/) {}
    void OnGDPRVerifiedEvent(bool /*status*/) {}

    // "0000": at least four digits, zero-padded; longer numbers in full.
    static std::string FormatLevelNumber(int levelNumber);

private:
    RookGamePod::RookGamePod* Pod() const;
    void SendProgression(RookGamePod::ProgressionEventStatus status, int levelIndex);
    void SendDesign(const char* name, const char* paramName);
};
