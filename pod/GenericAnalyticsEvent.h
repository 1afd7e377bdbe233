#pragma once

#include <map>
#include <string>

#include "engine/Json.h"
#include "pod/AnalyticsEvent.h"

namespace RookGamePod {

// A free-form record; no service handles it.
class GenericAnalyticsEvent : public AnalyticsEvent {
public:
    std::map<std::string, engine::Json::Value> eventData;
};

}  // namespace RookGamePod
