/*
 * Switches the canvas scaler between matching height and the scene's own match, at Awake and after
 * each screen change seen in Update.
 */
#include "feedback/CanvasScaleHandler.h"

#include "engine/CanvasScaler.h"
#include "engine/Screen.h"
#include "feedback/ScreenAspect.h"

void CanvasScaleHandler::Awake() {
    // Saved before Apply overwrites it; without a scaler, Apply changes nothing either.
    if (auto* scaler = GetComponent<engine::CanvasScaler>()) sceneMatch_ = scaler->matchWidthOrHeight;
    Apply();
}

void CanvasScaleHandler::Update() {
    if (engine::Screen::changes() != screenSeen_) Apply();
}

void CanvasScaleHandler::Apply() {
    screenSeen_ = engine::Screen::changes();
    if (auto* scaler = GetComponent<engine::CanvasScaler>())
        scaler->matchWidthOrHeight = ScreenAspect() < kWideAspect ? 1 : sceneMatch_;
}
