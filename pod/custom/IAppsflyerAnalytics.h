#pragma once

#include "pod/IAnalytics.h"
#include "pod/IDisposable.h"

namespace RookGamePod::Custom {

// An AppsFlyer service, or a decorator around one: the SDK work behind it starts on Start.
class IAppsflyerAnalytics : public IAnalytics, public virtual IDisposable {
  public:
    virtual void Start() = 0;
};

}  // namespace RookGamePod::Custom
