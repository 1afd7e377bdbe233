#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// Decides the scale factor of the canvas on its object from the screen size (engine::Screen), so that a
// layout made for one resolution fits others.
class CanvasScaler : public Component {
public:
    enum class ScaleMode {
        ConstantPixelSize,   // the fixed `scaleFactor`
        ScaleWithScreenSize, // from the reference resolution
    };
    enum class ScreenMatchMode {
        MatchWidthOrHeight,  // blend of the width and height ratios by matchWidthOrHeight
        Expand,              // the smaller ratio: the whole reference layout stays visible
        Shrink,              // the larger ratio: the layout fills the screen
    };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;
    Vec2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 follows the width, 1 the height; values between blend the two on a logarithmic scale, so that
    // 0.5 of a screen twice as wide and half as high as the reference gives 1.
    float matchWidthOrHeight = 0;
    float referencePixelsPerUnit = 100;

    // Screen pixels per canvas unit for the current screen.
    float ComputeScaleFactor() const;
    static float ComputeScaleFactor(Vec2 screen, Vec2 reference, ScreenMatchMode mode, float match);
};

}  // namespace engine
