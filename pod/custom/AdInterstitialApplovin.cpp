/*
 * Fits interstitials to the shared full-screen logic: construction hands FullScreenAdapter the
 * SDK's interstitial functions with the ad unit, listeners and flags, the public methods forward
 * to it, and SDK events arrive through subscriptions that last until Dispose.
 */
#include "pod/custom/AdInterstitialApplovin.h"

#include "platform/admediation/AdMediation.h"

namespace RookGamePod {

using admediation::AdMediation;

// The class declares the identifier, listeners and flags ahead of format_, so they are initialised
// before being passed to it; declaring format_ earlier would hand it members not yet constructed.
AdInterstitialApplovin::AdInterstitialApplovin(std::string interstitialAdUnitId,
                                               std::shared_ptr<IAdListener> interstitialListener,
                                               std::shared_ptr<IAdRevenueListener> interstitialRevenueListener,
                                               std::shared_ptr<IAdDisplayListener> interstitialDisplayListener)
    : _interstitialAdUnitId(std::move(interstitialAdUnitId)),
      _interstitialListener(std::move(interstitialListener)),
      _interstitialRevenueListener(std::move(interstitialRevenueListener)),
      _interstitialDisplayListener(std::move(interstitialDisplayListener)),
      format_({&AdMediation::Interstitial, &AdMediation::IsInterstitialReady, &AdMediation::LoadInterstitial,
               &AdMediation::ShowInterstitial},
              _interstitialAdUnitId, _interstitialListener, _interstitialRevenueListener,
              _interstitialDisplayListener, _interstitialDisplayed, _showOnLoad) {
    // Done in the body because subscriptions_ is declared after format_ and does not exist yet
    // while format_ is built.
    format_.Subscribe(subscriptions_);
}

AdInfo AdInterstitialApplovin::GetAdInfo() const { return format_.GetAdInfo(); }

bool AdInterstitialApplovin::isInterstitialAvailable() const { return format_.IsReady(); }

void AdInterstitialApplovin::LoadInterstitial() { format_.Load(); }

void AdInterstitialApplovin::ShowInterstitial(const std::string& adPlacement) { format_.Show(adPlacement); }

void AdInterstitialApplovin::Dispose() { subscriptions_.RemoveAll(); }

}  // namespace RookGamePod
