/*
 * Swaps this object's rect offsets between the scene's and the inset ones as the screen gains or
 * loses a top inset.
 */
#include "feedback/CanvasSafeAreaHandler.h"

#include "engine/RectTransform.h"
#include "engine/Screen.h"

void CanvasSafeAreaHandler::Awake() {
    engine::RectTransform& rt = engine::RectTransform::Of(gameObject());
    // Kept before Apply can replace them, for the way back.
    sceneOffsetMin_ = rt.offsetMin();
    sceneOffsetMax_ = rt.offsetMax();
    Apply();
}

void CanvasSafeAreaHandler::Update() {
    if (engine::Screen::changes() != screenSeen_) Apply();
}

void CanvasSafeAreaHandler::Apply() {
    screenSeen_ = engine::Screen::changes();
    const engine::Rect safe = engine::Screen::safeArea();
    // What remains above the safe area: height 2400 with a safe area from 0 to 2300 leaves 100, an
    // inset.
    const bool inset = static_cast<float>(engine::Screen::height()) - (safe.y + safe.height) > 0;
    // Without an inset nothing changes; a screen that loses its inset gets the scene's offsets back.
    if (inset == applied_) return;
    applied_ = inset;
    engine::RectTransform& rt = engine::RectTransform::Of(gameObject());
    rt.SetOffsetMin(inset ? offsetMin : sceneOffsetMin_);
    rt.SetOffsetMax(inset ? offsetMax : sceneOffsetMax_);
}
