#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/backend/sdl/QuadBatch.h"

using engine::QuadBatch;

namespace {

// Stand-in textures: the batch only compares their addresses.
SDL_Texture* Tex(int n) { return reinterpret_cast<SDL_Texture*>(static_cast<std::uintptr_t>(0x1000 * n)); }

struct Box {
    int texture;  // 0: a plain colour
    float x, y, w, h;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    int clip = 0;  // 0: none; else a clip rectangle of its own
};

std::vector<std::uint32_t> OrderOf(const std::vector<Box>& boxes, std::size_t* runs = nullptr) {
    QuadBatch batch;
    for (const Box& b : boxes) {
        SDL_Vertex v[4]{};
        v[0].position = {b.x, b.y};
        v[1].position = {b.x + b.w, b.y};
        v[2].position = {b.x + b.w, b.y + b.h};
        v[3].position = {b.x, b.y + b.h};
        const SDL_Rect clip{b.clip, 0, 100, 100};
        batch.Add(b.texture ? Tex(b.texture) : nullptr, b.blend, b.clip ? &clip : nullptr, v);
    }
    const std::vector<std::uint32_t> order = batch.Order();
    if (runs) *runs = QuadBatch::Runs(batch.quads(), order);
    return order;
}

struct Case {
    std::string name;
    std::vector<Box> boxes;
    std::vector<std::uint32_t> order;
    std::size_t runs;
};

TEST(QuadBatchTest, DrawsQuadsOfOneKindTogetherWhereNothingBetweenLiesUnderThem) {
    const std::vector<Case> cases = {
        // A row of buttons of one picture, a label of its own on each: the buttons first, then the labels.
        {"row of buttons with labels",
         {{1, 0, 0, 50, 50}, {2, 10, 10, 30, 30}, {1, 100, 0, 50, 50}, {3, 110, 10, 30, 30}, {1, 200, 0, 50, 50}, {4, 210, 10, 30, 30}},
         {0, 2, 4, 1, 3, 5},
         4},
        // The third quad lies on the second, which lies on the first: none of them moves.
        {"a stack keeps its order",
         {{1, 0, 0, 50, 50}, {2, 20, 20, 50, 50}, {1, 40, 40, 50, 50}},
         {0, 1, 2},
         3},
        // Quads that only touch edges are kept apart by the margin too.
        {"touching quads keep their order",
         {{1, 0, 0, 50, 50}, {2, 50, 0, 50, 50}, {1, 100, 0, 50, 50}},
         {0, 1, 2},
         3},
        // The same texture drawn with blending and without is two kinds, and so are two clips.
        {"blend modes are kept apart",
         {{1, 0, 0, 10, 10}, {2, 300, 300, 5, 5}, {1, 100, 0, 10, 10, SDL_BLENDMODE_NONE}},
         {0, 1, 2},
         3},
        {"clips are kept apart",
         {{1, 0, 0, 10, 10, SDL_BLENDMODE_BLEND, 1}, {1, 100, 0, 10, 10, SDL_BLENDMODE_BLEND, 2}, {1, 200, 0, 10, 10, SDL_BLENDMODE_BLEND, 1}},
         {0, 2, 1},
         2},
        // Plain colours are one kind among themselves.
        {"plain colours join", {{0, 0, 0, 10, 10}, {5, 50, 0, 10, 10}, {0, 100, 0, 10, 10}}, {0, 2, 1}, 2},
        // A quad may pass one that it does not overlap even when a later one of its kind cannot.
        {"each quad is judged alone",
         {{1, 0, 0, 10, 10}, {2, 100, 0, 50, 50}, {1, 20, 0, 10, 10}, {1, 120, 10, 10, 10}},
         {0, 2, 1, 3},
         3},
    };
    for (const Case& c : cases) {
        std::size_t runs = 0;
        EXPECT_EQ(OrderOf(c.boxes, &runs), c.order) << c.name;
        EXPECT_EQ(runs, c.runs) << c.name;
    }
}

TEST(QuadBatchTest, EveryQuadIsDrawnOnceAndOverlappingQuadsKeepTheirOrder) {
    // A scattered field of quads of three textures: whatever moves, two quads that overlap are drawn in the
    // order they were added.
    std::vector<Box> boxes;
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < 120; ++i)
        boxes.push_back({static_cast<int>(next() % 3), static_cast<float>(next() % 500), static_cast<float>(next() % 900),
                         static_cast<float>(10 + next() % 60), static_cast<float>(10 + next() % 60)});
    std::size_t runs = 0;
    const std::vector<std::uint32_t> order = OrderOf(boxes, &runs);
    ASSERT_EQ(order.size(), boxes.size());
    std::vector<std::size_t> at(boxes.size(), boxes.size());
    for (std::size_t i = 0; i < order.size(); ++i) at[order[i]] = i;
    for (std::size_t i = 0; i < boxes.size(); ++i) ASSERT_LT(at[i], boxes.size()) << "quad " << i << " is not drawn";
    auto overlap = [](const Box& a, const Box& b) {
        return a.x < b.x + b.w + 1 && b.x < a.x + a.w + 1 && a.y < b.y + b.h + 1 && b.y < a.y + a.h + 1;
    };
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            if (overlap(boxes[i], boxes[j])) {
                EXPECT_LT(at[i], at[j]) << "quads " << i << " and " << j;
            }
    EXPECT_LT(runs, boxes.size() * 3 / 4);  // and the batching does join some of them
}

}  // namespace

namespace {

// A picture of `w` x `h` texels whose alpha is 255 where `inside` says so and 0 elsewhere.
template <class Inside>
std::vector<std::uint8_t> Picture(int w, int h, Inside inside) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 200);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4 + 3] = inside(x, y) ? 255 : 0;
    return rgba;
}

bool AllOpaque(const std::vector<std::uint8_t>& rgba, int w, SDL_Rect r) {
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4 + 3] != 255) return false;
    return true;
}

TEST(QuadBatchTest, OpaqueCoreIsAnOpaqueRectangleAboutTheCentre) {
    struct Shape {
        std::string name;
        int w, h;
        bool (*inside)(int x, int y);
        SDL_Rect least;  // the core holds at least this
    };
    const std::vector<Shape> shapes = {
        {"panel with rounded corners and a shadow band", 200, 300,
         [](int x, int y) {
             if (x < 4 || x >= 196 || y < 4 || y >= 290) return false;  // margin and shadow below
             const int r = 20;
             const int cx = x < 24 ? 24 : (x >= 176 ? 175 : x), cy = y < 24 ? 24 : (y >= 270 ? 269 : y);
             return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
         },
         {24, 24, 152, 246}},
        {"disc", 120, 120, [](int x, int y) { return (x - 60) * (x - 60) + (y - 60) * (y - 60) < 55 * 55; }, {20, 40, 80, 40}},
        {"everything", 64, 32, [](int, int) { return true; }, {0, 0, 64, 32}},
    };
    for (const Shape& s : shapes) {
        const auto rgba = Picture(s.w, s.h, s.inside);
        const SDL_Rect core = QuadBatch::OpaqueCore(rgba.data(), s.w, s.h);
        EXPECT_TRUE(AllOpaque(rgba, s.w, core)) << s.name;
        EXPECT_LE(core.x, s.least.x) << s.name;
        EXPECT_LE(core.y, s.least.y) << s.name;
        EXPECT_GE(core.x + core.w, s.least.x + s.least.w) << s.name;
        EXPECT_GE(core.y + core.h, s.least.y + s.least.h) << s.name;
    }
    // A ring (transparent at its centre) and a transparent picture have none.
    const auto ring = Picture(80, 80, [](int x, int y) {
        const int d = (x - 40) * (x - 40) + (y - 40) * (y - 40);
        return d < 38 * 38 && d > 20 * 20;
    });
    EXPECT_EQ(QuadBatch::OpaqueCore(ring.data(), 80, 80).w, 0);
    const auto clear = Picture(10, 10, [](int, int) { return false; });
    EXPECT_EQ(QuadBatch::OpaqueCore(clear.data(), 10, 10).w, 0);
}

}  // namespace
