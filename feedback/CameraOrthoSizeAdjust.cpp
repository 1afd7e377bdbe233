/*
 * Chooses the main camera's orthographic size from the screen's aspect, at Awake and again when
 * the screen's change count differs from the one last seen.
 */
#include "feedback/CameraOrthoSizeAdjust.h"

#include "engine/Screen.h"
#include "feedback/ScreenAspect.h"

void CameraOrthoSizeAdjust::Awake() {
    // Must be read before Apply, which may overwrite it.
    sceneOrthoSize_ = engine::Camera::main().orthographicSize;
    Apply();
}

void CameraOrthoSizeAdjust::Update() {
    if (engine::Screen::changes() != screenSeen_) Apply();
}

void CameraOrthoSizeAdjust::Apply() {
    screenSeen_ = engine::Screen::changes();
    screenAspect = ScreenAspect();
    engine::Camera::main().orthographicSize = screenAspect >= kTallAspect ? kTallOrthoSize : sceneOrthoSize_;
}
