#pragma once

#include "pod/AnalyticsEvent.h"

namespace RookGamePod {

// An analytics service. It reports the kinds of record it knows and silently ignores the rest (and null,
// unless it says otherwise). Services that hold SDK resources are also IDisposable.
class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    // The record belongs to the sender and must not be changed or kept.
    virtual void SendEvent(const AnalyticsEvent* event) = 0;
    // The player's consent to the use of their data, at set-up and each time it changes. A service whose SDK
    // has no such setting ignores it.
    virtual void SetConsent(bool /*consent*/) {}
};

}  // namespace RookGamePod
