/*
 * Paints antialiased shapes into a float buffer of premultiplied RGBA and turns it into
 * straight-alpha bytes. Most shapes describe themselves as a distance to their edge, negative
 * inside; Fill makes coverage of it, asks the paint for a colour and hands the result to Blend,
 * while FillMask brings its own coverage. The buffer may hold just a band of the picture's rows,
 * yet coordinates are always the whole picture's and drawing is clipped to the band. PaintRgba8
 * relies on this to run one painting several times, band after band.
 */
#include "engine/backend/core/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {

Color Lerp(Color a, Color b, float t) {
    // Clamped, so a gradient holds its end colours beyond its ends.
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rect Grow(Rect r, float by) { return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; }

Rect BoundsOf(const std::vector<Vec2>& points, float grow) {
    if (points.empty()) return {};
    float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (Vec2 p : points) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Grow({x0, y0, x1 - x0, y1 - y0}, grow);
}

// Straight-alpha bytes of `count` premultiplied pixels; fully transparent ones are left as they are.
void Straighten(const float* pixels, std::size_t count, std::uint8_t* out) {
#if defined(__SSE2__)
    // A pixel's four channels at once, with ToByte's very rounding: the same IEEE quotients, clamped (NaN
    // as 0), scaled, truncated, and one more from a fraction of a half.
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), full = _mm_set1_ps(255.0f), half = _mm_set1_ps(0.5f);
    // Selects the highest lane, which is alpha, as _mm_set_epi32 takes its arguments from the
    // highest lane down.
    const __m128 alphaLane = _mm_castsi128_ps(_mm_set_epi32(-1, 0, 0, 0));
    for (std::size_t i = 0; i < count; ++i) {
        const float* p = &pixels[i * 4];
        // Skipping these also keeps the division below from a zero alpha.
        if (p[3] <= 0) continue;
        const __m128 v = _mm_loadu_ps(p);
        const __m128 straight = _mm_div_ps(v, _mm_set1_ps(p[3]));
        // Colour comes from the quotient but alpha from the pixel itself, since alpha divided by
        // itself would be 1.
        const __m128 c = _mm_or_ps(_mm_and_ps(alphaLane, v), _mm_andnot_ps(alphaLane, straight));
        // maxps answers its second operand where the first is NaN.
        const __m128 scaled = _mm_mul_ps(_mm_min_ps(_mm_max_ps(c, zero), one), full);
        __m128i whole = _mm_cvttps_epi32(scaled);
        const __m128 up = _mm_cmpge_ps(_mm_sub_ps(scaled, _mm_cvtepi32_ps(whole)), half);
        // A true comparison is all ones, that is -1, so subtracting it adds one: 127.5 truncates
        // to 127, leaves 0.5 and becomes 128.
        whole = _mm_sub_epi32(whole, _mm_castps_si128(up));
        // Narrows 32 bits to 16 and then to 8; the lowest four bytes are then r, g, b, a in memory
        // order.
        const __m128i words = _mm_packs_epi32(whole, whole);
        const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
        std::memcpy(&out[i * 4], &bytes, 4);
    }
#else
    const auto byte = &Raster::ToByte;
    for (std::size_t i = 0; i < count; ++i) {
        const float* p = &pixels[i * 4];
        if (p[3] <= 0) continue;
        out[i * 4 + 0] = byte(p[0] / p[3]);
        out[i * 4 + 1] = byte(p[1] / p[3]);
        out[i * 4 + 2] = byte(p[2] / p[3]);
        out[i * 4 + 3] = byte(p[3]);
    }
#endif
}

// Bleed: a transparent pixel of `row` next to visible ones takes their average colour (alpha stays 0). The
// rows above and below are null at the picture's edges.
void Bleed(const float* above, const float* row, const float* below, int width, std::uint8_t* out) {
    // Sums the premultiplied colours of up to eight neighbours and divides by their summed alpha,
    // so stronger pixels weigh more: opaque red beside half-opaque blue gives r = 1 / 1.5 and b =
    // 0.5 / 1.5. Without this, filtering a scaled picture could mix the black of empty pixels into
    // its edges.
    const auto byte = &Raster::ToByte;
    const float* lines[3] = {above, row, below};
    for (int x = 0; x < width; ++x) {
        if (row[static_cast<std::size_t>(x) * 4 + 3] > 0) continue;
        float r = 0, g = 0, b = 0, w = 0;
        for (const float* line : lines) {
            if (!line) continue;
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx;
                if (nx < 0 || nx >= width) continue;
                const float* q = &line[static_cast<std::size_t>(nx) * 4];
                if (q[3] <= 0) continue;
                r += q[0];
                g += q[1];
                b += q[2];
                w += q[3];
            }
        }
        // With no visible neighbour there is no colour to take, and the bytes stay as they were.
        if (w <= 0) continue;
        std::uint8_t* o = &out[static_cast<std::size_t>(x) * 4];
        o[0] = byte(r / w);
        o[1] = byte(g / w);
        o[2] = byte(b / w);
    }
}

}  // namespace

// Holds the whole picture, fully transparent. The buffer is sized from width_ and height_, so
// those members must be declared ahead of pixels_.
Raster::Raster(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), rows_(height_),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0.0f) {}

// Makes a raster that knows the full picture's size but stores only some of its rows; height_
// stays the picture's height, and rows_ says how many are in memory.
Raster Raster::Band(int width, int height, int top, int rows) {
    Raster band;
    band.width_ = std::max(width, 0);
    band.height_ = std::max(height, 0);
    band.MoveBand(top, rows);
    return band;
}

// Moves the window and wipes it, so whatever is still needed of the old rows must be copied out
// first. The range is cut to the picture: at a height of 100, top 90 with 30 rows keeps 10.
void Raster::MoveBand(int top, int rows) {
    top_ = std::clamp(top, 0, height_);
    rows_ = std::clamp(rows, 0, height_ - top_);
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(rows_) * 4, 0.0f);
}

// Takes a row number of the whole picture and does not check it: y must lie from top_ to top_ +
// rows_ - 1.
const float* Raster::Row(int y) const {
    return pixels_.data() + static_cast<std::size_t>(y - top_) * static_cast<std::size_t>(width_) * 4;
}

// Gives the premultiplied colour, and clear for a pixel outside the picture or the present band.
Color Raster::At(int x, int y) const {
    if (x < 0 || y < top_ || x >= width_ || y >= top_ + rows_) return Color::Clear();
    const float* p = Row(y) + static_cast<std::size_t>(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// The paints whose colour is the same along a row, recognised by a fill so that it asks once a row.
struct Raster::SolidPaint {
    Color color;
    Color operator()(float, float) const { return color; }
};

struct Raster::LinearPaint {
    Vec2 from, d;
    float length2;
    Color a, b;
    // Projects the point onto the gradient's line: from (0, 0) to (0, 10), y = 2.5 gives 25 / 100,
    // a quarter of the way from a to b.
    Color operator()(float x, float y) const { return Lerp(a, b, Vec2::Dot(Vec2{x, y} - from, d) / length2); }
};

Raster::Paint Raster::Solid(Color color) { return SolidPaint{color}; }

Raster::Paint Raster::Linear(Vec2 from, Color a, Vec2 to, Color b) {
    const Vec2 d = to - from;
    // The floor keeps a gradient whose two ends coincide from dividing by zero; d is then zero and
    // the colour is a throughout.
    return LinearPaint{from, d, std::max(Vec2::Dot(d, d), 1e-6f), a, b};
}

// Tells whether a fill may ask the paint once per row. target finds only the exact type stored, so
// any other callable, Radial's lambda included, counts as varying and is asked at each covered
// pixel.
bool Raster::SameAlongRows(const Paint& paint) {
    if (paint.target<SolidPaint>()) return true;
    // Top to bottom: x only ever adds (x - from.x) * 0 to the product, which changes no sum.
    const LinearPaint* linear = paint.target<LinearPaint>();
    return linear && linear->d.x == 0;
}

Raster::Paint Raster::Radial(Vec2 centre, float radius, Color inner, Color outer) {
    const float r = std::max(radius, 1e-3f);
    return [=](float x, float y) { return Lerp(inner, outer, (Vec2{x, y} - centre).Length() / r); };
}

// Composes one premultiplied colour onto a pixel, with no bounds check: callers clip to the band
// first. Over adds the colour to what its alpha lets through, so (0.5, 0.5, 0.5, 0.5) on opaque
// black gives 0.5 grey with alpha 0.5 + 0.5 = 1. Erase uses only the colour's alpha and scales all
// four channels down.
void Raster::Blend(int x, int y, Color c, Mode mode) {
    float* p = &pixels_[(static_cast<std::size_t>(y - top_) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
    if (mode == Mode::Erase) {
        const float keep = 1 - c.a;
        for (int i = 0; i < 4; ++i) p[i] *= keep;
        return;
    }
    const float keep = 1 - c.a;
    p[0] = c.r + p[0] * keep;
    p[1] = c.g + p[1] * keep;
    p[2] = c.b + p[2] * keep;
    p[3] = c.a + p[3] * keep;
}

// For distances that may be approximate: each pixel of the clipped box is asked.
void Raster::Fill(Rect box, const Distance& distance, const Paint& paint, float opacity, Mode mode) {
    Fill(box, distance, paint, opacity, mode, false);
}

// For true distances only. One that grows faster than a pixel per pixel would make the fill skip
// pixels that belong to the edge.
void Raster::FillField(Rect box, const Distance& distance, const Paint& paint, float opacity, Mode mode) {
    Fill(box, distance, paint, opacity, mode, true);
}

void Raster::Fill(Rect box, const Distance& distance, const Paint& paint, float opacity, Mode mode, bool field) {
    // A true distance changes by at most a pixel per pixel: a pixel at distance d more than kSure beyond the
    // edge (or inside it) has neighbours up to d - kSure along its row just as far out (in), whose coverage
    // is then 0 (or 1) exactly, so their distances need not be asked. The margin is far above float error.
    constexpr float kSure = 0.6f;
    // Shapes reach half a pixel beyond their edge, so the box passed in must already include that
    // margin; here it is only cut to the picture and the band.
    const int x0 = std::max(0, static_cast<int>(std::floor(box.x)));
    const int y0 = std::max(top_, static_cast<int>(std::floor(box.y)));
    const int x1 = std::min(width_, static_cast<int>(std::ceil(box.xMax())));
    const int y1 = std::min(top_ + rows_, static_cast<int>(std::ceil(box.yMax())));
    const bool rowPaint = SameAlongRows(paint);
    for (int y = y0; y < y1; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        // Below the first pixel centre, 0.5, so each row starts by asking.
        float knownUntil = -1;  // pixel centres up to here are as far out (or in) as the last one asked
        bool knownInside = false;
        bool rowAsked = false;
        Color rowColor;
        for (int x = x0; x < x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            float coverage;
            if (px <= knownUntil) {
                coverage = knownInside ? opacity : 0.0f;
            } else {
                const float d = distance(px, py);
                // The edge is softened over one pixel: d = 0 covers half, 0.25 covers a quarter,
                // -0.5 or less covers fully and 0.5 or more not at all.
                coverage = Mathf::Clamp01(0.5f - d) * opacity;
                if (field && std::abs(d) > kSure) {
                    // At px = 10.5 with d = 5 this gives 14.9: the centres 11.5 to 14.5 reuse the
                    // answer and 15.5 is asked again.
                    knownUntil = px + (std::abs(d) - kSure);
                    knownInside = d < 0;
                }
            }
            if (coverage <= 0) continue;
            // A paint constant along rows is asked at the row's first covered pixel, and not at
            // all in rows the shape misses.
            if (!rowPaint || !rowAsked) {
                rowColor = paint(px, py);
                rowAsked = true;
            }
            const Color c = rowColor;
            // The paint's colour is straight, so it is multiplied by the final alpha here, as
            // Blend expects.
            const float a = Mathf::Clamp01(c.a) * coverage;
            if (a <= 0) continue;
            Blend(x, y, {c.r * a, c.g * a, c.b * a, a}, mode);
        }
    }
}

void Raster::FillCircle(Vec2 centre, float radius, const Paint& paint, Mode mode) {
    FillField(Grow({centre.x - radius, centre.y - radius, 2 * radius, 2 * radius}, 1),
              [=](float x, float y) { return (Vec2{x, y} - centre).Length() - radius; }, paint, 1, mode);
}

// A ring is the set of points within half its thickness of the middle radius: outer 10 and inner 6
// give 8 and 2, so a point 9 from the centre lies at 1 - 2 = -1, inside.
void Raster::FillRing(Vec2 centre, float outer, float inner, const Paint& paint, Mode mode) {
    const float mid = (outer + inner) / 2, half = (outer - inner) / 2;
    FillField(Grow({centre.x - outer, centre.y - outer, 2 * outer, 2 * outer}, 1),
              [=](float x, float y) { return std::abs((Vec2{x, y} - centre).Length() - mid) - half; }, paint, 1, mode);
}

// The distance is measured in a unit circle and scaled by the shorter radius, which is exact only
// along that axis: with radii 10 and 5, a point 2 beyond the long end reads 1. It therefore goes
// through Fill and not FillField.
void Raster::FillEllipse(Vec2 centre, Vec2 radii, const Paint& paint) {
    const float rx = std::max(radii.x, 1e-3f), ry = std::max(radii.y, 1e-3f);
    const float scale = std::min(rx, ry);
    Fill(Grow({centre.x - rx, centre.y - ry, 2 * rx, 2 * ry}, 1),
         [=](float x, float y) {
             const Vec2 q{(x - centre.x) / rx, (y - centre.y) / ry};
             return (q.Length() - 1) * scale;
         },
         paint);
}

// Measures from an inner rectangle shrunk by the radius, then takes the radius off. For 20 x 10
// centred on the origin with radius 2 the inner half size is (8, 3); the point (12, 0) gives q =
// (4, -3) and 4 + 0 - 2 = 2, its distance from the right edge at 10.
float Raster::RoundedRectDistance(Vec2 p, Rect rect, float radius) {
    // A larger radius would turn the inner half size negative; at the limit the short sides become
    // half circles.
    radius = std::clamp(radius, 0.0f, std::min(rect.width, rect.height) / 2);
    const Vec2 c = rect.center();
    const Vec2 half{rect.width / 2 - radius, rect.height / 2 - radius};
    const Vec2 q{std::abs(p.x - c.x) - half.x, std::abs(p.y - c.y) - half.y};
    const Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return outside.Length() + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

void Raster::FillRoundedRect(Rect rect, float radius, const Paint& paint, Mode mode) {
    FillField(Grow(rect, 1), [=](float x, float y) { return RoundedRectDistance({x, y}, rect, radius); }, paint, 1, mode);
}

// The line is centred on the rectangle's edge, half its width to either side, so the box grows
// outward to hold it.
void Raster::StrokeRoundedRect(Rect rect, float radius, float width, const Paint& paint) {
    FillField(Grow(rect, width + 1),
              [=](float x, float y) { return std::abs(RoundedRectDistance({x, y}, rect, radius)) - width / 2; }, paint);
}

float Raster::SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a, ap = p - a;
    const float length2 = Vec2::Dot(ab, ab);
    // Clamping t makes points beyond an end measure to that end, which gives strokes round caps; a
    // segment of no length counts as a point.
    const float t = length2 > 0 ? Mathf::Clamp01(Vec2::Dot(ap, ab) / length2) : 0.0f;
    return (ap - ab * t).Length();
}

// The weights sum to 1, so t = 0 gives a and t = 1 gives b; at 0.5 they are a quarter, a half and
// a quarter, and the curve generally passes beside the control point.
Vec2 Raster::Bezier(Vec2 a, Vec2 control, Vec2 b, float t) {
    const float u = 1 - t;
    return a * (u * u) + control * (2 * u * t) + b * (t * t);
}

// Takes the distance to the nearest side and finds its sign by counting the sides a ray to the
// right crosses: an odd count is inside. The last point joins the first, and overlapping parts can
// cancel out.
void Raster::FillPolygon(const std::vector<Vec2>& points, const Paint& paint, Mode mode) {
    if (points.size() < 3) return;
    Fill(BoundsOf(points, 1),
         [&points](float x, float y) {
             const Vec2 p{x, y};
             float best = 1e30f;
             bool inside = false;
             for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                 const Vec2 a = points[j], b = points[i];
                 best = std::min(best, SegmentDistance(p, a, b));
                 // The two comparisons let a horizontal side through never, which keeps the
                 // division from zero, and count a corner shared by two sides that go on in the
                 // same direction once.
                 if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
             }
             return inside ? -best : best;
         },
         paint, 1, mode);
}

void Raster::StrokeLine(Vec2 a, Vec2 b, float width, const Paint& paint, Mode mode) {
    StrokePolyline({a, b}, width, paint, mode);
}

// One distance to the nearest segment serves the whole line, so joints are round and a translucent
// paint is not laid twice where segments meet. A single point draws a dot.
void Raster::StrokePolyline(const std::vector<Vec2>& points, float width, const Paint& paint, Mode mode) {
    if (points.empty()) return;
    const float half = width / 2;
    Fill(BoundsOf(points, half + 1),
         [&points, half](float x, float y) {
             float best = (Vec2{x, y} - points[0]).Length();
             for (std::size_t i = 1; i < points.size(); ++i)
                 best = std::min(best, SegmentDistance({x, y}, points[i - 1], points[i]));
             return best - half;
         },
         paint, 1, mode);
}

void Raster::StrokeTapered(const std::vector<Vec2>& points, const std::vector<float>& widths, const Paint& paint) {
    // Needs one width per point and at least one segment; otherwise nothing is drawn.
    if (points.size() < 2 || widths.size() != points.size()) return;
    const float widest = *std::max_element(widths.begin(), widths.end());
    Fill(BoundsOf(points, widest / 2 + 1),
         [&](float x, float y) {
             const Vec2 p{x, y};
             float best = 1e30f;
             for (std::size_t i = 1; i < points.size(); ++i) {
                 const Vec2 a = points[i - 1], ab = points[i] - a;
                 const float length2 = Vec2::Dot(ab, ab);
                 const float t = length2 > 0 ? Mathf::Clamp01(Vec2::Dot(p - a, ab) / length2) : 0.0f;
                 // The width runs evenly along a segment: from 4 to 8, a quarter of the way is 5
                 // wide, so half is 2.5.
                 const float half = (widths[i - 1] + (widths[i] - widths[i - 1]) * t) / 2;
                 best = std::min(best, (p - a - ab * t).Length() - half);
             }
             return best;
         },
         paint);
}

// Angles are in degrees and may come in either order. Points within the span measure to the
// circle, the others to the nearer end point, which rounds the ends.
void Raster::StrokeArc(Vec2 centre, float radius, float width, float a0, float a1, const Paint& paint, Mode mode) {
    if (a1 < a0) std::swap(a0, a1);
    const float span = a1 - a0;
    const float r0 = a0 * Mathf::Deg2Rad, r1 = a1 * Mathf::Deg2Rad;
    const Vec2 e0 = centre + Vec2{std::cos(r0), std::sin(r0)} * radius;
    const Vec2 e1 = centre + Vec2{std::cos(r1), std::sin(r1)} * radius;
    const float half = width / 2;
    const float outer = radius + half;
    Fill(Grow({centre.x - outer, centre.y - outer, 2 * outer, 2 * outer}, 1),
         [=](float x, float y) {
             const Vec2 d{x - centre.x, y - centre.y};
             // Measured from a0 and wrapped to one turn, so an arc may cross zero: from 350 to
             // 370, a point at 5 degrees comes to 15, within the span of 20.
             const float angle = Mathf::Repeat360(std::atan2(d.y, d.x) * Mathf::Rad2Deg - a0);
             if (angle <= span) return std::abs(d.Length() - radius) - half;
             return std::min((Vec2{x, y} - e0).Length(), (Vec2{x, y} - e1).Length()) - half;
         },
         paint, 1, mode);
}

// Lays a row-by-row coverage mask with its first value at pixel (x, y), dropping what falls
// outside the picture or band. A mask with fewer values than its stated size draws nothing.
void Raster::FillMask(const std::vector<float>& mask, int maskWidth, int maskHeight, int x, int y, const Paint& paint,
                      float opacity) {
    if (mask.size() < static_cast<std::size_t>(maskWidth) * static_cast<std::size_t>(maskHeight)) return;
    for (int my = 0; my < maskHeight; ++my) {
        const int py = y + my;
        if (py < top_ || py >= top_ + rows_) continue;
        for (int mx = 0; mx < maskWidth; ++mx) {
            const int px = x + mx;
            if (px < 0 || px >= width_) continue;
            const float coverage = mask[static_cast<std::size_t>(my) * static_cast<std::size_t>(maskWidth) + static_cast<std::size_t>(mx)] * opacity;
            if (coverage <= 0) continue;
            const Color c = paint(static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f);
            const float a = Mathf::Clamp01(c.a) * coverage;
            if (a > 0) Blend(px, py, {c.r * a, c.g * a, c.b * a, a}, Mode::Over);
        }
    }
}

// Converts the rows held. Straighten writes the visible pixels and Bleed the transparent ones,
// whose alpha stays at the initial 0. On a band, the edge rows see no neighbours beyond it.
std::vector<std::uint8_t> Raster::ToRgba8() const {
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> out(rowBytes * static_cast<std::size_t>(rows_), 0);
    if (out.empty()) return out;
    Straighten(pixels_.data(), static_cast<std::size_t>(width_) * static_cast<std::size_t>(rows_), out.data());
    for (int y = top_; y < top_ + rows_; ++y)
        Bleed(y > top_ ? Row(y - 1) : nullptr, Row(y), y + 1 < top_ + rows_ ? Row(y + 1) : nullptr, width_,
              &out[static_cast<std::size_t>(y - top_) * rowBytes]);
    return out;
}

// Runs the painting once for a small picture, or once per band to hold less float data at a time.
// The painting must draw the same shapes on every call, in whole-picture coordinates, or the bands
// will not join.
std::vector<std::uint8_t> Raster::PaintRgba8(int width, int height, const Painting& paint, std::size_t bandPixels) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    const std::size_t rowFloats = static_cast<std::size_t>(width) * 4, rowBytes = rowFloats;
    // A budget of 10000 pixels at width 1000 gives bands of 10 rows; there is at least one row,
    // however wide the picture.
    const int bandRows = width == 0 ? height
                                    : static_cast<int>(std::clamp<std::size_t>(bandPixels / static_cast<std::size_t>(width), 1,
                                                                               static_cast<std::size_t>(std::max(height, 1))));
    if (bandRows >= height) {
        Raster whole(width, height);
        paint(whole);
        return whole.ToRgba8();
    }
    std::vector<std::uint8_t> out(rowBytes * static_cast<std::size_t>(height), 0);
    Raster band = Band(width, height, 0, bandRows);
    // The two rows above the band: the colour a transparent pixel takes comes from the rows around it, so a
    // band's last row is finished once the next band is painted, from the row above it and the one below.
    std::vector<float> carry(rowFloats * 2, 0.0f);
    // Finds a row in the band or among the two carried above it, and null outside the picture; no
    // row before top_ - 2 may be asked for.
    auto row = [&](int y) -> const float* {
        if (y < 0 || y >= height) return nullptr;
        if (y >= band.top_) return band.Row(y);
        return &carry[static_cast<std::size_t>(y - (band.top_ - 2)) * rowFloats];
    };
    for (int top = 0; top < height; top += bandRows) {
        if (top > 0) band.MoveBand(top, bandRows);
        paint(band);
        const int end = top + band.rows_;
        Straighten(band.pixels_.data(), static_cast<std::size_t>(width) * static_cast<std::size_t>(band.rows_),
                   &out[static_cast<std::size_t>(top) * rowBytes]);
        // Finishes the row left over from the previous band and holds back this band's last: with
        // 10-row bands and a height of 25 the passes cover rows 0 to 8, 9 to 18 and 19 to 24.
        for (int y = std::max(top - 1, 0); y < (end == height ? end : end - 1); ++y)
            Bleed(row(y - 1), row(y), row(y + 1), width, &out[static_cast<std::size_t>(y) * rowBytes]);
        if (end == height) break;
        // Rows end - 2 and end - 1 go on to the next band: the first is this band's or, for a band of one row,
        // the one carried to it.
        float* above = carry.data();
        float* last = carry.data() + rowFloats;
        // The upper row is saved first: for a band of one row it comes from the old contents of
        // last, which the final copy overwrites.
        if (band.rows_ >= 2)
            std::memcpy(above, band.Row(end - 2), rowFloats * sizeof(float));
        else
            std::memcpy(above, last, rowFloats * sizeof(float));
        std::memcpy(last, band.Row(end - 1), rowFloats * sizeof(float));
    }
    return out;
}

}  // namespace engine
