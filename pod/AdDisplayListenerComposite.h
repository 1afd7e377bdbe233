#pragma once

#include "pod/IAdDisplayListener.h"
#include "pod/ListenersContainer.h"

namespace RookGamePod {

// Hands display start and end to each listener in order.
class AdDisplayListenerComposite : public ListenersContainer<IAdDisplayListener>, public IAdDisplayListener {
public:
    void AdDisplayed(const AdInfo& adInfo) override;
    void AdHidden(const AdInfo& adInfo) override;
};

}  // namespace RookGamePod
