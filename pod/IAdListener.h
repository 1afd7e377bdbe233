#pragma once

#include "pod/AdFailedReason.h"
#include "pod/AdInfo.h"

namespace RookGamePod {

// Lifecycle moments of one ad format.
class IAdListener {
public:
    virtual ~IAdListener() = default;
    virtual void AdRequested(const AdInfo& adInfo) = 0;
    virtual void AdLoaded(const AdInfo& adInfo) = 0;
    // A load or a display failed.
    virtual void AdFailedShow(const AdInfo& adInfo, AdFailedReason failedReason) = 0;
    virtual void AdShow(const AdInfo& adInfo) = 0;
    virtual void AdClicked(const AdInfo& adInfo) = 0;
    virtual void AdRewardReceived(const AdInfo& adInfo) = 0;
};

}  // namespace RookGamePod
