#pragma once

#include <cstdint>

#include "engine/Math.h"

namespace engine {

// A rectangle of whole pixels, from the top-left corner of what holds it.
struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ScreenArea&) const = default;
};

// The display as the backend (or a test) describes it, in pixels; y grows upward from the bottom edge.
class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
    // Counts the changes of size and safe area, so that what lays itself out for the screen can tell that
    // it must again (a window resized).
    static std::uint64_t changes();
    // The largest part of a window of this size whose shape (height / width) lies from `leastAspect` to
    // `mostAspect`, centred: what a game made for those shapes uses, bars around it. 0 leaves a side free.
    static ScreenArea Fit(int width, int height, float leastAspect, float mostAspect);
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
