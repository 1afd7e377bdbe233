#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/Json.h"
#include "pod/AnalyticsEvent.h"
#include "pod/ProgressionEventStatus.h"

namespace RookGamePod {

// Start, completion or failure of a piece of progress. An empty optional stands for "not given".
class ProgressionEvent : public AnalyticsEvent {
public:
    ProgressionEventStatus status = ProgressionEventStatus::Undefined;
    std::string progression01;
    std::string progression02;
    std::optional<std::string> progression03;
    std::optional<std::map<std::string, engine::Json::Value>> customFields;
};

}  // namespace RookGamePod
