#pragma once

#include "pod/AdInfo.h"

namespace RookGamePod {

class IAdRevenueListener {
public:
    virtual ~IAdRevenueListener() = default;
    // One impression earned `revenue` US dollars (never negative).
    virtual void AdRevenuePaid(const AdInfo& adInfo, double revenue) = 0;
};

}  // namespace RookGamePod
