/*
 * Runs the load, show and reload cycle of one full-screen ad format. Load requests an ad, Show
 * displays it or marks it to be shown on arrival, and the SDK events registered in Subscribe move
 * the cycle on. Closing an ad or failing leads back to Load, so another ad is requested after
 * each. The displayed and show-on-load flags belong to the owner and are changed here through
 * references.
 */
#include "pod/custom/FullScreenAdapter.h"

#include <utility>

#include "platform/admediation/AdMediation.h"
#include "pod/AdTrace.h"
#include "pod/custom/ApplovinAdInfo.h"

namespace RookGamePod {

// The Sdk table is copied, but the other arguments are kept as references, so they must outlive
// this object and cannot be temporaries. A listener the owner replaces later is picked up at the
// next event.
FullScreenAdapter::FullScreenAdapter(Sdk sdk, const std::string& adUnitId,
                                     const std::shared_ptr<IAdListener>& listener,
                                     const std::shared_ptr<IAdRevenueListener>& revenueListener,
                                     const std::shared_ptr<IAdDisplayListener>& displayListener, bool& displayed,
                                     bool& showOnLoad)
    : sdk_(sdk),
      adUnitId_(adUnitId),
      listener_(listener),
      revenueListener_(revenueListener),
      displayListener_(displayListener),
      displayed_(displayed),
      showOnLoad_(showOnLoad) {}

void FullScreenAdapter::Subscribe(AdSubscriptions& subscriptions, std::function<void()> afterHidden,
                                  std::function<void()> afterDisplayFailed) {
    using admediation::ErrorInfo;
    using SdkAd = admediation::AdInfo;
    admediation::FormatCallbacks& sdk = sdk_.callbacks();
    subscriptions.Add(sdk.OnAdLoadedEvent, [this](const std::string&, const SdkAd& info) {
        // Told before the pending show, so the listener hears of the load before the display.
        if (listener_) listener_->AdLoaded(ToAdInfo(info));
        // The placement of the request that found nothing is not kept.
        if (showOnLoad_) Show("ad_loaded");
        showOnLoad_ = false;
    });
    subscriptions.Add(sdk.OnAdLoadFailedEvent, [this](const std::string&, const ErrorInfo& error) { OnFailed(error.code); });
    subscriptions.Add(sdk.OnAdDisplayFailedEvent, [this, afterDisplayFailed = std::move(afterDisplayFailed)](
                                                      const std::string&, const ErrorInfo& error, const SdkAd&) {
        // OnFailed has already released the display and requested the next ad when the hook runs.
        OnFailed(error.code);
        if (afterDisplayFailed) afterDisplayFailed();
    });
    subscriptions.Add(sdk.OnAdDisplayedEvent, [this](const std::string&, const SdkAd& info) {
        displayed_ = true;
        const AdInfo adInfo = ToAdInfo(info);
        if (listener_) listener_->AdShow(adInfo);
        if (displayListener_) displayListener_->AdDisplayed(adInfo);
    });
    subscriptions.Add(sdk.OnAdHiddenEvent, [this, afterHidden = std::move(afterHidden)](const std::string&,
                                                                                       const SdkAd& info) {
        // Cleared before anyone is told, so a failure that follows does not report the same ad as
        // hidden a second time.
        displayed_ = false;
        if (displayListener_) displayListener_->AdHidden(ToAdInfo(info));
        if (afterHidden) afterHidden();
        Load();
    });
    subscriptions.Add(sdk.OnAdClickedEvent, [this](const std::string&, const SdkAd& info) {
        if (listener_) listener_->AdClicked(ToAdInfo(info));
    });
    subscriptions.Add(sdk.OnAdRevenuePaidEvent, [this](const std::string&, const SdkAd& info) {
        // A negative amount is not revenue and is dropped; zero is still passed on.
        if (info.revenue < 0) return;
        if (revenueListener_) revenueListener_->AdRevenuePaid(ToAdInfo(info), info.revenue);
    });
}

AdInfo FullScreenAdapter::GetAdInfo() const { return ApplovinAdInfo::GetAdInfo(adUnitId_); }

AdInfo FullScreenAdapter::ToAdInfo(const admediation::AdInfo& info) const {
    return ApplovinAdInfo::ToAdInfo(adUnitId_, info);
}

bool FullScreenAdapter::IsReady() const { return sdk_.isReady(adUnitId_); }

void FullScreenAdapter::Load() {
    // The request reaches the SDK before the trace and the listener are told of it.
    sdk_.load(adUnitId_);
    const AdInfo info = GetAdInfo();
    TraceAd("ad_requested", info);
    if (listener_) listener_->AdRequested(info);
}

void FullScreenAdapter::Show(const std::string& placement) {
    if (!IsReady()) {
        // Remembers the wish to show, not the placement: Show("shop") with nothing ready leads to
        // a later show under "ad_loaded". A failed load leaves the flag set, so the wish lasts
        // through retries until an ad arrives.
        showOnLoad_ = true;
        Load();
        return;
    }
    sdk_.show(adUnitId_, placement, "");
    if (listener_) listener_->AdShow(GetAdInfo());
}

// Serves failed loads and failed displays alike; AdHidden is sent only if an ad was marked as
// displayed.
void FullScreenAdapter::OnFailed(int errorCode) {
    // Whoever froze the game on display gets it back before the failure is told.
    if (displayed_ && displayListener_) displayListener_->AdHidden(GetAdInfo());
    displayed_ = false;
    if (listener_) listener_->AdFailedShow(GetAdInfo(), ApplovinAdInfo::ToReason(errorCode));
    // Again at once: callbacks come on a later frame, so this cannot recurse, and the SDK answers after its
    // own latency.
    Load();
}

}  // namespace RookGamePod
