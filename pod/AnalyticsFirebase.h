#pragma once

#include "pod/IAnalytics.h"
#include "pod/IDisposable.h"

namespace RookGamePod {

// Firebase Analytics: ad revenue as "purchase", level starts and ends, design records as named events with
// one value, user properties. Made by FirebasePlatform::InitAnalytics.
class AnalyticsFirebase : public IAnalytics, public virtual IDisposable {
  public:
    AnalyticsFirebase();

    // A progression status outside the known four throws std::out_of_range.
    void SendEvent(const AnalyticsEvent* event) override;
    void SetConsent(bool consent) override;
    void Dispose() override {}
};

}  // namespace RookGamePod
