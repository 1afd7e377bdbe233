#pragma once

#include <string>

#include "pod/AnalyticsEvent.h"

namespace RookGamePod {

// A named design event with one numeric value.
class DesignEvent : public AnalyticsEvent {
public:
    std::string name;       // Firebase's event name
    std::string paramName;  // colon-separated path: the GameAnalytics id, Firebase's parameter name
    float eventValue = 0;
};

}  // namespace RookGamePod
