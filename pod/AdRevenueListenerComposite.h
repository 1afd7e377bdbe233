#pragma once

#include "pod/IAdRevenueListener.h"
#include "pod/ListenersContainer.h"

namespace RookGamePod {

// Hands every paid impression to each listener in order.
class AdRevenueListenerComposite : public ListenersContainer<IAdRevenueListener>, public IAdRevenueListener {
public:
    void AdRevenuePaid(const AdInfo& adInfo, double revenue) override;
};

}  // namespace RookGamePod
