/*
 * Keeps interstitials in supply and relays the SDK's callbacks to listeners that may each be null.
 * A show either displays a ready ad or sets _showOnLoad and requests one, and the loaded callback
 * then completes it. Closing and failing both end in a new request, so the cycle runs by itself
 * after the first load until Dispose removes the subscriptions. _interstitialDisplayed tells the
 * failure path whether a display still has to be closed.
 */
#include "pod/custom/AdInterstitialApplovin.h"

#include "platform/admediation/AdMediation.h"
#include "pod/custom/ApplovinAdInfo.h"

namespace RookGamePod {

using admediation::AdMediation;

AdInterstitialApplovin::AdInterstitialApplovin(std::string interstitialAdUnitId,
                                               std::shared_ptr<IAdListener> interstitialListener,
                                               std::shared_ptr<IAdRevenueListener> interstitialRevenueListener,
                                               std::shared_ptr<IAdDisplayListener> interstitialDisplayListener)
    : _interstitialAdUnitId(std::move(interstitialAdUnitId)),
      _interstitialListener(std::move(interstitialListener)),
      _interstitialRevenueListener(std::move(interstitialRevenueListener)),
      _interstitialDisplayListener(std::move(interstitialDisplayListener)) {
    using admediation::ErrorInfo;
    using SdkAd = admediation::AdInfo;
    admediation::FormatCallbacks& sdk = AdMediation::Interstitial();
    subscriptions_.Add(sdk.OnAdLoadedEvent, [this](const std::string&, const SdkAd& info) {
        // The load is reported before any deferred show, so listeners hear of it first.
        if (_interstitialListener) _interstitialListener->AdLoaded(ApplovinAdInfo::ToAdInfo(_interstitialAdUnitId, info));
        // The placement of the request that found nothing is not kept.
        if (_showOnLoad) ShowInterstitial("ad_loaded");
        // A deferred show gets one attempt per loaded ad: the flag is cleared whatever
        // ShowInterstitial did.
        _showOnLoad = false;
    });
    subscriptions_.Add(sdk.OnAdLoadFailedEvent,
                       [this](const std::string&, const ErrorInfo& error) { OnFailed(error.code); });
    subscriptions_.Add(sdk.OnAdDisplayFailedEvent,
                       [this](const std::string&, const ErrorInfo& error, const SdkAd&) { OnFailed(error.code); });
    subscriptions_.Add(sdk.OnAdDisplayedEvent, [this](const std::string&, const SdkAd& info) {
        _interstitialDisplayed = true;
        const AdInfo adInfo = ApplovinAdInfo::ToAdInfo(_interstitialAdUnitId, info);
        if (_interstitialListener) _interstitialListener->AdShow(adInfo);
        if (_interstitialDisplayListener) _interstitialDisplayListener->AdDisplayed(adInfo);
    });
    subscriptions_.Add(sdk.OnAdHiddenEvent, [this](const std::string&, const SdkAd& info) {
        _interstitialDisplayed = false;
        if (_interstitialDisplayListener)
            _interstitialDisplayListener->AdHidden(ApplovinAdInfo::ToAdInfo(_interstitialAdUnitId, info));
        // A shown ad is used up, so its replacement is requested as soon as it closes.
        LoadInterstitial();
    });
    subscriptions_.Add(sdk.OnAdClickedEvent, [this](const std::string&, const SdkAd& info) {
        if (_interstitialListener) _interstitialListener->AdClicked(ApplovinAdInfo::ToAdInfo(_interstitialAdUnitId, info));
    });
    subscriptions_.Add(sdk.OnAdRevenuePaidEvent, [this](const std::string&, const SdkAd& info) {
        // Negative revenue is withheld from the listener, while zero passes.
        if (info.revenue < 0) return;
        if (_interstitialRevenueListener)
            _interstitialRevenueListener->AdRevenuePaid(ApplovinAdInfo::ToAdInfo(_interstitialAdUnitId, info),
                                                        info.revenue);
    });
}

AdInfo AdInterstitialApplovin::GetAdInfo() const { return ApplovinAdInfo::GetAdInfo(_interstitialAdUnitId); }

// Asks the SDK on each call, so no readiness flag here can go stale.
bool AdInterstitialApplovin::isInterstitialAvailable() const {
    return AdMediation::IsInterstitialReady(_interstitialAdUnitId);
}

void AdInterstitialApplovin::LoadInterstitial() {
    AdMediation::LoadInterstitial(_interstitialAdUnitId);
    // Marks the request and not its outcome, which comes later through the loaded or load-failed
    // handler.
    if (_interstitialListener) _interstitialListener->AdRequested(GetAdInfo());
}

void AdInterstitialApplovin::ShowInterstitial(const std::string& adPlacement) {
    if (!AdMediation::IsInterstitialReady(_interstitialAdUnitId)) {
        // Set before the request, so that the loaded handler finds it however soon the answer
        // comes. It is a flag and not a count: three calls before an ad arrives still leave one
        // deferred show.
        _showOnLoad = true;
        LoadInterstitial();
        return;
    }
    AdMediation::ShowInterstitial(_interstitialAdUnitId, adPlacement, "");
    if (_interstitialListener) _interstitialListener->AdShow(GetAdInfo());
}

// Serves failed loads and failed displays alike. _showOnLoad is left alone, so a show that waits
// for an ad survives a failed load and happens when a later request succeeds.
void AdInterstitialApplovin::OnFailed(int errorCode) {
    // Whoever froze the game on display gets it back before the failure is told.
    if (_interstitialDisplayed && _interstitialDisplayListener) _interstitialDisplayListener->AdHidden(GetAdInfo());
    // Cleared so that a further failure does not send AdHidden a second time for the same display.
    _interstitialDisplayed = false;
    if (_interstitialListener) _interstitialListener->AdFailedShow(GetAdInfo(), ApplovinAdInfo::ToReason(errorCode));
    // Again at once: callbacks come on a later frame, so this cannot recurse, and the SDK answers after its
    // own latency.
    LoadInterstitial();
}

// The handlers capture this, so they have to be removed before the owner destroys the object.
void AdInterstitialApplovin::Dispose() { subscriptions_.RemoveAll(); }

}  // namespace RookGamePod
