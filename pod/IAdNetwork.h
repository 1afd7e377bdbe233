#pragma once

#include "pod/IAdBanner.h"
#include "pod/IAdInterstitial.h"
#include "pod/IAdRewarded.h"

namespace RookGamePod {

// The ad network hands out its three formats; each is null when it was not set up. The network owns them.
class IAdNetwork {
public:
    virtual ~IAdNetwork() = default;
    virtual IAdBanner* banner() const = 0;
    virtual IAdInterstitial* interstitial() const = 0;
    virtual IAdRewarded* rewarded() const = 0;
};

}  // namespace RookGamePod
