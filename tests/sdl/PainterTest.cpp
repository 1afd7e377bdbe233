#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/backend/core/Raster.h"
#include "engine/backend/core/SpritePainter.h"

using namespace engine;

namespace {

float AlphaAt(const Raster& r, float fx, float fy) {
    return r.At(static_cast<int>(fx * r.width()), static_cast<int>(fy * r.height())).a;
}

Raster Paint(std::string_view name, int w, int h, float perSpritePixel = 1, SpriteBorder border = {}) {
    SpritePainter painter;
    Raster r;
    EXPECT_TRUE(painter.Paint({name, w, h, perSpritePixel, border}, r)) << name;
    return r;
}

float Luminance(Color premultiplied) {
    if (premultiplied.a <= 0) return 0;
    return (0.3f * premultiplied.r + 0.59f * premultiplied.g + 0.11f * premultiplied.b) / premultiplied.a;
}

TEST(SpritePainterTest, EveryPicturePaintsAtAnySize) {
    struct Size {
        int w, h;
    };
    for (std::string_view name : SpritePainter::Names())
        for (Size s : {Size{1, 1}, Size{3, 40}, Size{64, 64}, Size{300, 120}, Size{14, 115}}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(s.w) + "x" + std::to_string(s.h));
            const Raster r = Paint(name, s.w, s.h);
            ASSERT_EQ(r.width(), s.w);
            ASSERT_EQ(r.height(), s.h);
            if (s.w < 16 || s.h < 16) continue;
            float most = 0;
            for (int y = 0; y < r.height(); ++y)
                for (int x = 0; x < r.width(); ++x) most = std::max(most, r.At(x, y).a);
            EXPECT_GT(most, 0.5f) << "something visible";
        }
}

TEST(SpritePainterTest, NamesAreFoundWhateverTheirSpelling) {
    for (const char* name : {"Gameplay/BowStringNormal", "bow_string_normal", "BOW-STRING-NORMAL", "gameplay/disc",
                             "Level Current", "UI/sound_on"})
        EXPECT_TRUE(SpritePainter::Knows(name)) << name;
    EXPECT_EQ(SpritePainter::Key("Gameplay/Bow String_Normal"), "bowstringnormal");
    EXPECT_FALSE(SpritePainter::Knows("Gameplay/Dragon"));
    // An unknown name still gets a visible, neutral picture.
    SpritePainter painter;
    Raster r;
    EXPECT_FALSE(painter.Paint({"Gameplay/Dragon", 80, 60, 1, {}}, r));
    EXPECT_GT(AlphaAt(r, 0.5f, 0.5f), 0.9f);
}

TEST(SpritePainterTest, PlayFieldPicturesFillTheirPlaces) {
    // The disc is the whole circle of its picture: the trigger region and the arrows' tips meet its rim.
    const Raster disc = Paint("Gameplay/Disc", 200, 200);
    EXPECT_GT(AlphaAt(disc, 0.5f, 0.5f), 0.99f);
    EXPECT_GT(AlphaAt(disc, 0.985f, 0.5f), 0.9f);
    EXPECT_GT(AlphaAt(disc, 0.5f, 0.015f), 0.9f);
    EXPECT_EQ(AlphaAt(disc, 0.05f, 0.05f), 0.0f);
    // Its middle is dark, so that the white count reads on it.
    EXPECT_LT(Luminance(disc.At(100, 100)), 0.4f);

    // The arrow points up: tip on the top edge, nock on the bottom edge, nothing in the top corners.
    const Raster arrow = Paint("Gameplay/Arrow", 20, 170);
    EXPECT_GT(arrow.At(10, 1).a, 0.3f);
    EXPECT_GT(arrow.At(10, 168).a, 0.5f);
    EXPECT_EQ(arrow.At(0, 0).a, 0.0f);
    EXPECT_EQ(arrow.At(19, 0).a, 0.0f);

    // The bow's limbs end at the lower corners, where both strings are tied; the drawn string meets the
    // nock at the middle of its lower edge.
    const Raster bow = Paint("Gameplay/Bow", 400, 100);
    EXPECT_GT(AlphaAt(bow, 0.025f, 0.94f), 0.9f);
    EXPECT_GT(AlphaAt(bow, 0.975f, 0.94f), 0.9f);
    EXPECT_EQ(AlphaAt(bow, 0.5f, 0.9f), 0.0f);
    const Raster drawn = Paint("Gameplay/BowStringPrepared", 400, 70);
    EXPECT_GT(drawn.At(200, 68).a, 0.5f);
    EXPECT_GT(drawn.At(10, 1).a, 0.5f);
    EXPECT_EQ(drawn.At(200, 2).a, 0.0f);
    const Raster rest = Paint("Gameplay/BowStringNormal", 400, 8);
    EXPECT_GT(rest.At(200, 4).a, 0.9f);

    const Raster ring = Paint("ring_countdown", 200, 200);
    EXPECT_EQ(AlphaAt(ring, 0.5f, 0.5f), 0.0f);
    EXPECT_GT(AlphaAt(ring, 0.96f, 0.5f), 0.9f);
    const Raster flash = Paint("Gameplay/DiscOverlay", 100, 100);
    EXPECT_GT(AlphaAt(flash, 0.5f, 0.5f), 0.99f);
    EXPECT_GT(Luminance(flash.At(50, 50)), 0.99f);
}

TEST(SpritePainterTest, CurrentLevelStandsOutFromTheOthers) {
    // The current face carries a black number, the others a white one.
    const float current = Luminance(Paint("level_current", 180, 180).At(90, 90));
    const float done = Luminance(Paint("level_completed", 180, 180).At(90, 90));
    const float locked = Luminance(Paint("level_locked", 180, 180).At(60, 140));
    EXPECT_GT(current, 0.8f);
    EXPECT_LT(done, 0.5f);
    EXPECT_LT(locked, 0.5f);
    // The locked face shows its padlock in the middle.
    EXPECT_GT(Luminance(Paint("level_locked", 180, 180).At(72, 118)), locked + 0.2f);
}

TEST(SpritePainterTest, SlicedCornersFollowTheBorderNotTheStretch) {
    const SpriteBorder border{48, 48, 48, 48};
    // At full scale the corner is round over 48 pixels; at a tenth of it, over less than 5.
    EXPECT_EQ(Paint("panel_rounded", 400, 200, 1.0f, border).At(5, 5).a, 0.0f);
    EXPECT_GT(Paint("panel_rounded", 400, 200, 0.1f, border).At(5, 5).a, 0.9f);
}

TEST(SpritePainterTest, ButtonIconsAreWhiteShapesInsideTheirSquare) {
    for (std::string_view name : {"icon_back", "icon_shop", "icon_settings", "icon_info", "icon_close"})
        for (int side : {24, 160}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(side));
            const Raster r = Paint(name, side, side);
            int solid = 0;
            bool allWhite = true;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    const Color c = r.At(x, y);
                    if (c.a > 0.9f) ++solid;
                    if (c.a > 0.05f && Luminance(c) < 0.98f) allWhite = false;
                }
            // Enough of the square to read as a mark, never a filled square, and white everywhere so the
            // image colour tints it.
            EXPECT_GT(solid, side * side / 20);
            EXPECT_LT(solid, side * side * 3 / 4);
            EXPECT_TRUE(allWhite);
            // Anti-aliased: some pixels lie between clear and solid.
            int soft = 0;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) soft += r.At(x, y).a > 0.05f && r.At(x, y).a < 0.95f;
            EXPECT_GT(soft, 0);
            EXPECT_EQ(r.At(0, 0).a, 0.0f) << "the corner stays clear";
        }
    // Shapes that tell them apart: the chevron's point is on the left, the X crosses in the middle, the
    // info disc is cut by its letter, the gear has a hole.
    const Raster back = Paint("icon_back", 100, 100);
    EXPECT_GT(back.At(30, 50).a, 0.9f);
    EXPECT_EQ(back.At(70, 50).a, 0.0f);
    EXPECT_GT(Paint("icon_close", 100, 100).At(50, 50).a, 0.9f);
    const Raster info = Paint("icon_info", 100, 100);
    EXPECT_EQ(info.At(50, 60).a, 0.0f);
    EXPECT_GT(info.At(25, 50).a, 0.9f);
    const Raster gear = Paint("icon_settings", 100, 100);
    EXPECT_EQ(gear.At(50, 50).a, 0.0f);
    EXPECT_GT(gear.At(50, 25).a, 0.9f);
}

TEST(SpritePainterTest, LogoLettersItsNameWhenGivenTheFont) {
    SpritePainter painter;
    int calls = 0;
    painter.SetLettering([&](std::string_view text, int pixelHeight, bool, std::vector<float>& coverage, int& w, int& h) {
        ++calls;
        EXPECT_EQ(text, "Gyrelance");
        w = pixelHeight * 4;
        h = pixelHeight;
        coverage.assign(static_cast<std::size_t>(w * h), 1.0f);
        return true;
    });
    Raster with;
    ASSERT_TRUE(painter.Paint({"logo", 600, 150, 1, {}}, with));
    EXPECT_GE(calls, 1);
    EXPECT_GT(AlphaAt(with, 0.7f, 0.5f), 0.9f) << "the word stands right of the emblem";

    Raster without;
    ASSERT_TRUE(SpritePainter().Paint({"logo", 600, 150, 1, {}}, without));
    EXPECT_EQ(AlphaAt(without, 0.9f, 0.5f), 0.0f);
    EXPECT_GT(AlphaAt(without, 0.5f, 0.5f), 0.9f) << "the emblem alone, in the middle";
}


// A fill of a true distance skips what lies surely outside or inside its edge: it must give the pixels a fill
// that measures every pixel gives, to the last bit, for shapes that start, end and turn between pixels.
TEST(RasterTest, FillOfATrueDistanceIsBitForBitTheFullFill) {
    struct Shape {
        const char* what;
        Rect box;
        Raster::Distance distance;
    };
    const Rect panel{3.3f, 2.7f, 171.4f, 96.2f};
    const Shape shapes[] = {
        {"circle", {0, 0, 120, 120}, [](float x, float y) { return (Vec2{x, y} - Vec2{60.4f, 59.7f}).Length() - 41.3f; }},
        {"ring", {0, 0, 120, 120},
         [](float x, float y) { return std::abs((Vec2{x, y} - Vec2{61, 58.5f}).Length() - 40.2f) - 3.1f; }},
        {"rounded rectangle", {0, 0, 180, 104}, [panel](float x, float y) { return Raster::RoundedRectDistance({x, y}, panel, 17.5f); }},
        {"thin line inside a rounded rectangle", {0, 0, 180, 104},
         [panel](float x, float y) { return std::abs(Raster::RoundedRectDistance({x, y}, panel, 17.5f) + 1.5f) - 0.5f; }},
        {"a shape wider than the canvas", {-40, -40, 300, 300},
         [](float x, float y) { return (Vec2{x, y} - Vec2{90, 20}).Length() - 130.0f; }},
    };
    for (const Shape& shape : shapes) {
        for (Raster::Mode mode : {Raster::Mode::Over, Raster::Mode::Erase}) {
            SCOPED_TRACE(shape.what);
            Raster full(180, 120), field(180, 120);
            const Raster::Paint paint = Raster::Linear({0, 0}, Color{1, 0.8f, 0.2f, 0.9f}, {0, 120}, Color{0.1f, 0.3f, 1, 0.6f});
            for (Raster* r : {&full, &field}) r->Fill({0, 0, 180, 120}, [](float, float) { return -1.0f; }, Raster::Solid(Color::White()));
            full.Fill(shape.box, shape.distance, paint, 0.8f, mode);
            field.FillField(shape.box, shape.distance, paint, 0.8f, mode);
            EXPECT_EQ(field.ToRgba8(), full.ToRgba8());
        }
    }
}

// A plain colour or a top-to-bottom gradient is asked once a row; the pixels must be those of asking it at
// every pixel (the same paint hidden in a lambda), to the last bit, for edges between pixels and each mode.
TEST(RasterTest, AFillAsksAPaintOnceARowOnlyWhereThatChangesNoPixel) {
    const Raster::Paint vertical = Raster::Linear({5, 3}, Color{1, 0.8f, 0.2f, 0.9f}, {5, 97}, Color{0.1f, 0.3f, 1, 0.6f});
    const Raster::Paint solid = Raster::Solid(Color{0.3f, 0.6f, 0.9f, 0.7f});
    EXPECT_TRUE(Raster::SameAlongRows(vertical));
    EXPECT_TRUE(Raster::SameAlongRows(solid));
    EXPECT_FALSE(Raster::SameAlongRows(Raster::Linear({0, 0}, Color::White(), {40, 0}, Color::Clear())));
    EXPECT_FALSE(Raster::SameAlongRows(Raster::Linear({0, 0}, Color::White(), {40, 90}, Color::Clear())));
    EXPECT_FALSE(Raster::SameAlongRows(Raster::Radial({20, 20}, 10, Color::White(), Color::Clear())));
    EXPECT_FALSE(Raster::SameAlongRows([](float, float) { return Color::White(); }));

    const Rect panel{3.3f, 2.7f, 171.4f, 96.2f};
    const Raster::Distance rounded = [panel](float x, float y) { return Raster::RoundedRectDistance({x, y}, panel, 17.5f); };
    for (const Raster::Paint* paint : {&vertical, &solid}) {
        const Raster::Paint everyPixel = [paint](float x, float y) { return (*paint)(x, y); };
        for (Raster::Mode mode : {Raster::Mode::Over, Raster::Mode::Erase}) {
            Raster asked(180, 104), once(180, 104);
            for (Raster* r : {&asked, &once})
                r->Fill({0, 0, 180, 104}, [](float, float) { return -1.0f; }, Raster::Linear({0, 0}, Color::White(), {180, 0}, Color{0, 0, 0, 0.5f}));
            asked.FillField({0, 0, 180, 104}, rounded, everyPixel, 0.8f, mode);
            once.FillField({0, 0, 180, 104}, rounded, *paint, 0.8f, mode);
            asked.Fill({10.5f, 0, 60, 104}, [](float x, float) { return 40.25f - x; }, everyPixel, 1, mode);
            once.Fill({10.5f, 0, 60, 104}, [](float x, float) { return 40.25f - x; }, *paint, 1, mode);
            for (int y = 0; y < 104; ++y)
                for (int x = 0; x < 180; ++x) {
                    const Color a = asked.At(x, y), b = once.At(x, y);
                    ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a) << x << "," << y;
                }
        }
    }
}

// A picture's bytes are each straight channel through ToByte: for colours in range, beyond it on either side,
// NaN and infinite, at faint and full alphas.
TEST(RasterTest, PictureBytesAreEachStraightChannelThroughToByte) {
    constexpr int kSide = 128;
    Raster r(kSide, kSide);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float specials[] = {nan, inf, -inf, -0.0f, 0.0f, 1.0f, 1.7f, -0.4f, 0.5f / 255.0f, 254.5f / 255.0f};
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int i = y * kSide + x;
            auto channel = [&](int k) { return (i + k) % 17 == 0 ? specials[(i / 17 + k) % 10] : next() * 1.2f - 0.1f; };
            const Color c{channel(0), channel(1), channel(2), 0.002f + next() * 0.998f};
            r.Fill({static_cast<float>(x), static_cast<float>(y), 1, 1}, [](float, float) { return -1.0f; }, Raster::Solid(c));
        }
    const std::vector<std::uint8_t> bytes = r.ToRgba8();
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kSide * kSide * 4));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const Color p = r.At(x, y);
            ASSERT_GT(p.a, 0.0f);
            const std::uint8_t* b = &bytes[static_cast<std::size_t>(y * kSide + x) * 4];
            const int expected[4] = {Raster::ToByte(p.r / p.a), Raster::ToByte(p.g / p.a), Raster::ToByte(p.b / p.a), Raster::ToByte(p.a)};
            for (int k = 0; k < 4; ++k) ASSERT_EQ(static_cast<int>(b[k]), expected[k]) << x << "," << y << " channel " << k;
        }
}

}  // namespace

// The bytes of a picture are the library's rounding of its channels: at every float around each rounding
// boundary, at the ends, outside them and at NaN, and at a spread of ordinary values.
TEST(RasterTest, ChannelBytesRoundAsTheLibraryDoes) {
    auto library = [](float v) { return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    auto check = [&](float v) {
        ASSERT_EQ(static_cast<int>(Raster::ToByte(v)), static_cast<int>(library(v))) << std::hexfloat << v;
    };
    for (int k = 0; k <= 255; ++k) {
        float v = (static_cast<float>(k) + 0.5f) / 255.0f;
        for (int step = 0; step < 200; ++step) v = std::nextafter(v, -1.0f);
        for (int step = 0; step < 400; ++step, v = std::nextafter(v, 2.0f)) check(v);
    }
    for (int i = 0; i <= 1'000'000; ++i) check(static_cast<float>(i) / 1'000'000.0f);
    for (float v : {-0.0f, -1e-30f, -3.0f, 1.0f, 1.0000001f, 7.5f, std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min()})
        check(v);
    EXPECT_EQ(Raster::ToByte(std::numeric_limits<float>::quiet_NaN()), 0);
}
