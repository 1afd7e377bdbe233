/*
 * Stores canvas calls as plain records, with the points of all polygons in one shared array, and
 * hashes them so that two frames can be compared without drawing either.
 */
#include "engine/backend/core/CanvasRecord.h"

#include "engine/backend/core/Signature.h"

namespace engine {

void CanvasRecord::Clear() {
    calls_.clear();
    points_.clear();
}

void CanvasRecord::Draw(int texture, const Map& map, int r, int g, int b, float alpha) {
    calls_.push_back({Kind::Draw, texture, map, r, g, b, alpha});
}

void CanvasRecord::Polygon(int texture, const float* points, int count, const Map& map, int r, int g, int b,
                           float alpha) {
    if (count <= 0) return;
    // The start is taken before the points are appended and counts floats, while count counts
    // points: after a triangle, a quad has firstPoint 6 and pointCount 4.
    calls_.push_back({Kind::Polygon, texture, map, r, g, b, alpha, static_cast<std::uint32_t>(points_.size()),
                      static_cast<std::uint32_t>(count)});
    points_.insert(points_.end(), points, points + 2 * static_cast<std::size_t>(count));
}

void CanvasRecord::Clip(float left, float top, float width, float height) {
    // The rectangle travels in the first four numbers of the map, where Issue and the signature
    // find it.
    calls_.push_back({Kind::Clip, 0, {left, top, width, height, 0, 0}});
}

void CanvasRecord::Unclip() { calls_.push_back({Kind::Unclip}); }

std::uint64_t CanvasRecord::Signature() const {
    engine::Signature hash;
    hash.Value(calls_.size());
    for (const Call& call : calls_) {
        // Field by field: the struct's padding says nothing.
        hash.Value(call.kind);
        hash.Value(call.texture);
        for (float v : call.map) hash.Value(v);
        hash.Value(call.r);
        hash.Value(call.g);
        hash.Value(call.b);
        hash.Value(call.alpha);
        // Says how the shared points divide among the polygons; firstPoint follows from these
        // counts, so it is not hashed.
        hash.Value(call.pointCount);
    }
    if (!points_.empty()) hash.Bytes(points_.data(), points_.size() * sizeof(float));
    return hash.value;
}

}  // namespace engine
