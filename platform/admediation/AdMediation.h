#pragma once

// Stand-in for the ad-mediation SDK the pod's ad adapters talk to: start-up with an SDK key, consent flags,
// a banner, interstitials and rewarded ads per ad unit, and the callbacks that tell how each load and show
// went. It fills its requests from a simulated exchange (SimulationSettings) and draws what a player sees
// with the engine's UI: a full-screen ad over the game, a banner strip, and the mediation debugger.
//
// As the real SDK does, it answers on a later frame, never inside the call that asked, on the unscaled clock
// (the game clock stops while a full-screen ad is on screen). Every call and callback goes into the journal
// "admediation" (<data dir>/journals/admediation.jsonl); the SDK key and the ad unit identifiers never do,
// units are named there by their format.
//
// The state belongs to the running engine: a new engine starts with a fresh SDK.

#include <string>
#include <vector>

#include "engine/Math.h"
#include "platform/admediation/AdRecords.h"
#include "platform/admediation/BannerAnchor.h"
#include "platform/admediation/Event.h"
#include "platform/admediation/SimulationSettings.h"

namespace sdk {
class Journal;
}

namespace admediation {

// The callbacks of one format. Banners raise loaded, load failed, clicked and revenue paid.
struct FormatCallbacks {
    Event<const std::string&, const AdInfo&> OnAdLoadedEvent;
    Event<const std::string&, const ErrorInfo&> OnAdLoadFailedEvent;
    Event<const std::string&, const AdInfo&> OnAdDisplayedEvent;
    Event<const std::string&, const ErrorInfo&, const AdInfo&> OnAdDisplayFailedEvent;
    Event<const std::string&, const AdInfo&> OnAdHiddenEvent;
    Event<const std::string&, const AdInfo&> OnAdClickedEvent;
    Event<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;
    Event<const std::string&, const Reward&, const AdInfo&> OnAdReceivedRewardEvent;  // rewarded only
};

// Where an ad unit stands, as the mediation debugger lists it.
enum class UnitStatus { Idle, Loading, Ready, Showing, Failed };
const char* UnitStatusName(UnitStatus status);

struct UnitReport {
    AdFormat format = AdFormat::Interstitial;
    std::string idDescription;  // what may be shown of the identifier
    UnitStatus status = UnitStatus::Idle;
    int lastErrorCode = 0;
    int loads = 0;
    int shows = 0;
};

class AdMediation {
public:
    // --- start-up ---
    static void SetSdkKey(const std::string& sdkKey);
    // Initialises after the simulated delay; OnSdkInitializedEvent follows.
    static void InitializeSdk();
    static bool IsInitialized();
    static SdkConfiguration GetSdkConfiguration();
    static void SetHasUserConsent(bool hasUserConsent);
    static bool HasUserConsent();
    static void SetIsAgeRestrictedUser(bool isAgeRestrictedUser);
    static Event<const SdkConfiguration&>& OnSdkInitializedEvent();
    // Opens the panel that lists the ad units, their formats and states.
    static void ShowMediationDebugger();
    static bool IsMediationDebuggerShown();

    // --- banner ---
    // Creating the banner view is its first load; later ads arrive every bannerRefresh seconds.
    static void CreateBanner(const std::string& adUnitId, BannerAnchor anchor);
    static void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key, const std::string& value);
    static void SetBannerBackgroundColor(const std::string& adUnitId, engine::Color color);
    static void ShowBanner(const std::string& adUnitId);
    static void HideBanner(const std::string& adUnitId);
    static bool IsBannerShown(const std::string& adUnitId);

    // --- full-screen formats ---
    static void LoadInterstitial(const std::string& adUnitId);
    static bool IsInterstitialReady(const std::string& adUnitId);
    static void ShowInterstitial(const std::string& adUnitId, const std::string& placement,
                                 const std::string& customData);
    static void LoadRewardedAd(const std::string& adUnitId);
    static bool IsRewardedAdReady(const std::string& adUnitId);
    static void ShowRewardedAd(const std::string& adUnitId, const std::string& placement,
                               const std::string& customData);

    static FormatCallbacks& Banner();
    static FormatCallbacks& Interstitial();
    static FormatCallbacks& Rewarded();

    // --- what is on screen ---
    static bool IsFullScreenAdShown();
    // The player's close button (also what the ad screen's button does). Before a rewarded ad has played to
    // its end this forfeits the reward.
    static void CloseFullScreenAd();
    // The player taps the ad itself.
    static void ClickFullScreenAd();

    // --- the simulation ---
    static SimulationSettings& settings();
    static void SetSettings(const SimulationSettings& settings);
    // Whether a full-screen ad waits for the player's close button (a window) or ends by itself after its
    // length (headless, so that scripted and bot play pass through ads). Process-wide; headless by default.
    static void SetPlayerCloses(bool playerCloses);
    static bool playerCloses();
    static std::vector<UnitReport> Units();
    static sdk::Journal& journal();
};

}  // namespace admediation
