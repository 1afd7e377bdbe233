#pragma once

#include "pod/IAnalytics.h"
#include "pod/IDisposable.h"

namespace RookGamePod::Custom {

// GameAnalytics: ad moments and ad revenue, purchases, progression and design records. Made once per set-up;
// making it asks the SDK to initialise.
class AnalyticsGA : public IAnalytics, public virtual IDisposable {
  public:
    bool _endSessionOnDispose = false;

    explicit AnalyticsGA(bool endSessionOnDispose);

    // A purchase whose revenue x 100 does not fit 32 bits throws std::overflow_error.
    void SendEvent(const AnalyticsEvent* event) override;
    void SetConsent(bool consent) override;
    // Ends the SDK's session when asked to at construction; otherwise nothing, so repeating it is harmless.
    void Dispose() override;
};

}  // namespace RookGamePod::Custom
