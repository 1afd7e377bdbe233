/*
 * Checks the aspect once, in Awake; below the limit the main camera keeps its size.
 */
#include "feedback/CameraOrthoSizeAdjust.h"

#include "engine/Screen.h"
#include "feedback/ScreenAspect.h"

void CameraOrthoSizeAdjust::Awake() {
    screenAspect = ScreenAspect();
    if (screenAspect >= kTallAspect) engine::Camera::main().orthographicSize = kTallOrthoSize;
}
