#include "engine/backend/core/CanvasRecord.h"

#include "engine/backend/core/Signature.h"

namespace engine {

void CanvasRecord::Clear() {
    calls_.clear();
    points_.clear();
}

void CanvasRecord::Draw(int texture, const Map& map, int r, int g, int b, float alpha) {
    Call call;
    call.kind = Kind::Draw;
    call.texture = texture;
    call.map = map;
    call.r = r;
    call.g = g;
    call.b = b;
    call.alpha = alpha;
    calls_.push_back(call);
}

void CanvasRecord::Polygon(int texture, const float* points, int count, const Map& map, int r, int g, int b,
                           float alpha) {
    if (count <= 0) return;
    Call call;
    call.kind = Kind::Polygon;
    call.texture = texture;
    call.map = map;
    call.r = r;
    call.g = g;
    call.b = b;
    call.alpha = alpha;
    call.firstPoint = static_cast<std::uint32_t>(points_.size());
    call.pointCount = static_cast<std::uint32_t>(count);
    points_.insert(points_.end(), points, points + 2 * static_cast<std::size_t>(count));
    calls_.push_back(call);
}

void CanvasRecord::Clip(float left, float top, float width, float height) {
    Call call;
    call.kind = Kind::Clip;
    call.map = {left, top, width, height, 0, 0};
    calls_.push_back(call);
}

void CanvasRecord::Unclip() {
    Call call;
    call.kind = Kind::Unclip;
    calls_.push_back(call);
}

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
        hash.Value(call.pointCount);
    }
    if (!points_.empty()) hash.Bytes(points_.data(), points_.size() * sizeof(float));
    return hash.value;
}

}  // namespace engine
