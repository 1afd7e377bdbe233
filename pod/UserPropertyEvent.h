#pragma once

#include <string>

#include "pod/AnalyticsEvent.h"

namespace RookGamePod {

// Sets one user property.
class UserPropertyEvent : public AnalyticsEvent {
public:
    std::string name;
    std::string property;
};

}  // namespace RookGamePod
