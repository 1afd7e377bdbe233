/*
 * Holds one display description for the whole process and converts between its pixels and the
 * world units of an orthographic camera. Screen's static methods share a single State. Camera
 * stores just its half height and reads the screen size afresh for each conversion, so a resize
 * takes effect at once. The world origin falls on the centre of the screen.
 */
#include "engine/Screen.h"

#include <algorithm>
#include <optional>

namespace engine {
namespace {

struct State {
    int width = 1080;
    int height = 1920;
    float dpi = 420;
    std::optional<Rect> safeArea;
};

// Built on first use, so it is ready even for calls made during static initialization.
State& S() {
    static State state;
    return state;
}

}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
// A zero or negative size would only divide by zero downstream.
void Screen::SetSize(int width, int height) {
    S().width = std::max(width, 1);
    S().height = std::max(height, 1);
}
float Screen::dpi() { return S().dpi; }
void Screen::SetDpi(float dpi) { S().dpi = dpi; }

Rect Screen::safeArea() {
    // An area that was set stays as given when the screen size changes later.
    if (S().safeArea) return *S().safeArea;
    return {0, 0, static_cast<float>(S().width), static_cast<float>(S().height)};
}
void Screen::SetSafeArea(Rect area) { S().safeArea = area; }
void Screen::ClearSafeArea() { S().safeArea.reset(); }

void Screen::Reset() { S() = State{}; }

float Camera::aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }

float Camera::unitsPerPixel() const { return 2 * orthographicSize / static_cast<float>(Screen::height()); }

Vec2 Camera::WorldToScreenPoint(Vec2 world) const {
    const float perUnit = 1 / unitsPerPixel();
    return {world.x * perUnit + Screen::width() / 2.0f, world.y * perUnit + Screen::height() / 2.0f};
}

Vec2 Camera::ScreenToWorldPoint(Vec2 screen) const {
    const float perPixel = unitsPerPixel();
    return {(screen.x - Screen::width() / 2.0f) * perPixel, (screen.y - Screen::height() / 2.0f) * perPixel};
}

Rect Camera::worldRect() const {
    // With the defaults, aspect is 0.5625 and halfWidth 2.8125, so the rectangle is 5.625 by 10
    // units.
    const float halfWidth = orthographicSize * aspect();
    return {-halfWidth, -orthographicSize, 2 * halfWidth, 2 * orthographicSize};
}

Camera& Camera::main() {
    static Camera camera;
    return camera;
}

}  // namespace engine
