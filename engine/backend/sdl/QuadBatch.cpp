/*
 * Finds a drawing order that brings quads of one kind together, and counts the runs it gives. Add
 * stores each quad with its bounds; Order then builds a list of indices from the tests SameKind
 * and Overlap and leaves the quads where they are. OpaqueCore stands apart: it reads a picture's
 * texels and touches nothing of the batch.
 */
#include "engine/backend/sdl/QuadBatch.h"

#include <algorithm>

namespace engine {

void QuadBatch::Add(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Rect* clip, const SDL_Vertex (&vertices)[4]) {
    Quad& q = quads_.emplace_back();
    q.texture = texture;
    q.blend = blend;
    q.clipped = clip != nullptr;
    if (clip) q.clip = *clip;
    // The bounds grow from the first vertex, so the corners may come in any order. A turned quad
    // gets a box larger than itself, which can only prevent a move, not allow a wrong one.
    q.left = q.right = vertices[0].position.x;
    q.top = q.bottom = vertices[0].position.y;
    for (int i = 0; i < 4; ++i) {
        q.vertices[i] = vertices[i];
        q.left = std::min(q.left, vertices[i].position.x);
        q.right = std::max(q.right, vertices[i].position.x);
        q.top = std::min(q.top, vertices[i].position.y);
        q.bottom = std::max(q.bottom, vertices[i].position.y);
    }
}

bool QuadBatch::SameKind(const Quad& a, const Quad& b) {
    if (a.texture != b.texture || a.blend != b.blend || a.clipped != b.clipped) return false;
    return !a.clipped || (a.clip.x == b.clip.x && a.clip.y == b.clip.y && a.clip.w == b.clip.w && a.clip.h == b.clip.h);
}

bool QuadBatch::Overlap(const Quad& a, const Quad& b) {
    // A pixel is drawn when its centre lies inside a quad; a margin of a pixel keeps edge cases on the safe side.
    constexpr float kMargin = 1.0f;
    // With the margin, spans 0 to 10 and 10 to 20 count as overlapping, while 0 to 10 and 11 to 20
    // do not.
    return a.left < b.right + kMargin && b.left < a.right + kMargin && a.top < b.bottom + kMargin &&
           b.top < a.bottom + kMargin;
}

// Two buttons of one picture with a label each, added as button, label, button, label, come out as
// 0, 2, 1, 3 if the second button is clear of the first label. The answer refers to order_, which
// the next call overwrites.
const std::vector<std::uint32_t>& QuadBatch::Order() {
    const std::size_t n = quads_.size();
    order_.clear();
    placed_.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (placed_[i]) continue;
        placed_[i] = 1;
        order_.push_back(static_cast<std::uint32_t>(i));
        // Later quads of the same kind join the run when nothing still to be drawn between lies under them.
        const std::size_t end = std::min(n, i + 1 + kLookAhead);
        for (std::size_t j = i + 1; j < end; ++j) {
            if (placed_[j] || !SameKind(quads_[i], quads_[j])) continue;
            bool free = true;
            // Quads already placed are drawn earlier whatever happens to this one, so only the
            // unplaced ones in between can block it.
            for (std::size_t k = i + 1; k < j && free; ++k)
                if (!placed_[k] && Overlap(quads_[k], quads_[j])) free = false;
            if (!free) continue;
            placed_[j] = 1;
            order_.push_back(static_cast<std::uint32_t>(j));
        }
    }
    return order_;
}

SDL_Rect QuadBatch::OpaqueCore(const std::uint8_t* rgba, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    const int cx = width / 2, cy = height / 2;
    auto opaque = [&](int x, int y) {
        return rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4 + 3] == 255;
    };
    // The opaque run of row y through the centre column, [left, right).
    auto run = [&](int y, int& left, int& right) {
        left = right = cx;
        if (!opaque(cx, y)) return;
        while (left > 0 && opaque(left - 1, y)) --left;
        right = cx + 1;
        while (right < width && opaque(right, y)) ++right;
    };
    int left = 0, right = 0;
    run(cy, left, right);
    if (right - left <= 0) return {};
    // Rows must reach nine tenths of the centre row's run: 20 texels ask for 18. Rounded corners
    // therefore cost height instead of narrowing all the columns.
    const int wide = (right - left) * 9 / 10;
    int top = cy, bottom = cy + 1;
    for (int y = cy - 1; y >= 0; --y) {
        int l = 0, r = 0;
        run(y, l, r);
        // With a centre run of one texel, wide is 0 and an empty row passes the first test; the
        // second one, finding no shared column, stops there.
        if (r - l < wide || std::max(left, l) >= std::min(right, r)) break;
        left = std::max(left, l);
        right = std::min(right, r);
        top = y;
    }
    // Goes on with the columns the upward pass left, so the result fits the rows on both sides.
    for (int y = cy + 1; y < height; ++y) {
        int l = 0, r = 0;
        run(y, l, r);
        if (r - l < wide || std::max(left, l) >= std::min(right, r)) break;
        left = std::max(left, l);
        right = std::min(right, r);
        bottom = y + 1;
    }
    return {left, top, right - left, bottom - top};
}

std::size_t QuadBatch::Runs(const std::vector<Quad>& quads, const std::vector<std::uint32_t>& order) {
    std::size_t runs = 0;
    for (std::size_t i = 0; i < order.size(); ++i)
        if (i == 0 || !SameKind(quads[order[i - 1]], quads[order[i]])) ++runs;
    return runs;
}

}  // namespace engine
