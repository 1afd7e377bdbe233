#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "engine/backend/core/PictureCache.h"
#include "engine/backend/core/Raster.h"
#include "engine/backend/core/SpritePainter.h"

using namespace engine;

namespace {

// The first differing pixel of two pictures' bytes, for a message that tells where.
std::string FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int width) {
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            const std::size_t pixel = i / 4;
            return "pixel " + std::to_string(pixel % static_cast<std::size_t>(width)) + "," +
                   std::to_string(pixel / static_cast<std::size_t>(width)) + " channel " + std::to_string(i % 4) + ": " +
                   std::to_string(a[i]) + " and " + std::to_string(b[i]);
        }
    return "";
}

// Lone dots on transparent rows, just above, on and below the edges of bands, whose transparent neighbours
// take their colour from across an edge; a soft shape over all of it; a dot in the last corner.
TEST(BandedPaintTest, BandsGiveTheWholePicturesBytesAndEachPaintsOnlyItsRows) {
    constexpr int kWidth = 37, kHeight = 29;
    const Raster::Painting paint = [](Raster& r) {
        for (int y = 0; y < kHeight; ++y) {
            if (y % 3 == 1) continue;
            const float x = static_cast<float>((y * 7) % kWidth);
            r.Fill({x, static_cast<float>(y), 1, 1}, [](float, float) { return -1.0f; },
                   Raster::Solid(Color{0.1f * static_cast<float>(y % 10), 0.9f, 0.3f, 0.2f + 0.02f * static_cast<float>(y)}));
        }
        r.FillCircle({18.3f, 14.1f}, 6.7f, Raster::Radial({18, 14}, 7, Color{1, 0.2f, 0.1f, 0.7f}, Color{0, 0, 1, 0.1f}));
        r.Fill({36, 28, 1, 1}, [](float, float) { return -1.0f; }, Raster::Solid(Color::White()));
    };
    Raster whole(kWidth, kHeight);
    paint(whole);
    const std::vector<std::uint8_t> expected = whole.ToRgba8();
    ASSERT_EQ(expected.size(), std::size_t{kWidth * kHeight * 4});
    // Bands of one row, two, three (the last of two), four, 28 (the last of one); 29 rows are one band.
    for (int rows : {1, 2, 3, 4, 28, 29}) {
        const std::size_t budget = static_cast<std::size_t>(rows * kWidth) + (rows == 3 ? kWidth - 1 : 0);
        SCOPED_TRACE("bands of " + std::to_string(rows) + " rows");
        std::vector<int> tops;
        const std::vector<std::uint8_t> banded = Raster::PaintRgba8(kWidth, kHeight, [&](Raster& band) {
            EXPECT_EQ(band.width(), kWidth);
            EXPECT_EQ(band.height(), kHeight) << "shapes are placed in the whole picture";
            EXPECT_EQ(band.top(), static_cast<int>(tops.size()) * rows) << "bands in order, one after the other";
            EXPECT_EQ(band.rows(), std::min(rows, kHeight - band.top()));
            tops.push_back(band.top());
            paint(band);
        }, budget);
        EXPECT_EQ(FirstDifference(banded, expected, kWidth), "");
        EXPECT_EQ(tops.size(), static_cast<std::size_t>((kHeight + rows - 1) / rows)) << "every row in one band";
    }
    // Of no size, nothing.
    EXPECT_TRUE(Raster::PaintRgba8(0, 40, paint, 4).empty());
    EXPECT_TRUE(Raster::PaintRgba8(40, 0, paint, 4).empty());
}

SpritePainter::Lettering SoftLetters(int& calls) {
    // Coverage that varies across the letters, with holes, so that the outline's growing shows; wide enough
    // that fitting the logo's word takes a few tries.
    return [&calls](std::string_view, int pixelHeight, bool, std::vector<float>& coverage, int& w, int& h) {
        ++calls;
        w = pixelHeight * 5 + 3;
        h = pixelHeight;
        coverage.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0.0f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x / 3 + y / 4) % 3 != 0)
                    coverage[static_cast<std::size_t>(y * w + x)] = static_cast<float>((x * 7 + y * 13) % 11) / 10.0f;
        return true;
    };
}

class EveryPicture : public ::testing::TestWithParam<std::string_view> {};

// Every picture the game paints, at the sizes it is painted at in a window (pixel ratio 1) and on a phone's
// page (3), odd, very tall and very wide ones, whole and in bands of one row, three and the game's own:
// the same bytes, and the word of a logo lettered as often.
TEST_P(EveryPicture, PaintedInBandsIsByteForBytePaintedWhole) {
    struct Size {
        int w, h;
        float perSpritePixel;
        bool everyBand;  // also in bands of one and three rows (slow at the largest sizes)
    };
    std::vector<Size> sizes{{1, 1, 1, true},    {2, 3, 1, true},     {7, 5, 1, true},      {31, 517, 1, true},
                            {1021, 6, 1, true}, {301, 187, 1, true}, {333, 333, 1, false}, {840, 285, 3, false}};
    // The pictures painted large: a panel that covers most of a page at a pixel ratio of 3, taller ones, the
    // disc on a phone's page.
    const std::string key = SpritePainter::Key(GetParam());
    const bool large = key == "panelrounded" || key == "buttonrounded" || key == "logo" || key == "companylogo" ||
                       key == "disc" || key == "dragon";
    if (large) sizes.insert(sizes.end(), {{480, 800, 1, false}, {750, 750, 3, false}, {1092, 1360, 3, false}, {45, 3001, 3, false}});
    const SpriteBorder border{48, 48, 48, 48};
    int calls = 0;
    SpritePainter painter;
    painter.SetLettering(SoftLetters(calls));
    for (const Size& s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        const SpritePaintRequest request{GetParam(), s.w, s.h, s.perSpritePixel, border};
        calls = 0;
        Raster raster;
        const bool known = painter.Paint(request, raster);
        const std::vector<std::uint8_t> whole = raster.ToRgba8();
        raster = Raster();
        const int wholeCalls = calls;
        std::vector<std::size_t> budgets{Raster::kBandPixels};
        if (s.everyBand) budgets.insert(budgets.end(), {std::size_t{1}, static_cast<std::size_t>(3 * s.w + 1)});
        for (std::size_t budget : budgets) {
            SCOPED_TRACE("bands of at most " + std::to_string(budget) + " pixels");
            calls = 0;
            bool bandedKnown = !known;
            EXPECT_EQ(FirstDifference(painter.PaintRgba8(request, &bandedKnown, budget), whole, s.w), "");
            EXPECT_EQ(bandedKnown, known);
            EXPECT_EQ(calls, wholeCalls) << "the word is fitted once a picture";
        }
    }
    // The backends' way to a picture is the banded one.
    if (!large) return;
    const Sprite sprite(std::string(GetParam()), {256, 256}, 100, {0.5f, 0.5f}, border);
    const auto size = pictures::SizeOf(sprite, 1092, 1360, 3);
    ASSERT_TRUE(size);
    std::set<std::string> unknown;
    Raster raster;
    painter.Paint({GetParam(), 1092, 1360, 3, border}, raster);
    EXPECT_EQ(FirstDifference(pictures::Paint(painter, sprite, *size, 3, unknown), raster.ToRgba8(), 1092), "");
}

std::vector<std::string_view> PictureNames() {
    std::vector<std::string_view> names = SpritePainter::Names();
    names.push_back("Gameplay/Dragon");  // no painter's: the neutral picture
    return names;
}

INSTANTIATE_TEST_SUITE_P(BandedPaintTest, EveryPicture, ::testing::ValuesIn(PictureNames()),
                         [](const ::testing::TestParamInfo<std::string_view>& info) { return SpritePainter::Key(info.param); });

}  // namespace
