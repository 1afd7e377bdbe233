/*
 * Adds to an ad record which action took place, Request unless set.
 */
#pragma once

#include "pod/AnalyticAdAction.h"
#include "pod/AnalyticAdEvent.h"

namespace RookGamePod {

class AnalyticAdActionEvent : public AnalyticAdEvent {
public:
    AnalyticAdAction adAction = AnalyticAdAction::Request;
};

}  // namespace RookGamePod
