#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// A frame's draw calls in a 2D canvas's terms (the page's), gathered before any reaches the canvas: the page
// compares a frame's signature with the one on screen and makes no canvas call when they are the same (the
// same pictures, maps, colours, polygons and clips give the same pixels). Issuing the record makes the calls
// in the order they were added.
//
// The storage only grows: a steady frame allocates nothing.
class CanvasRecord {
public:
    // From a picture's pixels to the canvas: x' = a x + c y + e, y' = b x + d y + f.
    using Map = std::array<float, 6>;

    void Clear();
    // Picture `texture` (the page's id) through the map, its colour multiplied by (r, g, b), faded by alpha.
    void Draw(int texture, const Map& map, int r, int g, int b, float alpha);
    // A polygon of `count` canvas points (x, y pairs): filled with the colour when `texture` is 0, else the
    // picture drawn through the map inside it.
    void Polygon(int texture, const float* points, int count, const Map& map, int r, int g, int b, float alpha);
    // What follows is drawn only inside the rectangle (canvas pixels), until Unclip or the next Clip.
    void Clip(float left, float top, float width, float height);
    void Unclip();

    std::size_t size() const { return calls_.size(); }
    // Stands for every call, in order.
    std::uint64_t Signature() const;

    // Makes the calls on `canvas`: canvas.Draw(texture, map, r, g, b, alpha), canvas.Polygon(texture,
    // points, count, map, r, g, b, alpha), canvas.Clip(left, top, width, height), canvas.Unclip().
    template <class Canvas>
    void Issue(Canvas& canvas) const {
        for (const Call& call : calls_) {
            switch (call.kind) {
                case Kind::Draw: canvas.Draw(call.texture, call.map, call.r, call.g, call.b, call.alpha); break;
                case Kind::Polygon:
                    canvas.Polygon(call.texture, points_.data() + call.firstPoint, static_cast<int>(call.pointCount),
                                   call.map, call.r, call.g, call.b, call.alpha);
                    break;
                case Kind::Clip: canvas.Clip(call.map[0], call.map[1], call.map[2], call.map[3]); break;
                case Kind::Unclip: canvas.Unclip(); break;
            }
        }
    }

private:
    enum class Kind : std::uint8_t { Draw, Polygon, Clip, Unclip };
    struct Call {
        Kind kind = Kind::Draw;
        int texture = 0;
        Map map{};  // a clip's left, top, width and height
        int r = 255, g = 255, b = 255;
        float alpha = 1;
        std::uint32_t firstPoint = 0, pointCount = 0;
    };
    std::vector<Call> calls_;
    std::vector<float> points_;
};

}  // namespace engine
