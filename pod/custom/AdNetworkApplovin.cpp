/*
 * Starts the ad SDK and owns the banner, interstitial and rewarded adapters built on it. Init
 * launches a routine that waits for a connection and then gives the SDK its key; creating the
 * adapters is separate and does not wait for that routine. Callers receive borrowed pointers,
 * while the network keeps ownership until an adapter is replaced or removed. The SDK's own state
 * is not tied to one network, so a network built later can find it already initialised.
 */
#include "pod/custom/AdNetworkApplovin.h"

#include <functional>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/Log.h"
#include "platform/admediation/AdMediation.h"
#include "pod/custom/AdBannerApplovin.h"
#include "pod/custom/AdInterstitialApplovin.h"

namespace RookGamePod {

using admediation::AdMediation;

namespace {

// Any reachability value other than these two counts as offline.
bool HasInternet() {
    const engine::NetworkReachability reach = engine::Application::internetReachability();
    return reach == engine::NetworkReachability::ReachableViaCarrier ||
           reach == engine::NetworkReachability::ReachableViaLocalArea;
}

// Holds only the key, so that a network disposed meanwhile leaves nothing dangling.
engine::Routine InitRoutine(std::string sdkKey) {
    // A network built after the SDK has initialised ends here, without setting the key again.
    if (AdMediation::IsInitialized()) co_return;
    const engine::WaitForSeconds oneSecond{1};
    for (;;) {
        // Tested before the first wait: a device already online starts without delay, while a
        // connection first seen on the third test costs two one-second waits.
        if (HasInternet()) {
            AdMediation::SetSdkKey(sdkKey);
            AdMediation::InitializeSdk();
            AdMediation::SetIsAgeRestrictedUser(false);
            co_return;
        }
        co_await oneSecond;
    }
}

// One handler for the whole run, shared by every network started in debug mode.
const std::function<void(const admediation::SdkConfiguration&)>& OpenDebuggerOnInit() {
    static const std::function<void(const admediation::SdkConfiguration&)> handler =
        [](const admediation::SdkConfiguration&) { AdNetworkApplovin::ShowMediationDebugger(); };
    return handler;
}

}  // namespace

AdNetworkApplovin::AdNetworkApplovin(std::string sdkKey, std::string bannerId, std::string interstitialId,
                                     std::string rewardedId)
    : _sdkKey(std::move(sdkKey)),
      _bannerId(std::move(bannerId)),
      _interstitialId(std::move(interstitialId)),
      _rewardedId(std::move(rewardedId)) {}

// Defined here, where the banner and interstitial classes are complete; the header only declares
// them, and unique_ptr needs the full type to delete.
AdNetworkApplovin::~AdNetworkApplovin() = default;

engine::Coroutine AdNetworkApplovin::Init(engine::Component& runner, bool isDebug) {
    // Added before the routine starts, so that a quick initialisation is not missed.
    if (isDebug) AdMediation::OnSdkInitializedEvent().Add(OpenDebuggerOnInit());
    return runner.StartCoroutine(InitRoutine(_sdkKey));
}

void AdNetworkApplovin::SetUserConsent(bool hasConsent) { AdMediation::SetHasUserConsent(hasConsent); }

void AdNetworkApplovin::ShowMediationDebugger() { AdMediation::ShowMediationDebugger(); }

IAdBanner* AdNetworkApplovin::InitBanner(std::shared_ptr<IAdListener> bannerListener,
                                         std::shared_ptr<IAdRevenueListener> bannerRevenueListener) {
    // The old adapter goes before the new one subscribes, since two at once would each report the
    // same banner event. Coming ahead of the identifier check, this also means an empty identifier
    // leaves no banner at all.
    RemoveBanner();
    if (_bannerId.empty()) {
        engine::Log::Error("AdNetworkApplovin InitBanner invalid bannerId");
        return nullptr;
    }
    _banner = std::make_unique<AdBannerApplovin>(_bannerId, std::move(bannerListener), std::move(bannerRevenueListener));
    return _banner.get();
}

IAdInterstitial* AdNetworkApplovin::InitInterstitial(std::shared_ptr<IAdListener> interstitialListener,
                                                     std::shared_ptr<IAdRevenueListener> interstitialRevenueListener,
                                                     std::shared_ptr<IAdDisplayListener> interstitialDisplayListener) {
    RemoveInterstitial();
    if (_interstitialId.empty()) {
        engine::Log::Error("AdNetworkApplovin InitInterstitial invalid interstitialId");
        return nullptr;
    }
    _interstitial = std::make_unique<AdInterstitialApplovin>(_interstitialId, std::move(interstitialListener),
                                                             std::move(interstitialRevenueListener),
                                                             std::move(interstitialDisplayListener));
    return _interstitial.get();
}

IAdRewarded* AdNetworkApplovin::InitRewarded(std::shared_ptr<IAdListener> rewardedListener,
                                             std::shared_ptr<IAdRevenueListener> rewardedRevenueListener,
                                             std::shared_ptr<IAdDisplayListener> rewardedDisplayListener) {
    RemoveRewarded();
    if (_rewardedId.empty()) {
        engine::Log::Error("AdNetworkApplovin InitRewarded invalid rewardedId");
        return nullptr;
    }
    // The two hooks are passed as they stand now, so set them before this call.
    _rewarded = std::make_unique<AdRewardedApplovin>(_rewardedId, std::move(rewardedListener),
                                                     std::move(rewardedRevenueListener),
                                                     std::move(rewardedDisplayListener), rewardedDismissed,
                                                     rewardedDisplayFailed);
    return _rewarded.get();
}

void AdNetworkApplovin::RemoveBanner() {
    // Dispose ends the SDK subscriptions before the adapter is destroyed; with no adapter the
    // whole method does nothing.
    if (_banner) _banner->Dispose();
    _banner.reset();
}

void AdNetworkApplovin::RemoveInterstitial() {
    if (_interstitial) _interstitial->Dispose();
    _interstitial.reset();
}

void AdNetworkApplovin::RemoveRewarded() {
    if (_rewarded) _rewarded->Dispose();
    _rewarded.reset();
}

// Leaves the SDK initialised and a waiting start routine running, as that routine has its own copy
// of the key.
void AdNetworkApplovin::Dispose() {
    RemoveBanner();
    RemoveInterstitial();
    RemoveRewarded();
}

// Null while the format has no adapter; a pointer kept across a removal or replacement dangles.
IAdBanner* AdNetworkApplovin::banner() const { return _banner.get(); }
IAdInterstitial* AdNetworkApplovin::interstitial() const { return _interstitial.get(); }
IAdRewarded* AdNetworkApplovin::rewarded() const { return _rewarded.get(); }

}  // namespace RookGamePod
