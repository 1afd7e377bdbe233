#pragma once

#include "pod/IDisposable.h"

namespace RookGamePod {

class IAdBanner : public virtual IDisposable {
public:
    // Creates the banner if needed and requests an ad for it.
    virtual void LoadBanner() = 0;
    // Shows it, or requests one first when none has arrived.
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
};

}  // namespace RookGamePod
