/*
 * Joins one banner ad unit to the SDK's shared banner events and passes what they report to two
 * optional listeners. A request creates the view once; the first ad to arrive sets the loaded
 * flag, and from then on showing goes straight to the SDK instead of back to loading. The
 * callbacks capture this object, so they must be unsubscribed before it is destroyed.
 */
#include "pod/custom/AdBannerApplovin.h"

#include "platform/admediation/AdMediation.h"
#include "pod/AdTrace.h"
#include "pod/custom/ApplovinAdInfo.h"

namespace RookGamePod {

using admediation::AdMediation;

AdBannerApplovin::AdBannerApplovin(std::string bannerAdUnitId, std::shared_ptr<IAdListener> bannerListener,
                                   std::shared_ptr<IAdRevenueListener> bannerRevenueListener)
    : _bannerAdUnitId(std::move(bannerAdUnitId)),
      _bannerListener(std::move(bannerListener)),
      _bannerRevenueListener(std::move(bannerRevenueListener)) {
    admediation::FormatCallbacks& sdk = AdMediation::Banner();
    subscriptions_.Add(sdk.OnAdLoadedEvent, [this](const std::string&, const admediation::AdInfo& info) {
        if (_bannerListener) _bannerListener->AdLoaded(ApplovinAdInfo::ToAdInfo(_bannerAdUnitId, info));
        // Set before ShowBanner, which would otherwise take its not-loaded path and report another
        // request instead of showing the ad.
        _bannerLoaded = true;
        ShowBanner();
    });
    subscriptions_.Add(sdk.OnAdLoadFailedEvent, [this](const std::string&, const admediation::ErrorInfo& error) {
        // The SDK refreshes the banner by itself; no request from here.
        if (_bannerListener) _bannerListener->AdFailedShow(GetAdInfo(), ApplovinAdInfo::ToReason(error.code));
    });
    subscriptions_.Add(sdk.OnAdClickedEvent, [this](const std::string&, const admediation::AdInfo& info) {
        if (_bannerListener) _bannerListener->AdClicked(ApplovinAdInfo::ToAdInfo(_bannerAdUnitId, info));
    });
    subscriptions_.Add(sdk.OnAdRevenuePaidEvent, [this](const std::string&, const admediation::AdInfo& info) {
        // A negative figure is dropped; zero still reaches the listener.
        if (info.revenue < 0) return;
        if (_bannerRevenueListener)
            _bannerRevenueListener->AdRevenuePaid(ApplovinAdInfo::ToAdInfo(_bannerAdUnitId, info), info.revenue);
    });
}

AdInfo AdBannerApplovin::GetAdInfo() const { return ApplovinAdInfo::GetAdInfo(_bannerAdUnitId); }

void AdBannerApplovin::LoadBanner() {
    if (!_bannerCreated) {
        // Creating the view is the only load request; later ads come through the loaded callback.
        AdMediation::CreateBanner(_bannerAdUnitId, admediation::BannerAnchor::BottomCenter);
        AdMediation::SetBannerExtraParameter(_bannerAdUnitId, "adaptive_banner", "true");
        AdMediation::SetBannerBackgroundColor(_bannerAdUnitId, engine::Color{0, 0, 0, 1});
        _bannerCreated = true;
    }
    // Runs on each call, so a second LoadBanner reports a request again although the view is not
    // created anew.
    const AdInfo info = GetAdInfo();
    TraceAd("ad_requested", info);
    if (_bannerListener) _bannerListener->AdRequested(info);
}

void AdBannerApplovin::ShowBanner() {
    // With no ad yet this only asks for one; the loaded callback comes back here when it arrives.
    if (!_bannerLoaded) {
        LoadBanner();
        return;
    }
    AdMediation::ShowBanner(_bannerAdUnitId);
    if (_bannerListener) _bannerListener->AdShow(GetAdInfo());
}

void AdBannerApplovin::HideBanner() { AdMediation::HideBanner(_bannerAdUnitId); }

void AdBannerApplovin::Dispose() {
    // Unsubscribing comes first, so no later banner event reaches this object.
    subscriptions_.RemoveAll();
    HideBanner();
}

}  // namespace RookGamePod
