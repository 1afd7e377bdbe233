#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "engine/backend/core/PictureCache.h"

using namespace engine;

namespace {

struct Entry {
    int width = 0;
    int height = 0;
    std::uint64_t lastUsed = 0;
    bool hasTexture = true;
    bool painted() const { return hasTexture; }
};

using Cache = TextureKeyMap<Entry>;

void Put(Cache& cache, const std::string& name, int w, int h, std::uint64_t lastUsed, bool painted = true) {
    cache.emplace(TextureKey({name, {}, {w, h, -1}}), Entry{w, h, lastUsed, painted});
}

TEST(PictureCache, ASpritesSizeAndKey) {
    const Sprite plain("Panel", {64, 64});
    const Sprite sliced("Panel", {64, 64}, 100, {0.5f, 0.5f}, SpriteBorder{8, 8, 8, 8});
    struct Case {
        float width, height;
        bool drawn;
        int w, h;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c : std::vector<Case>{{99.995f, 50.2f, true, 100, 51},
                                           {0.4f, 30, false, 0, 0},
                                           {nan, 30, false, 0, 0},
                                           {30, nan, false, 0, 0},
                                           {9000, 0.5f, true, pictures::kMaxTextureSide, 1}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const auto size = pictures::SizeOf(plain, c.width, c.height, 1.5f);
        ASSERT_EQ(size.has_value(), c.drawn);
        if (!size) continue;
        EXPECT_EQ(size->width, c.w);
        EXPECT_EQ(size->height, c.h);
        EXPECT_EQ(size->pixels, static_cast<long>(c.w) * c.h);
    }
    // A plain sprite's picture is the same at any scale of its own pixels; a sliced one's corners are not.
    EXPECT_TRUE(TextureKey::Equal::Same(pictures::SizeOf(plain, 40, 40, 1)->key, pictures::SizeOf(plain, 40, 40, 2)->key));
    EXPECT_FALSE(TextureKey::Equal::Same(pictures::SizeOf(sliced, 40, 40, 1)->key, pictures::SizeOf(sliced, 40, 40, 2)->key));
    EXPECT_FALSE(TextureKey::Equal::Same(pictures::SizeOf(plain, 40, 40, 1)->key, pictures::SizeOf(plain, 40, 41, 1)->key));
}

TEST(PictureCache, OverTheFramesPaintBudgetTheNearestPaintedSizeOfTheSameSpriteStandsIn) {
    Cache cache;
    Put(cache, "Panel", 100, 100, 1);
    Put(cache, "Panel", 400, 400, 1);
    Put(cache, "Panel", 380, 380, 1, false);  // no texture: cannot stand in
    Put(cache, "Panelled", 390, 390, 1);       // another sprite
    const long big = 390L * 390;
    // Within the budget the picture is painted.
    EXPECT_EQ(pictures::StandIn(cache, "Panel", big, 1000, 7), nullptr);
    // The first missing picture of a frame is always painted, however large: else a picture larger than the
    // whole budget would stand in at another size for ever.
    EXPECT_EQ(pictures::StandIn(cache, "Panel", pictures::kPaintBudgetPixels + 1, 0, 7), nullptr);
    // Over it, the nearest size by pixels, marked used.
    Entry* standIn = pictures::StandIn(cache, "Panel", big, pictures::kPaintBudgetPixels, 7);
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->width, 400);
    EXPECT_EQ(standIn->lastUsed, 7u);
    // A sprite with no painted size paints.
    EXPECT_EQ(pictures::StandIn(cache, "Bow", big, pictures::kPaintBudgetPixels, 7), nullptr);
}

TEST(PictureCache, EvictionLetsTheOldAndThenTheLeastRecentlyUsedGoButNeverTheLastTwoFrames) {
    const std::uint64_t frame = 1000;
    std::vector<std::pair<std::uint64_t, Cache::iterator>> evictable;
    std::size_t bytes = 0;
    std::vector<int> dropped;
    auto drop = [&](Entry& e) {
        bytes -= static_cast<std::size_t>(e.width) * e.height * 4;
        dropped.push_back(e.width);
    };

    // Few pictures stay, however old.
    Cache few;
    Put(few, "A", 10, 10, 1);
    pictures::Evict({&few}, frame, bytes, pictures::kTextureBudgetBytes, evictable, drop);
    EXPECT_EQ(few.size(), 1u);

    // Many: those unused for kKeepFrames go.
    Cache many;
    for (int i = 0; i < static_cast<int>(pictures::kSoftTextureLimit) + 10; ++i)
        Put(many, "P" + std::to_string(i), 1, 1, i < 10 ? frame - pictures::kKeepFrames - 1 : frame - 1);
    pictures::Evict({&many}, frame, bytes, pictures::kTextureBudgetBytes, evictable, drop);
    EXPECT_EQ(many.size(), pictures::kSoftTextureLimit);

    // Over the bytes' budget: the least recently used first, down to half of it; the last two frames' stay.
    Cache large;
    const int side = 1024;  // 4 MiB each
    const std::size_t each = static_cast<std::size_t>(side) * side * 4;
    dropped.clear();
    for (int i = 0; i < 10; ++i) Put(large, "L", side + i, side, frame - 10 + static_cast<std::uint64_t>(i));
    bytes = 0;
    for (auto& [key, e] : large) bytes += static_cast<std::size_t>(e.width) * e.height * 4;
    const std::size_t budget = 6 * each;
    pictures::Evict({&large}, frame, bytes, budget, evictable, drop);
    EXPECT_LE(bytes, budget / 2 + each);
    ASSERT_FALSE(dropped.empty());
    for (int width : dropped) EXPECT_LT(width, side + 8) << "a picture of the last two frames went";
    for (std::size_t i = 0; i < dropped.size(); ++i) EXPECT_EQ(dropped[i], side + static_cast<int>(i));
    EXPECT_LE(bytes, budget);
    EXPECT_EQ(pictures::TextureBudget(10, 10), pictures::kTextureBudgetBytes);
    EXPECT_EQ(pictures::TextureBudget(4000, 4000), 3u * 4000 * 4000 * 4);
}

TEST(PictureCache, IdlePicturesGoHoweverFewTheCachesHoldButTheLatestWithinTheBudget) {
    const std::uint64_t frame = 1000, idle = frame - pictures::kKeepFrames - 1;
    Cache sprites, texts;
    Put(sprites, "Panel", 480, 800, idle - 300);                     // the consent window's, long closed
    Put(sprites, "Overlay", 240, 240, idle - 10);                    // the last level's end
    Put(sprites, "String", 192, 4, idle);                            // shown now and then in play
    Put(sprites, "Disc", 240, 240, frame - 1);                       // on show
    Put(sprites, "Button", 100, 40, frame - pictures::kKeepFrames);  // just within the frames kept
    Put(texts, "Accept", 90, 20, idle - 200);
    Put(texts, "Empty", 0, 0, idle, false);  // a text with no pixels
    Put(texts, "Level 1", 80, 20, frame);
    std::vector<pictures::IdlePicture<Entry>> scratch;
    std::vector<int> dropped;
    const auto drop = [&](Entry& e) { dropped.push_back(e.width); };
    const auto widths = [](const Cache& cache) {
        std::vector<int> w;
        for (const auto& [key, e] : cache)
            w.push_back(e.width);
        std::sort(w.begin(), w.end());
        return w;
    };

    // Within a budget of the overlay and the string, the newest idle pictures stay, whatever their order.
    pictures::EvictIdle({&sprites, &texts}, frame, 240u * 240 * 4 + 192 * 4 * 4, scratch, drop);
    std::sort(dropped.begin(), dropped.end());
    EXPECT_EQ(dropped, (std::vector<int>{0, 90, 480}));
    EXPECT_EQ(widths(sprites), (std::vector<int>{100, 192, 240, 240}));
    EXPECT_EQ(widths(texts), (std::vector<int>{80}));

    // Without one, every idle picture goes; those drawn within kKeepFrames stay.
    dropped.clear();
    pictures::EvictIdle({&sprites, &texts}, frame, 0, scratch, drop);
    std::sort(dropped.begin(), dropped.end());
    EXPECT_EQ(dropped, (std::vector<int>{192, 240}));
    EXPECT_EQ(widths(sprites), (std::vector<int>{100, 240}));

    // Nothing is idle at the start of a run.
    dropped.clear();
    Cache first;
    Put(first, "Panel", 480, 800, 0);
    pictures::EvictIdle({&first}, pictures::kKeepFrames, 0, scratch, drop);
    EXPECT_TRUE(dropped.empty());
    EXPECT_EQ(pictures::IdleBudget(540, 960), 540u * 960 * 2);
}

}  // namespace
