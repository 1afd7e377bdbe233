#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Math.h"

namespace engine {

// A small software canvas for pictures made by code: shapes given as signed distances (negative inside,
// in pixels), so every edge gets one pixel of smooth coverage at any size. Pixel coordinates run from the
// top-left corner, y down, pixel centres at +0.5. Colours are kept premultiplied while painting.
//
// A raster may hold a band of a picture's rows only: it then paints and keeps those rows, shapes and paints
// still given in the whole picture's pixels, and each pixel gets the very value painting the whole picture
// gives it (a fill's pixels depend on their own row only).
class Raster {
public:
    // The colour of a fill at a point (straight alpha).
    using Paint = std::function<Color(float x, float y)>;
    // Signed distance to a shape's edge at a point.
    using Distance = std::function<float(float x, float y)>;
    enum class Mode { Over, Erase };

    // Paints a whole picture (or one band of it) into a raster.
    using Painting = std::function<void(Raster&)>;
    // A band's floats: pictures up to this many pixels are painted whole, larger ones in bands of at most
    // this many (512 KiB of floats).
    static constexpr std::size_t kBandPixels = std::size_t{1} << 15;

    Raster() = default;
    Raster(int width, int height);
    // Rows [top, top + rows) of a width x height picture, clipped to it.
    static Raster Band(int width, int height, int top, int rows);

    int width() const { return width_; }
    int height() const { return height_; }
    // The rows kept: all of them but in a band.
    int top() const { return top_; }
    int rows() const { return rows_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    // Premultiplied RGBA at a pixel (clear outside the rows kept).
    Color At(int x, int y) const;

    static Paint Solid(Color color);
    // From `a` at `from` to `b` at `to`, clamped beyond.
    static Paint Linear(Vec2 from, Color a, Vec2 to, Color b);
    static Paint Radial(Vec2 centre, float radius, Color inner, Color outer);

    // Fills the shape over the pixels of `box` (x, y, width, height; clipped to the canvas).
    void Fill(Rect box, const Distance& distance, const Paint& paint, float opacity = 1, Mode mode = Mode::Over);
    // The same for a true signed distance (one that changes by at most a pixel per pixel, as a circle's,
    // a rounded rectangle's, and their rings' do): what lies surely outside or inside the edge is not
    // measured pixel by pixel, with the very same result.
    void FillField(Rect box, const Distance& distance, const Paint& paint, float opacity = 1, Mode mode = Mode::Over);

    void FillCircle(Vec2 centre, float radius, const Paint& paint, Mode mode = Mode::Over);
    void FillRing(Vec2 centre, float outer, float inner, const Paint& paint, Mode mode = Mode::Over);
    void FillEllipse(Vec2 centre, Vec2 radii, const Paint& paint);
    // Corner radius clamped to half the shorter side.
    void FillRoundedRect(Rect rect, float radius, const Paint& paint, Mode mode = Mode::Over);
    void StrokeRoundedRect(Rect rect, float radius, float width, const Paint& paint);
    // Any simple polygon (even-odd rule).
    void FillPolygon(const std::vector<Vec2>& points, const Paint& paint, Mode mode = Mode::Over);
    // A line with round ends; a polyline is one shape, so its joints are not painted twice.
    void StrokeLine(Vec2 a, Vec2 b, float width, const Paint& paint, Mode mode = Mode::Over);
    void StrokePolyline(const std::vector<Vec2>& points, float width, const Paint& paint, Mode mode = Mode::Over);
    // A polyline whose width runs from widths[i] at points[i] to widths[i+1].
    void StrokeTapered(const std::vector<Vec2>& points, const std::vector<float>& widths, const Paint& paint);
    // An arc from angle a0 to a1 (degrees, 0 to the right, growing clockwise on screen), round ends.
    void StrokeArc(Vec2 centre, float radius, float width, float a0, float a1, const Paint& paint,
                   Mode mode = Mode::Over);
    // Paints through a coverage mask (0..1, maskWidth x maskHeight) placed with its top-left at (x, y).
    void FillMask(const std::vector<float>& mask, int maskWidth, int maskHeight, int x, int y, const Paint& paint,
                  float opacity = 1);

    // Straight-alpha RGBA bytes of the rows kept, top row first. Fully transparent pixels take the colour of
    // their visible neighbours, so a filtered texture does not grow dark fringes.
    std::vector<std::uint8_t> ToRgba8() const;
    // ToRgba8's bytes of the picture `paint` paints: above `bandPixels` pixels, band by band into one raster
    // of at most that many that each band reuses, so that the picture's floats are never all held at once
    // and its bytes are the only buffer of its size. `paint` is called once a band.
    static std::vector<std::uint8_t> PaintRgba8(int width, int height, const Painting& paint,
                                                std::size_t bandPixels = kBandPixels);
    // A channel of 0..1 as a byte: std::lround(Clamp01(v) * 255), halves away from zero and NaN as 0, without
    // the library call (a first frame converts millions of channels).
    static std::uint8_t ToByte(float v) {
        const float scaled = Mathf::Clamp01(v) * 255.0f;
        if (!(scaled >= 0.0f)) return 0;
        const int whole = static_cast<int>(scaled);
        // Exact: below 2^23 a float's fraction is representable.
        return static_cast<std::uint8_t>(whole + (scaled - static_cast<float>(whole) >= 0.5f ? 1 : 0));
    }

    // Helpers for painters.
    static float RoundedRectDistance(Vec2 p, Rect rect, float radius);
    static float SegmentDistance(Vec2 p, Vec2 a, Vec2 b);
    static Vec2 Bezier(Vec2 a, Vec2 control, Vec2 b, float t);

    // Whether a paint gives one colour along each row (a plain colour, a top-to-bottom gradient), which a
    // fill then asks once a row.
    static bool SameAlongRows(const Paint& paint);

private:
    struct SolidPaint;
    struct LinearPaint;
    void Fill(Rect box, const Distance& distance, const Paint& paint, float opacity, Mode mode, bool field);
    void Blend(int x, int y, Color premultiplied, Mode mode);
    // Moves a band to other rows, cleared, in the storage it has.
    void MoveBand(int top, int rows);
    const float* Row(int y) const;

    int width_ = 0;
    int height_ = 0;
    int top_ = 0;
    int rows_ = 0;
    std::vector<float> pixels_;  // premultiplied RGBA of rows [top_, top_ + rows_)
};

}  // namespace engine
