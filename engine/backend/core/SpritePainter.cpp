/*
 * Draws the game's pictures from code: a name is reduced to a key, the key picks a painter from a
 * fixed table, and the painter lays shapes on a raster, placed mostly by fractions of the
 * picture's size. Prepare() does the lookup and the work needed once (fitting the words) and
 * returns a closure; Paint() runs it on one whole raster, while PaintRgba8() lets the raster run
 * it band by band. A painter must therefore give the same shapes on every run. Order matters
 * inside a painter: later shapes cover earlier ones, and erasing cuts into what is already there.
 * A name the table lacks gets a neutral plate and is reported as unknown.
 */
#include "engine/backend/core/SpritePainter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <unordered_map>

namespace engine {
namespace {

// One palette for the whole game: the navy of the screens, the amber accent, the blue of the buttons,
// warm woods for the play field.
constexpr Color kNavy = Color::Hex(0x1B2A41);
constexpr Color kNavyDeep = Color::Hex(0x0F1A2B);
constexpr Color kAmber = Color::Hex(0xF2A541);
constexpr Color kAmberLight = Color::Hex(0xFFD27A);
constexpr Color kAmberDeep = Color::Hex(0xD9822B);
constexpr Color kCoral = Color::Hex(0xE4572E);
constexpr Color kBlueTop = Color::Hex(0x5A80BF);
constexpr Color kBlue = Color::Hex(0x3C5A8A);
// Locked faces are drawn by a disabled button (half alpha, greyed): they start out lighter.
constexpr Color kSlateTop = Color::Hex(0x4C6391);
constexpr Color kSlate = Color::Hex(0x3A4F78);
constexpr Color kSlateMark = Color::Hex(0xD2DBEA);
constexpr Color kCream = Color::Hex(0xFFF6E5);
constexpr Color kCreamDeep = Color::Hex(0xF8D9A4);
constexpr Color kWoodLight = Color::Hex(0xE8C189);
constexpr Color kWood = Color::Hex(0xC98F52);
constexpr Color kWoodLine = Color::Hex(0x8F5E31);
constexpr Color kWoodDark = Color::Hex(0x6E4424);
constexpr Color kBark = Color::Hex(0x4E2E16);
constexpr Color kBarkLight = Color::Hex(0x7A4B25);
constexpr Color kShaft = Color::Hex(0xF1E6D0);
constexpr Color kShaftShade = Color::Hex(0xC9B99A);
constexpr Color kSteelLight = Color::Hex(0xEEF2F7);
constexpr Color kSteel = Color::Hex(0x8D9AAB);
constexpr Color kOutline = Color::Hex(0x1F2733);
constexpr Color kString = Color::Hex(0xF5EEDD);
constexpr Color kWhite = Color::White();

using Paint = Raster::Paint;

Color Alpha(Color c, float a) { return c.WithAlpha(a); }

// A picture's size, as its painter measures it.
struct Frame {
    // The order of these members counts: they are initialised as declared, and s and c are
    // computed from w and h.
    float w, h, s;  // size and the shorter side
    Vec2 c;         // centre
    Frame(int width, int height)
        : w(static_cast<float>(width)), h(static_cast<float>(height)), s(std::min(w, h)), c{w / 2, h / 2} {}
};

// The raster painted (the whole picture or a band of it) and the whole picture's size.
struct Canvas : Frame {
    // Held by reference, so a canvas must not outlive its raster. The raster gives the whole
    // picture's width and height even when it keeps only a band, so each band lays its shapes out
    // alike.
    Raster& r;
    explicit Canvas(Raster& raster) : Frame(raster.width(), raster.height()), r(raster) {}
    Vec2 P(float fx, float fy) const { return {fx * w, fy * h}; }
    // A point of the centred square of side s.
    Vec2 Q(float fx, float fy) const { return {c.x + (fx - 0.5f) * s, c.y + (fy - 0.5f) * s}; }
    // The gradient spans the whole picture, not the shape filled with it: a shape that ends at 93%
    // of the height shows only the first 93% of the change.
    Paint Vertical(Color top, Color bottom) const { return Raster::Linear({0, 0}, top, {0, h}, bottom); }
};

// A soft shadow: the shape's distance stretched so that its edge fades over `soft` pixels.
void SoftRoundedRect(Raster& r, Rect rect, float radius, float soft, Color color) {
    // Dividing the distance widens the usual one pixel edge to `soft` pixels: with soft = 8, a
    // point 4 pixels outside counts as half a pixel outside. The box grows by `soft` on each side
    // to hold the fade, and the floor of 1 avoids a division by zero and an edge sharper than a
    // pixel.
    r.Fill({rect.x - soft, rect.y - soft, rect.width + 2 * soft, rect.height + 2 * soft},
           [=](float x, float y) { return Raster::RoundedRectDistance({x, y}, rect, radius) / std::max(soft, 1.0f); },
           Raster::Solid(color));
}

// The round counterpart of SoftRoundedRect: the same stretched distance, measured from a circle.
void SoftCircle(Raster& r, Vec2 centre, float radius, float soft, Color color) {
    const float outer = radius + soft;
    r.Fill({centre.x - outer, centre.y - outer, 2 * outer, 2 * outer},
           [=](float x, float y) { return ((Vec2{x, y} - centre).Length() - radius) / std::max(soft, 1.0f); },
           Raster::Solid(color));
}

// ---------------------------------------------------------------- play field

void PaintDisc(Canvas& k) {
    // Built from the outside in, each layer covering the middle of the one before: bark, wood
    // face, rings, cracks and knots, shading, and last the bull's-eye.
    Raster& r = k.r;
    const Vec2 c = k.c;
    // One pixel short of the picture's edge, which leaves room for the rim's smooth edge. A 256
    // pixel picture gives R = 127 and a face of about 114.
    const float R = k.s / 2 - 1;
    const float face = R * 0.9f;
    // Bark and its inner lip.
    r.FillCircle(c, R, Raster::Radial(c, R, kBarkLight, kBark));
    r.FillCircle(c, face, Raster::Radial(c, face, kWoodLight, kWood));
    // Growth rings, slightly wavy so that the turning of the disc shows: one pass for all of them.
    const float line = std::max(1.0f, R * 0.012f);
    // A general Fill, not FillField: the wobble depends on the angle, so this is not a true signed
    // distance.
    r.Fill({c.x - face, c.y - face, 2 * face, 2 * face},
           [=](float x, float y) {
               const Vec2 d{x - c.x, y - c.y};
               const float length = d.Length();
               const float a = std::atan2(d.y, d.x);
               // Stays huge where no ring is near, which counts as far outside and paints nothing.
               float best = 1e30f;
               for (int ring = 1; ring <= 6; ++ring) {
                   // Sevenths of the face, so that six rings fit without one falling on the rim: a
                   // face of 70 has them at 10, 20 and so on up to 60.
                   const float base = face * static_cast<float>(ring) / 7.0f;
                   // Skips the sines for rings too far away to matter. The wobble moves a ring by
                   // at most 4% of its radius, under 0.035 of the face, so a skipped ring is still
                   // more than a line's width away. Raising the wobble's factors means raising
                   // this 0.06 too, or pieces of the rings go missing.
                   if (std::abs(length - base) > face * 0.06f + line) continue;
                   const float phase = static_cast<float>(ring) * 1.7f;
                   // The angle is multiplied by whole numbers only, so the wave has the same value
                   // at -180 and 180 degrees, where atan2 jumps, and each ring closes without a
                   // step. The phase differs from ring to ring, so they do not bulge together.
                   const float wobble = 1 + 0.025f * std::sin(3 * a + phase) + 0.015f * std::sin(5 * a + 2 * phase);
                   best = std::min(best, std::abs(length - base * wobble));
               }
               // Turns the distance to the nearest ring's centre line into a stroke `line` pixels
               // wide.
               return best - line / 2;
           },
           Raster::Solid(Alpha(kWoodLine, 0.35f)));
    // Radial checks in the wood.
    for (float angle : {25.0f, 140.0f, 262.0f}) {
        // Angles grow clockwise on screen, as y runs down: 25 degrees lies to the right and a
        // little below the centre.
        const float a = angle * Mathf::Deg2Rad;
        const Vec2 dir{std::cos(a), std::sin(a)};
        r.StrokeLine(c + dir * (face * 0.38f), c + dir * (face * 0.78f), line * 1.2f, Raster::Solid(Alpha(kWoodDark, 0.3f)));
    }
    // Two knots.
    for (auto [angle, dist, size] : {std::array<float, 3>{48, 0.58f, 0.07f}, std::array<float, 3>{218, 0.66f, 0.05f}}) {
        // Each triple is an angle in degrees, then a distance from the centre and a size, both as
        // fractions of the face's radius.
        const float a = angle * Mathf::Deg2Rad;
        const Vec2 at = c + Vec2{std::cos(a), std::sin(a)} * (face * dist);
        r.FillEllipse(at, {face * size * 1.4f, face * size}, Raster::Radial(at, face * size * 1.4f, kWoodDark, Alpha(kWoodLine, 0.2f)));
    }
    // Shade under the bark's lip, and a soft light from the upper left.
    r.FillRing(c, face, face - std::max(2.0f, R * 0.05f), Raster::Radial(c, face, Alpha(kBark, 0.0f), Alpha(kBark, 0.35f)));
    // The light is centred up and to the left but filled over the whole face. It has faded to
    // nothing at 1.1 face radii from its own centre, so the lower right stays as it was and no
    // border shows.
    r.FillCircle(c, face, Raster::Radial(c + Vec2{-face * 0.45f, -face * 0.5f}, face * 1.1f, Alpha(kWhite, 0.16f), Alpha(kWhite, 0.0f)));
    // The bull's-eye: dark wood under the white count, ringed in amber.
    const float eye = face * 0.32f;
    // The amber ring is a larger disc whose middle the next fill covers, so the order of these two
    // lines makes the ring. At R = 100 it is 3.5 pixels wide.
    r.FillCircle(c, eye + std::max(1.5f, R * 0.035f), Raster::Solid(kAmber));
    r.FillCircle(c, eye, Raster::Radial(c, eye, Color::Hex(0x7D4F2B), kWoodDark));
}

// Half a pixel wider than PaintDisc's rim at the same size, so laid over that disc it reaches past
// the bark's radius.
void PaintWhiteDisc(Canvas& k) { k.r.FillCircle(k.c, k.s / 2 - 0.5f, Raster::Solid(kWhite)); }

// The arrow points up: head at the top, fletching at the bottom. Thicknesses come from the width
// and lengths from the height, so a taller picture gives a longer arrow and not a thicker one.
void PaintArrow(Canvas& k) {
    Raster& r = k.r;
    const float w = k.w, h = k.h, cx = w / 2;
    const float shaft = std::max(2.0f, w * 0.26f);
    // The shaft starts at 0.8 of this height while the notch under the head sits at 0.86 of it, so
    // the head, painted last, overlaps the shaft and no gap opens between them. At a height of 200
    // the head ends at 32, the notch is near 27.5 and the shaft starts at 25.6.
    const float headEnd = h * 0.16f;
    // Shaft, lit from the left.
    r.FillRoundedRect({cx - shaft / 2, headEnd * 0.8f, shaft, h * 0.93f - headEnd * 0.8f}, shaft / 2,
                      Raster::Linear({cx - shaft / 2, 0}, kShaft, {cx + shaft / 2, 0}, kShaftShade));
    // Fletching: two vanes in the accent colours, with a coral band.
    const float vaneTop = h * 0.72f, vaneBottom = h * 0.96f;
    // One vane a side, mirrored by the sign. The mirrored points run the other way round, which
    // the polygon's even-odd rule does not mind.
    for (float side : {-1.0f, 1.0f}) {
        const float inner = cx + side * shaft / 2, outer = cx + side * (w / 2 - 0.5f);
        const std::vector<Vec2> vane{{inner, vaneTop}, {outer, vaneTop + h * 0.07f}, {outer, vaneBottom}, {inner, vaneBottom - h * 0.05f}};
        r.FillPolygon(vane, Raster::Linear({0, vaneTop}, kAmberLight, {0, vaneBottom}, kAmber));
        const std::vector<Vec2> band{{inner, vaneTop + h * 0.09f}, {outer, vaneTop + h * 0.13f}, {outer, vaneTop + h * 0.16f}, {inner, vaneTop + h * 0.12f}};
        r.FillPolygon(band, Raster::Solid(kCoral));
    }
    // Nock.
    r.FillRoundedRect({cx - shaft * 0.7f, h * 0.95f, shaft * 1.4f, h * 0.05f - 0.5f}, shaft * 0.3f, Raster::Solid(kOutline));
    // Head: a dark edge under a steel face.
    const std::vector<Vec2> edge{{cx, 0.3f}, {w - 0.3f, headEnd}, {cx, headEnd * 0.86f}, {0.3f, headEnd}};
    // The whole head in the dark colour first; the steel face, smaller by `in`, then leaves a dark
    // edge showing all round.
    r.FillPolygon(edge, Raster::Solid(kOutline));
    const float in = std::max(0.8f, w * 0.08f);
    // The tip comes down by 1.6 times the inset while the outer corners move in by one: at a sharp
    // point, an edge that looks even needs the larger step.
    const std::vector<Vec2> face{{cx, 0.3f + in * 1.6f}, {w - 0.3f - in, headEnd - in * 0.5f}, {cx, headEnd * 0.86f - in * 0.4f},
                                 {0.3f + in, headEnd - in * 0.5f}};
    r.FillPolygon(face, Raster::Linear({0, 0}, kSteelLight, {w, 0}, kSteel));
}

// The limbs' ends, where the strings are tied (fractions of the bow's width).
constexpr float kBowTipInset = 0.025f;

// Shared by both string pictures, so pictures of equal width give a string of equal thickness at
// rest and drawn. A width of 300 gives 3.3 pixels; below about 136 the floor of 1.5 holds.
float StringWidth(float bowWidth) { return std::max(1.5f, bowWidth * 0.011f); }

// The limbs are one curve, sampled into points and stroked three times with different widths:
// outline, wood and light. The grip and the nocks then cover its middle and its ends.
void PaintBow(Canvas& k) {
    Raster& r = k.r;
    const float w = k.w, h = k.h;
    // The limbs bend forward (up) from the string's ends to the grip.
    const Vec2 left{w * kBowTipInset, h * 0.94f}, right{w * (1 - kBowTipInset), h * 0.94f}, control{w / 2, -h * 0.55f};
    // The curve's control point lies above the picture, at -0.55h, but the curve goes only halfway
    // towards it: at t = 0.5 its height is 0.94h / 2 - 0.55h / 2 = 0.195h, well inside.
    std::vector<Vec2> points;
    std::vector<float> widths, outline;
    constexpr int kSteps = 32;
    for (int i = 0; i <= kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps;
        points.push_back(Raster::Bezier(left, control, right, t));
        // 0 at both tips and 1 at the grip, so the width runs from 0.1h to 0.28h. A quarter of the
        // way along it is 0.5, which gives about 0.21h.
        const float middle = 1 - std::abs(2 * t - 1);
        const float width = h * (0.1f + 0.18f * std::pow(middle, 0.7f));
        widths.push_back(width);
        // The extra is shared by both sides: at h = 100 the outline is 5 pixels wider than the
        // limb and shows 2.5 on each side.
        outline.push_back(width + std::max(2.0f, h * 0.05f));
    }
    // Must come before the wood: it runs along the same points and is wider, so painted later it
    // would hide the limbs.
    r.StrokeTapered(points, outline, Raster::Solid(Color::Hex(0x3E2410)));
    r.StrokeTapered(points, widths, k.Vertical(Color::Hex(0xC98A4E), Color::Hex(0x8B5A2B)));
    // A light along the back of the limbs.
    std::vector<Vec2> back;
    std::vector<float> backWidths;
    // Leaves out four points at each end, so that of the 33 points 25 remain and the light stops
    // short of the tips. Written as i + 4 < size because the sizes are unsigned and a subtraction
    // could wrap round.
    for (std::size_t i = 4; i + 4 < points.size(); ++i) {
        // The light's centre is 0.22 of the limb's width above the middle and its own width is
        // 0.22 too, so it covers 0.11 to 0.33 of the width and stays inside the limb's half.
        back.push_back(points[i] - Vec2{0, widths[i] * 0.22f});
        backWidths.push_back(widths[i] * 0.22f);
    }
    r.StrokeTapered(back, backWidths, Raster::Solid(Alpha(kWhite, 0.25f)));
    // The grip, wrapped in navy with amber bands.
    const Vec2 apex = Raster::Bezier(left, control, right, 0.5f);
    // Centred on the curve's highest point at 0.195h, a grip 0.34h tall runs from 0.025h to
    // 0.365h: inside the picture, and past the limb's outline above and below.
    const float gripW = w * 0.1f, gripH = h * 0.34f;
    const Rect grip{apex.x - gripW / 2, apex.y - gripH / 2, gripW, gripH};
    r.FillRoundedRect(grip, gripW * 0.25f, Raster::Solid(kNavy));
    // Fractions across the grip's width. Each band is moved left by half its own width, so that it
    // is centred on its fraction.
    for (float f : {0.28f, 0.5f, 0.72f})
        r.FillRoundedRect({grip.x + f * gripW - gripW * 0.06f, grip.y, gripW * 0.12f, gripH}, gripW * 0.03f,
                          Raster::Solid(kAmber));
    // Nocks at the tips.
    r.FillCircle(left, h * 0.06f, Raster::Solid(kOutline));
    r.FillCircle(right, h * 0.06f, Raster::Solid(kOutline));
}


void PaintStringAtRest(Canvas& k) {
    // Limited to the picture's height, as this picture may be lower than the string is thick. The
    // ends use the bow's own inset, so they meet the tips when both pictures are equally wide.
    const float width = std::min(StringWidth(k.w), k.h);
    k.r.StrokeLine({k.w * kBowTipInset, k.h / 2}, {k.w * (1 - kBowTipInset), k.h / 2}, width, Raster::Solid(kString));
}

void PaintStringDrawn(Canvas& k) {
    const float width = StringWidth(k.w);
    // The centre line stays half a string's width away from the top and the bottom, so the stroke
    // is not cut there: a string 4 pixels wide runs from 2 to h - 2.
    const float edge = width / 2;
    // One polyline and not two lines, so the corner where the string is pulled is a single shape.
    k.r.StrokePolyline({{k.w * kBowTipInset, edge}, {k.w / 2, k.h - edge}, {k.w * (1 - kBowTipInset), edge}}, width,
                       Raster::Solid(kString));
}

void PaintBurst(Canvas& k) {
    Raster& r = k.r;
    const Vec2 c = k.c;
    const float R = k.s / 2 - 1;
    // The glow ends fully transparent at its own radius, so it has no visible rim.
    r.FillCircle(c, R * 0.62f, Raster::Radial(c, R * 0.62f, Alpha(kAmberLight, 0.85f), Alpha(kAmber, 0.0f)));
    r.FillRing(c, R * 0.8f, R * 0.72f, Raster::Radial(c, R * 0.8f, kWhite, kAmber));
    for (int i = 0; i < 12; ++i) {
        // Spikes every 30 degrees from 15 on: 15, 45 and so on up to 345.
        const float a = (static_cast<float>(i) * 30.0f + 15.0f) * Mathf::Deg2Rad;
        const Vec2 dir{std::cos(a), std::sin(a)}, side{-dir.y, dir.x};
        // Even spikes reach 0.99R and odd ones 0.82R, so long and short take turns.
        const float inner = R * 0.3f, outer = R * (i % 2 ? 0.82f : 0.99f), half = R * 0.045f;
        // The widest point lies a little inside the spike's middle: for a long one at (0.3 + 0.99)
        // * 0.45 = 0.58R, where the true middle is 0.645R. The outer part is thus the longer,
        // thinner one.
        const Vec2 mid = c + dir * ((inner + outer) * 0.45f);
        r.FillPolygon({c + dir * inner, mid + side * half, c + dir * outer, mid - side * half},
                      Raster::Radial(c, outer, kWhite, kAmber));
    }
    // Angle in degrees, distance from the centre and radius, the last two as fractions of R.
    // Distance plus radius stays below 1 for each dot (at most 0.92 + 0.03), which keeps them
    // inside the picture.
    const std::array<std::array<float, 3>, 8> dots{{{10, 0.55f, 0.05f},
                                                    {70, 0.88f, 0.035f},
                                                    {118, 0.6f, 0.045f},
                                                    {165, 0.9f, 0.03f},
                                                    {205, 0.52f, 0.05f},
                                                    {250, 0.86f, 0.04f},
                                                    {300, 0.62f, 0.035f},
                                                    {335, 0.92f, 0.03f}}};
    for (std::size_t i = 0; i < dots.size(); ++i) {
        const float a = dots[i][0] * Mathf::Deg2Rad;
        // The colours repeat every three dots: coral, light amber, white.
        r.FillCircle(c + Vec2{std::cos(a), std::sin(a)} * (R * dots[i][1]), R * dots[i][2],
                     Raster::Solid(i % 3 == 0 ? kCoral : (i % 3 == 1 ? kAmberLight : kWhite)));
    }
}

// ---------------------------------------------------------------- faces and icons

// The square of a face inside its picture, with room around it for a shadow or a glow.
Rect FaceRect(const Canvas& k, float margin) {
    // `margin` is a fraction of the shorter side, left free on each side of the face: 0.07 of 200
    // pixels leaves 14 and a face of 172.
    const float side = k.s * (1 - 2 * margin);
    return {k.c.x - side / 2, k.c.y - side / 2, side, side};
}

// The face shared by the completed and the locked level. It paints the shadow first and leaves
// badge, tick or padlock to its callers.
void PaintLevelFace(Canvas& k, Color top, Color bottom) {
    const Rect face = FaceRect(k, 0.07f);
    const float radius = face.width * 0.22f;
    // The shadow just fits the picture: the face ends at 0.93 of the side, the shadow sits 0.03
    // lower and its box reaches 0.04 further, which makes 1.00. A larger offset or softness needs
    // a larger margin in FaceRect, or the shadow is cut off.
    SoftRoundedRect(k.r, {face.x, face.y + k.s * 0.03f, face.width, face.height}, radius, k.s * 0.04f, Alpha(kNavyDeep, 0.45f));
    k.r.FillRoundedRect(face, radius, Raster::Linear({0, face.y}, top, {0, face.yMax()}, bottom));
    // A thin light along the top edge.
    const float line = std::max(1.0f, k.s * 0.015f);
    // The absolute value makes a line out of an edge: it covers the points between one and two
    // line widths inside the face, 3 to 6 pixels for a line of 3. Only the upper half is filled,
    // and the gradient reaches zero where the box ends, so the line does not stop abruptly.
    k.r.Fill({face.x, face.y, face.width, face.height * 0.5f},
             [=](float x, float y) { return std::abs(Raster::RoundedRectDistance({x, y}, face, radius) + line * 1.5f) - line / 2; },
             Raster::Linear({0, face.y}, Alpha(kWhite, 0.35f), {0, face.y + face.height * 0.5f}, Alpha(kWhite, 0.0f)));
}

void PaintLevelCompleted(Canvas& k) {
    PaintLevelFace(k, kBlueTop, kBlue);
    // A small tick badge in the upper right corner, clear of the number.
    const Vec2 at = k.Q(0.78f, 0.22f);
    // The tick below is measured in this radius. Its farthest point is about 0.59r from the
    // centre, which leaves room inside the badge for half the stroke's width.
    const float r = k.s * 0.085f;
    k.r.FillCircle(at, r, Raster::Solid(kAmber));
    k.r.StrokePolyline({at + Vec2{-r * 0.45f, 0}, at + Vec2{-r * 0.1f, r * 0.38f}, at + Vec2{r * 0.48f, -r * 0.35f}},
                       std::max(1.2f, r * 0.28f), Raster::Solid(kWhite));
}

void PaintLevelCurrent(Canvas& k) {
    const Rect face = FaceRect(k, 0.07f);
    const float radius = face.width * 0.22f;
    // Glow, face, and a thick amber frame: the level to play stands out from the grid.
    SoftRoundedRect(k.r, face, radius, k.s * 0.065f, Alpha(kAmber, 0.65f));
    // Painted over the glow, whose softness of 0.065 of the side stays within the 0.07 margin.
    k.r.FillRoundedRect(face, radius, Raster::Linear({0, face.y}, kCream, {0, face.yMax()}, kCreamDeep));
    const float frame = k.s * 0.055f;
    // Covers the points from the edge to `frame` pixels inside it, so the frame takes its room
    // from the face and does not widen it: at 200 pixels it is 11 wide.
    k.r.Fill({face.x, face.y, face.width, face.height},
             [=](float x, float y) { return std::abs(Raster::RoundedRectDistance({x, y}, face, radius) + frame / 2) - frame / 2; },
             Raster::Linear({0, face.y}, kAmberLight, {0, face.yMax()}, kAmberDeep));
}

// `hole` is a colour painted over the body, not a cut through it, so the caller passes the colour
// of the face behind the lock.
void PaintPadlock(Canvas& k, Vec2 centre, float size, Color color, Color hole) {
    Raster& r = k.r;
    const float bodyW = size * 0.72f, bodyH = size * 0.56f;
    // The body starts 0.15 of its height above `centre` and hangs down from there, which leaves
    // the upper part of the lock's room to the shackle.
    const Rect body{centre.x - bodyW / 2, centre.y - bodyH * 0.15f, bodyW, bodyH};
    const float shackleR = bodyW * 0.32f, shackleW = size * 0.12f;
    const Vec2 top{centre.x, body.y - shackleR * 0.35f};
    // From 180 to 360 degrees is the upper half, since angles grow clockwise on screen and 270
    // points up.
    r.StrokeArc(top, shackleR, shackleW, 180, 360, Raster::Solid(color));
    // The two legs go down from the arc's ends to a pixel inside the body, so no gap shows. The
    // body is painted after them and covers their round ends.
    r.StrokeLine(top + Vec2{-shackleR, 0}, {top.x - shackleR, body.y + 1}, shackleW, Raster::Solid(color));
    r.StrokeLine(top + Vec2{shackleR, 0}, {top.x + shackleR, body.y + 1}, shackleW, Raster::Solid(color));
    r.FillRoundedRect(body, size * 0.1f, Raster::Linear({0, body.y}, color, {0, body.yMax()}, Alpha(color, 0.85f)));
    const Vec2 keyhole{centre.x, body.y + bodyH * 0.42f};
    r.FillCircle(keyhole, size * 0.075f, Raster::Solid(hole));
    // A trapezoid that widens downwards from the middle of the round hole, 0.08 of the size at the
    // top and 0.12 at the bottom.
    r.FillPolygon({keyhole + Vec2{-size * 0.04f, 0}, keyhole + Vec2{size * 0.04f, 0}, keyhole + Vec2{size * 0.06f, size * 0.17f},
                   keyhole + Vec2{-size * 0.06f, size * 0.17f}},
                  Raster::Solid(hole));
}

void PaintLevelLocked(Canvas& k) {
    PaintLevelFace(k, kSlateTop, kSlate);
    PaintPadlock(k, k.c, k.s * 0.42f, kSlateMark, kSlate);
}

// The round face of the toggles.
Paint ToggleFace(Canvas& k) {
    // Paints shadow, disc and a thin light ring, and returns the disc's paint for callers that
    // need to cover something with the face again.
    const float R = k.s * 0.45f;
    SoftCircle(k.r, k.c + Vec2{0, k.s * 0.02f}, R, k.s * 0.035f, Alpha(kNavyDeep, 0.45f));
    // The gradient is fixed in the picture's pixels, so whatever is filled with it later matches
    // the face at that very place.
    Paint face = Raster::Linear({0, k.c.y - R}, kBlueTop, {0, k.c.y + R}, kBlue);
    k.r.FillCircle(k.c, R, face);
    // A ring just inside the rim: at 200 pixels the disc's radius is 90 and the ring lies between
    // 84 and 88.
    k.r.FillRing(k.c, R - std::max(1.0f, k.s * 0.01f), R - std::max(2.0f, k.s * 0.03f), Raster::Solid(Alpha(kWhite, 0.18f)));
    return face;
}

// `shift` moves the speaker sideways, in fractions of the picture's side; PaintSoundOff moves it
// left to make room for its cross.
void PaintSpeaker(Canvas& k, float shift) {
    Raster& r = k.r;
    const Paint white = Raster::Solid(kWhite);
    const float x0 = 0.27f + shift;
    // The box is 0.12 wide, but the cone starts 0.1 from its left edge: the overlap of 0.02 hides
    // the seam between the two.
    r.FillRoundedRect({k.Q(x0, 0.42f).x, k.Q(x0, 0.42f).y, k.s * 0.12f, k.s * 0.16f}, k.s * 0.02f, white);
    r.FillPolygon({k.Q(x0 + 0.1f, 0.42f), k.Q(x0 + 0.25f, 0.29f), k.Q(x0 + 0.25f, 0.71f), k.Q(x0 + 0.1f, 0.58f)}, white);
}

void PaintSoundOn(Canvas& k) {
    ToggleFace(k);
    PaintSpeaker(k, 0);
    // Both waves share this centre, just right of the cone's end at 0.52, and open to the right:
    // their angles run evenly to both sides of 0.
    const Vec2 at = k.Q(0.54f, 0.5f);
    k.r.StrokeArc(at, k.s * 0.1f, k.s * 0.045f, -45, 45, Raster::Solid(kWhite));
    k.r.StrokeArc(at, k.s * 0.18f, k.s * 0.045f, -50, 50, Raster::Solid(kWhite));
}

void PaintSoundOff(Canvas& k) {
    ToggleFace(k);
    PaintSpeaker(k, -0.02f);
    const Vec2 at = k.Q(0.66f, 0.5f);
    // The cross reaches 0.075 to each side of 0.66. With half its stroke it begins near 0.56,
    // clear of the cone, which ends at 0.50 here.
    const float d = k.s * 0.075f, width = k.s * 0.045f;
    k.r.StrokeLine(at + Vec2{-d, -d}, at + Vec2{d, d}, width, Raster::Solid(kWhite));
    k.r.StrokeLine(at + Vec2{-d, d}, at + Vec2{d, -d}, width, Raster::Solid(kWhite));
}

// An outline only, so the toggle's face shows through as the screen. The short line near the top
// is 0.3 of the phone's width, centred.
void PaintPhone(Canvas& k) {
    const float pw = k.s * 0.22f, ph = k.s * 0.38f;
    const Rect phone{k.c.x - pw / 2, k.c.y - ph / 2, pw, ph};
    k.r.StrokeRoundedRect(phone, pw * 0.22f, k.s * 0.04f, Raster::Solid(kWhite));
    k.r.StrokeLine({k.c.x - pw * 0.15f, phone.y + ph * 0.14f}, {k.c.x + pw * 0.15f, phone.y + ph * 0.14f}, k.s * 0.025f,
                   Raster::Solid(kWhite));
}

void PaintHapticOn(Canvas& k) {
    ToggleFace(k);
    PaintPhone(k);
    for (float radius : {0.2f, 0.27f}) {
        k.r.StrokeArc(k.c, k.s * radius, k.s * 0.035f, -28, 28, Raster::Solid(kWhite));
        // The left pair mirrors the right one: 152 to 208 is 28 degrees to each side of 180.
        k.r.StrokeArc(k.c, k.s * radius, k.s * 0.035f, 152, 208, Raster::Solid(kWhite));
    }
}

void PaintHapticOff(Canvas& k) {
    const Paint face = ToggleFace(k);
    PaintPhone(k);
    // The slash, set off from the phone by a gap in the face's own colour.
    const Vec2 a = k.Q(0.28f, 0.28f), b = k.Q(0.72f, 0.72f);
    // Must lie between the phone and the white slash: it wipes a wider stripe with the face's own
    // gradient. At 200 pixels the stripe is 20 wide and the slash 9, so 5.5 pixels of gap remain
    // on each side.
    k.r.StrokeLine(a, b, k.s * 0.1f, face);
    k.r.StrokeLine(a, b, k.s * 0.045f, Raster::Solid(kWhite));
}

// ---------------------------------------------------------------- white shapes (tinted by their image)

float BorderRadius(const SpritePaintRequest& q, float fallback) {
    // The widest of the four borders sets the corner's radius, turned from sprite pixels into
    // picture pixels: a border of 24 at 2 pixels per sprite pixel gives 48. Without a border the
    // caller's own radius is taken.
    const float border = std::max({q.border.left, q.border.right, q.border.top, q.border.bottom});
    return border > 0 ? border * q.pixelsPerSpritePixel : fallback;
}

void PaintPanel(Canvas& k, const SpritePaintRequest& q) {
    // The panel fills the picture up to its edges, with no margin as the level faces have.
    const Rect all{0, 0, k.w, k.h};
    const float radius = BorderRadius(q, k.s * 0.12f);
    k.r.FillRoundedRect(all, radius, k.Vertical(kWhite, Color::Hex(0xE4E8EF)));
    const float line = std::max(1.0f, radius * 0.05f);
    // FillField is allowed here: shifting a true distance and taking its absolute value still
    // changes it by at most a pixel per pixel. The line covers one to two line widths inside the
    // edge.
    k.r.FillField(all, [=](float x, float y) { return std::abs(Raster::RoundedRectDistance({x, y}, all, radius) + line * 1.5f) - line / 2; },
                  Raster::Linear({0, 0}, Alpha(kWhite, 0.9f), {0, k.h}, Alpha(Color::Hex(0xC8CFDB), 0.9f)));
}

void PaintButton(Canvas& k, const SpritePaintRequest& q) {
    const Rect all{0, 0, k.w, k.h};
    const float radius = BorderRadius(q, k.h * 0.32f);
    // Lighter at the top, a darker lip along the bottom: a gentle raised key.
    k.r.FillRoundedRect(all, radius, k.Vertical(Color::Hex(0xC9D0DC), Color::Hex(0xAEB7C6)));
    // The upper face is shorter than the button, and what it leaves uncovered of the darker shape
    // is the lip: 7 pixels at a height of 100, never under 2.
    const Rect top{0, 0, k.w, k.h - std::max(2.0f, k.h * 0.07f)};
    k.r.FillRoundedRect(top, radius, k.Vertical(kWhite, Color::Hex(0xDDE2EA)));
    // A light 1.5 pixels wide, centred 2 pixels inside the upper face. Unlike the panel's line it
    // does not grow with the picture.
    k.r.Fill({0, 0, k.w, k.h * 0.5f},
             [=](float x, float y) { return std::abs(Raster::RoundedRectDistance({x, y}, top, radius) + 2.0f) - 0.75f; },
             Raster::Linear({0, 0}, Alpha(kWhite, 0.8f), {0, k.h * 0.5f}, Alpha(kWhite, 0.0f)));
}

void PaintRing(Canvas& k) {
    // The ring takes the outer 16% of the radius: a 202 pixel picture gives R = 100 and a ring
    // from 84 to 100.
    const float R = k.s / 2 - 1;
    k.r.FillRing(k.c, R, R * 0.84f, Raster::Solid(kWhite));
}

void PaintCircle(Canvas& k) { k.r.FillCircle(k.c, k.s / 2 - 0.5f, Raster::Solid(kWhite)); }

void PaintVideoMark(Canvas& k) {
    const float w = k.s * 0.84f, h = k.s * 0.6f;
    const Rect screen{k.c.x - w / 2, k.c.y - h / 2, w, h};
    k.r.FillRoundedRect(screen, k.s * 0.12f, Raster::Solid(kWhite));
    const float t = k.s * 0.17f;
    // Erased and not painted, so the triangle is a hole that shows what lies behind the picture,
    // whatever the tint. Its back edge is at -0.6t and its point at t, which puts its centre of
    // area close to the middle.
    k.r.FillPolygon({k.c + Vec2{-t * 0.6f, -t}, k.c + Vec2{t, 0}, k.c + Vec2{-t * 0.6f, t}}, Raster::Solid(kWhite),
                    Raster::Mode::Erase);
}

// ---------------------------------------------------------------- button icons (white, tinted by their image)

// Strokes scale with the picture, so each icon keeps its weight at any size; the shapes stay inside a
// margin for their round ends and the one pixel of smooth edge.
float IconStroke(const Canvas& k) { return std::max(1.5f, k.s * 0.13f); }

// A chevron drawn as one polyline, so that its elbow is round and in one piece. With half the
// stroke it starts at about 0.235 of the side.
void PaintIconBack(Canvas& k) {
    const float w = IconStroke(k);
    k.r.StrokePolyline({k.Q(0.64f, 0.16f), k.Q(0.3f, 0.5f), k.Q(0.64f, 0.84f)}, w, Raster::Solid(kWhite));
}

void PaintIconShop(Canvas& k) {
    // A bag: a wide body under a narrow handle whose feet are two holes near its top (a narrow handle
    // over a wide body, so that it does not read as a padlock).
    const Paint white = Raster::Solid(kWhite);
    const Vec2 topLeft = k.Q(0.1f, 0.36f), bottomRight = k.Q(0.9f, 0.9f);
    const Rect body{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
    k.r.FillRoundedRect(body, k.s * 0.07f, white);
    const float handle = k.s * 0.16f, w = std::max(1.2f, k.s * 0.08f);
    // The arc's centre lies half a stroke below the body's top, so both feet of the handle sink
    // into the body and no gap shows.
    const Vec2 at{k.c.x, body.y + w * 0.5f};
    // The handle is the upper half of a circle and, like the body, must be there before the two
    // holes are cut.
    k.r.StrokeArc(at, handle, w, 180, 360, white);
    for (float side : {-1.0f, 1.0f})
        k.r.FillCircle(at + Vec2{side * handle, body.height * 0.17f}, w * 0.6f, white, Raster::Mode::Erase);
}

void PaintIconSettings(Canvas& k) {
    // A gear: eight rounded teeth around a ring with a hole.
    const Vec2 c = k.c;
    // `rim` is the radius of the gear's body, `outer` that of the teeth's ends and `hole` that of
    // the opening.
    const float outer = k.s * 0.47f, rim = k.s * 0.34f, hole = k.s * 0.14f;
    const float toothHalf = k.s * 0.075f, round = k.s * 0.03f;
    // The whole gear is one distance and one fill, so teeth and body join without a seam and the
    // hole cuts through both.
    k.r.Fill({c.x - outer, c.y - outer, 2 * outer, 2 * outer},
             [=](float x, float y) {
                 const Vec2 d{x - c.x, y - c.y};
                 const float length = d.Length();
                 float best = length - rim;
                 for (int i = 0; i < 8; ++i) {
                     const float a = static_cast<float>(i) * 45.0f * Mathf::Deg2Rad;
                     // The point in the tooth's own frame: along it and across it.
                     const float along = d.x * std::cos(a) + d.y * std::sin(a);
                     const float across = -d.x * std::sin(a) + d.y * std::cos(a);
                     // Each tooth runs from 0.8 of the rim's radius to `outer`, 0.272 to 0.47 of
                     // the side, so its foot is buried in the body.
                     const float mid = (outer + rim * 0.8f) / 2, half = (outer - rim * 0.8f) / 2;
                     // The distance to a rounded box: the box is shrunk by `round`, measured, and
                     // the result lowered by `round` again. Outside, the positive parts give the
                     // length to the nearest side or corner; inside, the larger of the two
                     // negative values is taken.
                     const Vec2 q{std::abs(along - mid) - (half - round), std::abs(across) - (toothHalf - round)};
                     const float tooth = Vec2{std::max(q.x, 0.0f), std::max(q.y, 0.0f)}.Length() +
                                         std::min(std::max(q.x, q.y), 0.0f) - round;
                     best = std::min(best, tooth);
                 }
                 // The smaller of two distances joins shapes; the larger of one and a reversed
                 // distance cuts the second out. Here every point nearer to the centre than `hole`
                 // turns out positive, so outside.
                 return std::max(best, hole - length);
             },
             Raster::Solid(kWhite));
}

void PaintIconInfo(Canvas& k) {
    const Paint white = Raster::Solid(kWhite);
    const float R = k.s / 2 - 0.5f;
    k.r.FillCircle(k.c, R, white);
    // The letter is cut out of the disc, so it shows the button's face through it.
    const float w = k.s * 0.13f;
    // At 100 pixels the dot runs from about 20 to 36 and the stem, with its round ends, from 38.5
    // to 80.5. The gap is only about 2.4 pixels, so a thicker stroke soon closes it.
    k.r.FillCircle(k.Q(0.5f, 0.28f), w * 0.62f, white, Raster::Mode::Erase);
    k.r.StrokeLine(k.Q(0.5f, 0.45f), k.Q(0.5f, 0.74f), w, white, Raster::Mode::Erase);
}

void PaintIconClose(Canvas& k) {
    const float w = IconStroke(k);
    const Paint white = Raster::Solid(kWhite);
    // The strokes cross in the middle, where the second paints over the first; in opaque white
    // this does not show.
    k.r.StrokeLine(k.Q(0.2f, 0.2f), k.Q(0.8f, 0.8f), w, white);
    k.r.StrokeLine(k.Q(0.2f, 0.8f), k.Q(0.8f, 0.2f), w, white);
}

// ---------------------------------------------------------------- logo

// The emblem: a small disc with three arrows standing in it.
void PaintEmblem(Raster& r, Vec2 c, float size) {
    // The disc takes 0.3 of the size as its radius and the arrows reach out to 0.49, so the emblem
    // nearly fills a square of side `size` around `c`.
    const float R = size * 0.3f;
    for (float angle : {200.0f, 290.0f, 20.0f}) {
        const float a = angle * Mathf::Deg2Rad;
        const Vec2 dir{std::cos(a), std::sin(a)};
        // Each arrow starts at 0.9R, inside the disc. The disc is painted after the arrows and
        // covers those ends, so they look stuck in the wood.
        const Vec2 from = c + dir * (R * 0.9f), to = c + dir * (size * 0.49f);
        r.StrokeLine(from, to, size * 0.035f, Raster::Solid(kShaft));
        // Tips in the wood, fletching out at the tail.
        const Vec2 side{-dir.y, dir.x};
        const float length = size * 0.1f, reach = size * 0.045f;
        // One vane on each side of the shaft, mirrored by the sign of `s`.
        for (float s : {1.0f, -1.0f}) {
            const Vec2 across = side * (reach * s);
            r.FillPolygon({to - dir * length, to, to + dir * (size * 0.015f) + across, to - dir * (length * 0.6f) + across},
                          Raster::Solid(kAmber));
        }
    }
    r.FillCircle(c, R * 1.06f, Raster::Solid(kBark));
    r.FillCircle(c, R * 0.94f, Raster::Radial(c, R, kWoodLight, kWood));
    // These rings are 1.2 pixels wide at any size, while their radii follow the disc.
    for (float f : {0.35f, 0.6f, 0.82f})
        r.FillRing(c, R * 0.94f * f + 0.6f, R * 0.94f * f - 0.6f, Raster::Solid(Alpha(kWoodLine, 0.4f)));
    r.FillCircle(c, R * 0.25f, Raster::Solid(kAmber));
}

// Grows a coverage mask by `radius` pixels (for an outline around the lettering).
std::vector<float> Dilate(const std::vector<float>& mask, int w, int h, int radius) {
    // Works in two passes, first the largest value along each row, then along each column of that
    // result. Together they give the largest value in a square around the pixel: a single 1 grown
    // by a radius of 1 becomes a block of 3 by 3. For a radius of 2 this reads 10 values a pixel
    // instead of 25. The result keeps the mask's size, so growth past its edges is lost.
    std::vector<float> across(mask.size(), 0.0f), out(mask.size(), 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float m = 0;
            for (int d = -radius; d <= radius; ++d) {
                const int nx = x + d;
                if (nx >= 0 && nx < w) m = std::max(m, mask[static_cast<std::size_t>(y * w + nx)]);
            }
            across[static_cast<std::size_t>(y * w + x)] = m;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float m = 0;
            for (int d = -radius; d <= radius; ++d) {
                const int ny = y + d;
                // Reads the first pass's result, not the mask; that is what makes the two passes
                // add up to a square.
                if (ny >= 0 && ny < h) m = std::max(m, across[static_cast<std::size_t>(ny * w + x)]);
            }
            out[static_cast<std::size_t>(y * w + x)] = m;
        }
    return out;
}

// A word of lettering, fitted to its room once a picture however many bands paint it; none when the font
// gave none.
struct Word {
    // Coverage of the letters, `tw` by `th` values, row by row.
    std::vector<float> mask;
    std::vector<float> thick;  // the mask grown by `outline`, where asked for
    int tw = 0, th = 0, outline = 0;
    bool present() const { return !mask.empty() && tw > 0 && th > 0; }
};

// Letters `text` from `height` pixels down, a few tries, until it fits `room`.
Word FitWord(const SpritePainter::Lettering& lettering, const char* text, int height, float room) {
    // Returned as it is, and so not present, when no lettering was given or when the height starts
    // at 4 or less.
    Word word;
    if (!lettering) return word;
    for (int tries = 0; tries < 6 && height > 4; ++tries) {
        if (!lettering(text, height, true, word.mask, word.tw, word.th)) {
            // The mask alone decides here: once it is empty, present() is false whatever sizes the
            // lettering left behind.
            word.mask.clear();
            break;
        }
        if (static_cast<float>(word.tw) <= room) break;
        // Shrinks by the ratio of room to width and 2% more, then drops the fraction: a height of
        // 100 that came out 250 wide for a room of 200 is tried again at 78. The word of the last
        // try is the one kept.
        height = static_cast<int>(static_cast<float>(height) * room / static_cast<float>(word.tw) * 0.98f);
    }
    return word;
}

// Decides whether the word stands under the emblem or beside it. LogoWord and PaintLogo both ask
// it, and must, as the word is fitted to the room of one layout. A width of 400 is stacked above a
// height of 220.
bool LogoStacked(const Frame& k) { return k.h > k.w * 0.55f; }

// Needs only the picture's size, so it can run before there is a raster. Beside the emblem the
// word may take the width less 1.05 heights; PaintLogo uses 1.02 of them, so emblem and word fit
// together.
Word LogoWord(const Frame& k, const SpritePainter::Lettering& lettering) {
    const bool stacked = LogoStacked(k);
    Word word = FitWord(lettering, "Gyrelance", static_cast<int>(stacked ? k.h * 0.3f : k.h * 0.72f),
                        stacked ? k.w * 0.94f : k.w - k.h * 1.05f);
    if (word.present()) {
        // A sixteenth of the word's height, at least one pixel: 80 gives 5.
        word.outline = std::max(1, word.th / 16);
        word.thick = Dilate(word.mask, word.tw, word.th, word.outline);
    }
    return word;
}

void PaintLogo(Canvas& k, const Word& word) {
    Raster& r = k.r;
    const bool stacked = LogoStacked(k);
    const std::vector<float>& mask = word.mask;
    const int tw = word.tw, th = word.th;
    const bool withWord = word.present();
    // Without a word the emblem takes the whole shorter side. Stacked, it takes at most 0.62 of
    // the height and leaves the rest to the letters.
    const float emblem = withWord ? (stacked ? std::min(k.w, k.h * 0.62f) : k.h) : k.s;
    float tx = 0, ty = 0;
    if (!withWord) {
        PaintEmblem(r, k.c, emblem);
        return;
    }
    if (stacked) {
        PaintEmblem(r, {k.c.x, emblem / 2}, emblem);
        tx = (k.w - static_cast<float>(tw)) / 2;
        // Centres the word in what is left below 0.95 of the emblem. At 400 by 300 the emblem is
        // 186, so a word 60 high starts at 176.7 + (123.3 - 60) / 2, about 208.
        ty = emblem * 0.95f + (k.h - emblem * 0.95f - static_cast<float>(th)) / 2;
    } else {
        // Emblem and word are centred as one group. With an emblem of 100 and a word of 300 in a
        // width of 600, the total is 402, the group starts at 99 and the word at 201.
        const float total = emblem * 1.02f + static_cast<float>(tw);
        const float x0 = (k.w - total) / 2;
        PaintEmblem(r, {x0 + emblem / 2, k.c.y}, emblem);
        tx = x0 + emblem * 1.02f;
        ty = (k.h - static_cast<float>(th)) / 2;
    }
    const int outline = word.outline;
    const std::vector<float>& thick = word.thick;
    // A mask is placed at whole pixels, so the position is rounded once and used for all three
    // layers, which keeps them aligned.
    const int ix = static_cast<int>(std::lround(tx)), iy = static_cast<int>(std::lround(ty));
    // Three layers from back to front: the grown mask moved down as a shadow, the same in place as
    // the outline, then the letters. `thick` has the mask's own size, so one position serves both.
    r.FillMask(thick, tw, th, ix, iy + outline, Raster::Solid(Alpha(kNavyDeep, 0.6f)));
    r.FillMask(thick, tw, th, ix, iy, Raster::Solid(kNavyDeep));
    r.FillMask(mask, tw, th, ix, iy,
               Raster::Linear({0, ty}, kAmberLight, {0, ty + static_cast<float>(th)}, kAmberDeep));
}

// ---------------------------------------------------------------- publisher

float CompanyMark(const Frame& k) { return std::min(k.h, k.w * 0.3f); }

Word CompanyWord(const Frame& k, const SpritePainter::Lettering& lettering) {
    const float mark = CompanyMark(k);
    // The room is what PaintCompanyLogo leaves beside the mark, so both must use the same 1.15. At
    // 400 by 100 the mark is 100, the first height tried 42 and the room 285.
    return FitWord(lettering, "BRENVIK GAMES", static_cast<int>(mark * 0.42f), k.w - mark * 1.15f);
}

// The publisher's mark: an amber disc pierced by a cream arrow, and its name in cream beside it.
void PaintCompanyLogo(Canvas& k, const Word& word) {
    Raster& r = k.r;
    const float mark = CompanyMark(k);
    const std::vector<float>& mask = word.mask;
    const int tw = word.tw, th = word.th;
    const bool withWord = word.present();
    // The mark and its name are centred as a group; without a name the mark alone is centred.
    const float total = withWord ? mark * 1.15f + static_cast<float>(tw) : mark;
    const Vec2 centre{(k.w - total) / 2 + mark / 2, k.c.y};
    const float radius = mark * 0.46f;
    SoftCircle(r, centre + Vec2{0, mark * 0.03f}, radius, mark * 0.05f, Alpha(kNavyDeep, 0.5f));
    r.FillCircle(centre, radius, Raster::Linear({0, centre.y - radius}, kAmberLight, {0, centre.y + radius}, kAmberDeep));
    r.FillCircle(centre, radius * 0.62f, Raster::Solid(kNavy));
    r.FillCircle(centre, radius * 0.3f, Raster::Solid(kAmber));
    // The arrow crosses the disc from lower left to upper right.
    const Vec2 from = centre + Vec2{-radius * 1.05f, radius * 1.05f}, to = centre + Vec2{radius * 0.55f, -radius * 0.55f};
    // The shaft starts outside the disc, about 1.48 radii from the centre, and ends inside it at
    // 0.78. The head adds 0.16 of the mark's size, which brings its point to about 1.13 radii,
    // just past the rim.
    r.StrokeLine(from, to, std::max(2.0f, mark * 0.06f), Raster::Solid(kCream));
    // The direction as a unit vector, so that the head's length and half width below are plain
    // pixels.
    const Vec2 dir = (to - from) * (1.0f / (to - from).Length());
    const Vec2 side{-dir.y, dir.x};
    const float head = mark * 0.16f;
    r.FillPolygon({to + dir * head, to + side * (head * 0.6f), to - side * (head * 0.6f)}, Raster::Solid(kCream));
    if (!withWord) return;
    // Starts 1.15 marks after the group's left edge, the same share that `total` counts for the
    // mark.
    const int ix = static_cast<int>(std::lround((k.w - total) / 2 + mark * 1.15f));
    const int iy = static_cast<int>(std::lround((k.h - static_cast<float>(th)) / 2));
    r.FillMask(mask, tw, th, ix, iy, Raster::Solid(kCream));
}

// ---------------------------------------------------------------- unknown

void PaintNeutral(Canvas& k) {
    // Half a pixel in on each side, so the smooth edge stays inside the picture.
    const Rect all{0.5f, 0.5f, k.w - 1, k.h - 1};
    const float radius = k.s * 0.15f;
    k.r.FillRoundedRect(all, radius, k.Vertical(Color::Hex(0xB8C2D3), Color::Hex(0x8C98AD)));
    k.r.StrokeRoundedRect(all, radius, std::max(1.0f, k.s * 0.03f), Raster::Solid(Color::Hex(0x5B677C)));
}

// ---------------------------------------------------------------- table

enum class Picture {
    // A new picture needs a value here, its names in Table() and a case in Prepare(). A value
    // without a case gets the neutral plate, though its name still counts as known.
    Disc, DiscOverlay, Arrow, Bow, StringAtRest, StringDrawn, Burst, LevelLocked, LevelCompleted, LevelCurrent,
    SoundOn, SoundOff, HapticOn, HapticOff, Logo, Button, Panel, Ring, Circle, VideoMark, IconBack, IconShop,
    IconSettings, IconInfo, IconClose, CompanyLogo,
};

const std::unordered_map<std::string, Picture>& Table() {
    // Built at the first call and only read afterwards.
    static const std::unordered_map<std::string, Picture> table = [] {
        std::unordered_map<std::string, Picture> t;
        auto add = [&t](std::initializer_list<const char*> names, Picture p) {
            // Names are stored as keys, so they match in any spelling Key() treats alike. If two
            // names give the same key, the first one added wins, as emplace does not replace.
            for (const char* n : names) t.emplace(SpritePainter::Key(n), p);
        };
        add({"Gameplay/Disc", "target", "dot"}, Picture::Disc);
        add({"Gameplay/DiscOverlay", "disc_flash", "dot_overlay"}, Picture::DiscOverlay);
        add({"Gameplay/Arrow", "dummy_arrow", "falling_arrow"}, Picture::Arrow);
        add({"Gameplay/Bow"}, Picture::Bow);
        add({"Gameplay/BowStringNormal", "bow_string"}, Picture::StringAtRest);
        add({"Gameplay/BowStringPrepared", "bow_string_drawn"}, Picture::StringDrawn);
        add({"Gameplay/Burst", "hit_animation", "hit"}, Picture::Burst);
        add({"level_locked", "level_lock"}, Picture::LevelLocked);
        add({"level_completed", "level_unlocked", "level_unlock"}, Picture::LevelCompleted);
        add({"level_current"}, Picture::LevelCurrent);
        add({"sound_on"}, Picture::SoundOn);
        add({"sound_off"}, Picture::SoundOff);
        add({"haptic_on", "vibration_on"}, Picture::HapticOn);
        add({"haptic_off", "vibration_off"}, Picture::HapticOff);
        add({"logo", "logo_title", "title", "wordmark", "game_logo"}, Picture::Logo);
        add({"button_rounded", "button", "rounded_button"}, Picture::Button);
        add({"panel_rounded", "panel", "rounded_panel"}, Picture::Panel);
        add({"ring_countdown", "ring"}, Picture::Ring);
        add({"circle", "disc_white"}, Picture::Circle);
        add({"video_mark", "video"}, Picture::VideoMark);
        add({"icon_back"}, Picture::IconBack);
        add({"icon_shop"}, Picture::IconShop);
        add({"icon_settings"}, Picture::IconSettings);
        add({"icon_info"}, Picture::IconInfo);
        add({"icon_close"}, Picture::IconClose);
        add({"company_logo", "publisher_logo"}, Picture::CompanyLogo);
        return t;
    }();
    return table;
}

}  // namespace

std::string SpritePainter::Key(std::string_view name) {
    // Only what follows the last slash counts, so "Gameplay/Disc" and "Disc" are the same picture.
    // A name that ends in a slash gives an empty key.
    if (const auto slash = name.find_last_of('/'); slash != std::string_view::npos) name = name.substr(slash + 1);
    std::string key;
    key.reserve(name.size());
    for (char ch : name) {
        // Separators are dropped, so "icon_back", "Icon-Back" and "IconBack" all become
        // "iconback". Of a file ending only the dot goes: "logo.png" becomes "logopng", which is
        // not "logo".
        if (ch == '_' || ch == '-' || ch == ' ' || ch == '.') continue;
        // The cast to unsigned char is required: tolower is undefined for the negative values a
        // plain char can have.
        key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    }
    return key;
}

// The same lookup as Prepare() does, so both agree on which names are known.
bool SpritePainter::Knows(std::string_view name) { return Table().count(Key(name)) > 0; }

const std::vector<std::string_view>& SpritePainter::Names() {
    // One name for each picture, the first of those Table() gives it. The list is kept by hand and
    // has to follow the table.
    static const std::vector<std::string_view> names{
        "Gameplay/Disc", "Gameplay/DiscOverlay", "Gameplay/Arrow", "Gameplay/Bow", "Gameplay/BowStringNormal",
        "Gameplay/BowStringPrepared", "Gameplay/Burst", "level_locked", "level_completed", "level_current",
        "sound_on", "sound_off", "haptic_on", "haptic_off", "logo", "button_rounded", "panel_rounded",
        "ring_countdown", "circle", "video_mark", "icon_back", "icon_shop", "icon_settings", "icon_info",
        "icon_close", "company_logo"};
    return names;
}

Raster::Painting SpritePainter::Prepare(const SpritePaintRequest& request, bool& known) const {
    const auto found = Table().find(Key(request.name));
    known = found != Table().end();
    if (!known) return [](Raster& r) { Canvas k(r); PaintNeutral(k); };
    // At least 1 by 1, the same limits as the raster gets in Paint() and PaintRgba8(); otherwise
    // the words would be fitted to a size other than the one painted.
    const Frame frame(std::max(request.width, 1), std::max(request.height, 1));
    // Wraps a painter that needs nothing but the canvas. The function pointer is captured by
    // value, as the closure runs after this call has returned.
    auto plain = [](void (*painter)(Canvas&)) -> Raster::Painting {
        return [painter](Raster& r) {
            Canvas k(r);
            painter(k);
        };
    };
    switch (found->second) {
        case Picture::Disc: return plain(PaintDisc);
        case Picture::DiscOverlay: return plain(PaintWhiteDisc);
        case Picture::Arrow: return plain(PaintArrow);
        case Picture::Bow: return plain(PaintBow);
        case Picture::StringAtRest: return plain(PaintStringAtRest);
        case Picture::StringDrawn: return plain(PaintStringDrawn);
        case Picture::Burst: return plain(PaintBurst);
        case Picture::LevelLocked: return plain(PaintLevelLocked);
        case Picture::LevelCompleted: return plain(PaintLevelCompleted);
        case Picture::LevelCurrent: return plain(PaintLevelCurrent);
        case Picture::SoundOn: return plain(PaintSoundOn);
        case Picture::SoundOff: return plain(PaintSoundOff);
        case Picture::HapticOn: return plain(PaintHapticOn);
        case Picture::HapticOff: return plain(PaintHapticOff);
        case Picture::Logo:
            // The word is lettered here, once, and moved into the closure, so a picture painted in
            // many bands does not letter and grow it again for each.
            return [word = LogoWord(frame, lettering_)](Raster& r) {
                Canvas k(r);
                PaintLogo(k, word);
            };
        case Picture::Button:
            // Captures a copy of the request, not a reference, since the painting may outlive this
            // call.
            return [request](Raster& r) {
                Canvas k(r);
                PaintButton(k, request);
            };
        case Picture::Panel:
            return [request](Raster& r) {
                Canvas k(r);
                PaintPanel(k, request);
            };
        case Picture::Ring: return plain(PaintRing);
        case Picture::Circle: return plain(PaintCircle);
        case Picture::VideoMark: return plain(PaintVideoMark);
        case Picture::IconBack: return plain(PaintIconBack);
        case Picture::IconShop: return plain(PaintIconShop);
        case Picture::IconSettings: return plain(PaintIconSettings);
        case Picture::IconInfo: return plain(PaintIconInfo);
        case Picture::IconClose: return plain(PaintIconClose);
        case Picture::CompanyLogo:
            return [word = CompanyWord(frame, lettering_)](Raster& r) {
                Canvas k(r);
                PaintCompanyLogo(k, word);
            };
    }
    // Reached only by a picture without a case above.
    return [](Raster& r) { Canvas k(r); PaintNeutral(k); };
}

bool SpritePainter::Paint(const SpritePaintRequest& request, Raster& out) const {
    bool known = false;
    const Raster::Painting painting = Prepare(request, known);
    // Replaces whatever `out` held with a new raster of the whole picture. An unknown name is
    // painted too, as the neutral plate, and only the returned value tells.
    out = Raster(std::max(request.width, 1), std::max(request.height, 1));
    painting(out);
    return known;
}

std::vector<std::uint8_t> SpritePainter::PaintRgba8(const SpritePaintRequest& request, bool* known,
                                                    std::size_t bandPixels) const {
    bool found = false;
    // Prepared once, before the bands: the raster may call the painting many times, and each call
    // builds its own canvas.
    const Raster::Painting painting = Prepare(request, found);
    // `known` may be null when the caller does not care.
    if (known) *known = found;
    return Raster::PaintRgba8(std::max(request.width, 1), std::max(request.height, 1), painting, bandPixels);
}

}  // namespace engine
