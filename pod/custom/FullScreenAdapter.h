#pragma once

#include <functional>
#include <memory>
#include <string>

#include "pod/AdInfo.h"
#include "pod/IAdDisplayListener.h"
#include "pod/IAdListener.h"
#include "pod/IAdRevenueListener.h"
#include "pod/custom/AdSubscriptions.h"

namespace admediation {
struct AdInfo;
struct FormatCallbacks;
}

namespace RookGamePod {

// What the interstitial and rewarded adapters do alike over the ad SDK: the load request, a show that finds
// nothing ready and shows the next arrival instead, the failures that release the display and ask again at
// once, and the callbacks that pass the SDK's description on. The adapter keeps its state in its own fields
// and lends them here, so that what it exposes stays its own.
class FullScreenAdapter {
public:
    // The SDK's calls for one format.
    struct Sdk {
        admediation::FormatCallbacks& (*callbacks)();
        bool (*isReady)(const std::string& adUnitId);
        void (*load)(const std::string& adUnitId);
        void (*show)(const std::string& adUnitId, const std::string& placement, const std::string& customData);
    };

    FullScreenAdapter(Sdk sdk, const std::string& adUnitId, const std::shared_ptr<IAdListener>& listener,
                      const std::shared_ptr<IAdRevenueListener>& revenueListener,
                      const std::shared_ptr<IAdDisplayListener>& displayListener, bool& displayed, bool& showOnLoad);
    FullScreenAdapter(const FullScreenAdapter&) = delete;
    FullScreenAdapter& operator=(const FullScreenAdapter&) = delete;

    // Loaded, load failed, displayed, display failed, hidden, clicked and revenue paid. A hidden ad is told
    // to the display listener, then to `afterHidden`, and the next one is requested. A show that could not
    // display is told to `afterDisplayFailed` once the next one has been requested.
    void Subscribe(AdSubscriptions& subscriptions, std::function<void()> afterHidden = nullptr,
                   std::function<void()> afterDisplayFailed = nullptr);

    AdInfo GetAdInfo() const;
    AdInfo ToAdInfo(const admediation::AdInfo& info) const;
    bool IsReady() const;
    void Load();
    void Show(const std::string& placement);

private:
    void OnFailed(int errorCode);

    Sdk sdk_;
    const std::string& adUnitId_;
    const std::shared_ptr<IAdListener>& listener_;
    const std::shared_ptr<IAdRevenueListener>& revenueListener_;
    const std::shared_ptr<IAdDisplayListener>& displayListener_;
    bool& displayed_;
    bool& showOnLoad_;
};

}  // namespace RookGamePod
