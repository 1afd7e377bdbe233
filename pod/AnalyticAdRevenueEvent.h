#pragma once

#include "pod/AnalyticAdEvent.h"

namespace RookGamePod {

class AnalyticAdRevenueEvent : public AnalyticAdEvent {
public:
    double revenue = 0;  // US dollars for one paid impression
};

}  // namespace RookGamePod
