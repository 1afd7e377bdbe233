/*
 * Holds the size, density and safe area of the display as one process-wide state, and maps between
 * its pixels and the world an orthographic camera sees. Changes of size or safe area raise a
 * counter that layout code can compare with the value it saw last. The camera reads the screen
 * size at each call, so a resize needs no step of its own there.
 */
#include "engine/Screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace engine {
namespace {

struct State {
    int width = 1080;
    int height = 1920;
    float dpi = 420;
    std::optional<Rect> safeArea;
};

State& S() {
    static State state;
    return state;
}

// Outside the state, so that a reset counts as a change too.
std::uint64_t& Changes() {
    static std::uint64_t changes = 0;
    return changes;
}

}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
// A zero or negative size would only divide by zero downstream.
void Screen::SetSize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Reporting the same size again, even every frame, does not count as a change.
    if (width == S().width && height == S().height) return;
    S().width = width;
    S().height = height;
    ++Changes();
}
std::uint64_t Screen::changes() { return Changes(); }
float Screen::dpi() { return S().dpi; }
void Screen::SetDpi(float dpi) { S().dpi = dpi; }

Rect Screen::safeArea() {
    if (S().safeArea) return *S().safeArea;
    return {0, 0, static_cast<float>(S().width), static_cast<float>(S().height)};
}
void Screen::SetSafeArea(Rect area) {
    // Compared with the area in effect, so setting exactly the whole screen on an unset area
    // counts no change, though it no longer follows the size from then on.
    if (safeArea() != area) ++Changes();
    S().safeArea = area;
}
void Screen::ClearSafeArea() {
    if (S().safeArea) ++Changes();
    S().safeArea.reset();
}

void Screen::Reset() {
    S() = State{};
    ++Changes();
}

ScreenArea Screen::Fit(int width, int height, float leastAspect, float mostAspect) {
    ScreenArea area{0, 0, std::max(width, 1), std::max(height, 1)};
    const float w = static_cast<float>(area.width), h = static_cast<float>(area.height);
    // Too wide a window loses width, too tall a one height. For 1000 x 1000 and a least aspect of
    // 1.5 the width becomes 667 and x is 166, the odd pixel going to the right bar.
    if (leastAspect > 0 && h / w < leastAspect) {
        area.width = std::max(1, static_cast<int>(std::lround(h / leastAspect)));
    } else if (mostAspect > 0 && h / w > mostAspect) {
        area.height = std::max(1, static_cast<int>(std::lround(w * mostAspect)));
    }
    area.x = (std::max(width, 1) - area.width) / 2;
    area.y = (std::max(height, 1) - area.height) / 2;
    return area;
}

float Camera::aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }

float Camera::unitsPerPixel() const { return 2 * orthographicSize / static_cast<float>(Screen::height()); }

Vec2 Camera::WorldToScreenPoint(Vec2 world) const {
    const float perUnit = 1 / unitsPerPixel();
    // The world's origin lands in the middle of the screen. At 1080 x 1920 and size 5 a unit is
    // 192 pixels, so (1, 0) goes to (732, 960).
    return {world.x * perUnit + Screen::width() / 2.0f, world.y * perUnit + Screen::height() / 2.0f};
}

Vec2 Camera::ScreenToWorldPoint(Vec2 screen) const {
    const float perPixel = unitsPerPixel();
    return {(screen.x - Screen::width() / 2.0f) * perPixel, (screen.y - Screen::height() / 2.0f) * perPixel};
}

Rect Camera::worldRect() const {
    const float halfWidth = orthographicSize * aspect();
    return {-halfWidth, -orthographicSize, 2 * halfWidth, 2 * orthographicSize};
}

Camera& Camera::main() {
    static Camera camera;
    return camera;
}

}  // namespace engine
