/*
 * Supplies small value types for points, colours and rectangles, and the angle and interpolation
 * helpers that work on plain floats. Everything is inline and stateless, so calls may come in any
 * order. Angles are taken in degrees and turned into radians only inside Rotate. BoundsOf reduces
 * four free corners to a Rect, whose corner-and-size form yields its far edges and centre by
 * arithmetic.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    // Compares exactly, component by component: values that differ only by rounding are unequal,
    // and a NaN makes a vector unequal even to itself.
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vec2 can be passed wherever a Vec3 is expected, landing on the plane z =
    // 0.
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr bool operator==(const Color&) const = default;
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // 0xRRGGBB
    static constexpr Color Hex(unsigned rgb, float alpha = 1) {
        // Each byte is shifted down, masked and scaled to 0..1: 0xFF8000 gives r = 1, g = 128/255
        // (about 0.502), b = 0. Bits above the lowest 24 are masked away, so alpha comes only from
        // the argument.
        return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
    }
};

// An axis-aligned rectangle: x, y is the lower-left corner (y grows upward, as in world space).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr bool operator==(const Rect&) const = default;
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 center() const { return {x + width / 2, y + height / 2}; }
    // All four edges count as inside, so a point on the border shared by two adjoining rectangles
    // is in both. A negative width or height contains nothing.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

// The upright rectangle around a quad's four corners (the quad may be turned, scaled or skewed).
constexpr Rect BoundsOf(const std::array<Vec2, 4>& c) {
    // Starting from a real corner, not from zero, keeps the origin out of the bounds when the quad
    // lies away from it.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace Mathf {
inline constexpr float Deg2Rad = std::numbers::pi_v<float> / 180.0f;
inline constexpr float Rad2Deg = 180.0f / std::numbers::pi_v<float>;
inline constexpr float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Stops at the ends: Lerp(10, 20, 1.5) is 20, where LerpUnclamped gives 25.
inline constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Angle in [0, 360).
inline float Repeat360(float degrees) {
    // fmod keeps the sign of its first argument, so -90 stays -90 here and needs the added turn to
    // become 270.
    float r = std::fmod(degrees, 360.0f);
    return r < 0 ? r + 360.0f : r;
}
// Smallest signed difference b - a in degrees, in (-180, 180].
inline float DeltaAngle(float a, float b) {
    // From 350 to 10 the raw difference -340 wraps to 20; from 10 to 350 it is 340, which becomes
    // -20. Exactly 180 stays positive.
    float d = Repeat360(b - a);
    return d > 180.0f ? d - 360.0f : d;
}
// The tolerance is absolute, not relative: from 128 upward neighbouring floats already lie more
// than 1e-5 apart, so the default then accepts only equal values.
inline bool Approximately(float a, float b, float eps = 1e-5f) { return std::fabs(a - b) <= eps; }
}  // namespace Mathf

inline Vec2 Rotate(Vec2 v, float degrees) {
    const float r = degrees * Mathf::Deg2Rad;
    // Most things never turn: at a zero angle (of either sign) the cosine is 1 and the sine is the angle
    // itself, so the same sums are made without asking the library for them.
    const bool zero = r == 0;
    const float c = zero ? 1.0f : std::cos(r), s = zero ? r : std::sin(r);
    // Positive angles turn counterclockwise with y up: (1, 0) by 90 degrees comes out at about (0,
    // 1).
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace engine
