#pragma once

#include "engine/Math.h"

namespace engine {

// The display as the backend (or a test) describes it, in pixels; y grows upward from the bottom edge.
class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
    static float dpi();
    static void SetDpi(float dpi);

    // The part of the screen clear of notches and rounded corners. The whole screen unless set.
    static Rect safeArea();
    static void SetSafeArea(Rect area);
    // Back to following the whole screen.
    static void ClearSafeArea();

    // 1080 x 1920, the whole screen safe.
    static void Reset();
};

// The orthographic view onto the world: centred on the origin, orthographicSize is half the visible height
// in world units; the width follows the screen's aspect.
class Camera {
public:
    float orthographicSize = 5;

    float aspect() const;
    // World units per screen pixel.
    float unitsPerPixel() const;
    Vec2 WorldToScreenPoint(Vec2 world) const;
    Vec2 ScreenToWorldPoint(Vec2 screen) const;
    // The visible world rectangle.
    Rect worldRect() const;

    // The scene's camera.
    static Camera& main();
};

}  // namespace engine
