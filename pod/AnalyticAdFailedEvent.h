/*
 * Adds to an ad record why the ad failed, Offline unless set.
 */
#pragma once

#include "pod/AdFailedReason.h"
#include "pod/AnalyticAdEvent.h"

namespace RookGamePod {

class AnalyticAdFailedEvent : public AnalyticAdEvent {
public:
    AdFailedReason adFailedReason = AdFailedReason::Offline;
};

}  // namespace RookGamePod
