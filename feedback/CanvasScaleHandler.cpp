/*
 * Checks the aspect once, in Awake, and does nothing without a canvas scaler.
 */
#include "feedback/CanvasScaleHandler.h"

#include "engine/CanvasScaler.h"
#include "feedback/ScreenAspect.h"

void CanvasScaleHandler::Awake() {
    if (ScreenAspect() >= kWideAspect) return;
    if (auto* scaler = GetComponent<engine::CanvasScaler>()) scaler->matchWidthOrHeight = 1;
}
