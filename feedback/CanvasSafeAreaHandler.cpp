#include "feedback/CanvasSafeAreaHandler.h"

#include "engine/RectTransform.h"
#include "engine/Screen.h"

void CanvasSafeAreaHandler::Awake() {
    const engine::Rect safe = engine::Screen::safeArea();
    // The safe area is measured from the bottom: a height of 2400 with y 0 and safe height 2300
    // leaves 100 on top.
    const float topInset = static_cast<float>(engine::Screen::height()) - (safe.y + safe.height);
    if (topInset <= 0) return;
    engine::RectTransform& rt = engine::RectTransform::Of(gameObject());
    rt.SetOffsetMin(offsetMin);
    rt.SetOffsetMax(offsetMax);
}
