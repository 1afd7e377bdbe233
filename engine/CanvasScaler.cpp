#include "engine/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/Screen.h"

namespace engine {

float CanvasScaler::ComputeScaleFactor() const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 1e-4f ? scaleFactor : 1e-4f;
    return ComputeScaleFactor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())},
                              referenceResolution, screenMatchMode, matchWidthOrHeight);
}

float CanvasScaler::ComputeScaleFactor(Vec2 screen, Vec2 reference, ScreenMatchMode mode, float match) {
    // A reference of nothing would give an infinite scale; treat it as one pixel.
    const float rw = std::max(reference.x, 1.0f), rh = std::max(reference.y, 1.0f);
    const float sw = std::max(screen.x, 1.0f), sh = std::max(screen.y, 1.0f);
    switch (mode) {
    case ScreenMatchMode::Expand:
        return std::min(sw / rw, sh / rh);
    case ScreenMatchMode::Shrink:
        return std::max(sw / rw, sh / rh);
    case ScreenMatchMode::MatchWidthOrHeight:
    default: {
        // Blending in log space keeps the result symmetric: a screen twice as wide and half as high as the
        // reference gives 1 at a match of 0.5, where a plain average would give 1.25.
        const float logWidth = std::log2(sw / rw);
        const float logHeight = std::log2(sh / rh);
        return std::exp2(Mathf::Lerp(logWidth, logHeight, Mathf::Clamp01(match)));
    }
    }
}

}  // namespace engine
