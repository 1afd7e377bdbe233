#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "engine/CanvasScaler.h"
#include "engine/ContentSizeFitter.h"
#include "engine/GridLayoutGroup.h"
#include "engine/UiTesting.h"

using namespace engine;

namespace {

void ExpectRect(Rect actual, Rect expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.width, expected.width, tolerance) << what;
    EXPECT_NEAR(actual.height, expected.height, tolerance) << what;
}

struct ScreenCase {
    int width, height;
    float match;
    float scale;           // expected scale factor
    float canvasW, canvasH;  // expected canvas size in units
};

class LayoutTest : public UiFixture, public ::testing::WithParamInterface<ScreenCase> {};

// One layout on a tall phone and on a tablet, following the width and the height: the canvas size, a panel
// stretched with margins, a button hung from the top centre, and a badge in the corner of the panel.
TEST_P(LayoutTest, AnchorsAndPivotPlaceRectsForTheScreen) {
    const ScreenCase c = GetParam();
    Screen::SetSize(c.width, c.height);
    scaler->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-3f);
    EXPECT_NEAR(canvas->size().x, c.canvasW, 0.05f);
    EXPECT_NEAR(canvas->size().y, c.canvasH, 0.05f);

    GameObject& panel = engine.CreateObject("Panel", root);
    RectTransform& p = RectTransform::Of(panel);
    p.Stretch({20, 40}, {-20, -60});
    GameObject& top = engine.CreateObject("Top", root);
    RectTransform& t = RectTransform::Of(top);
    t.Place({0.5f, 1}, {0.5f, 1}, {0, -100}, {400, 200});
    GameObject& badge = engine.CreateObject("Badge", &panel);
    RectTransform& b = RectTransform::Of(badge);
    b.Place({1, 1}, {1, 1}, {-10, -10}, {50, 50});

    const float W = c.canvasW, H = c.canvasH, s = c.scale;
    const Rect panelCanvas{20, 40, W - 40, H - 100};
    const Rect topCanvas{W / 2 - 200, H - 300, 400, 200};
    const Rect badgeCanvas{W - 20 - 10 - 50, H - 60 - 10 - 50, 50, 50};
    ExpectRect(p.canvasRect(), panelCanvas, 0.05f, "panel");
    ExpectRect(t.canvasRect(), topCanvas, 0.05f, "top button");
    ExpectRect(b.canvasRect(), badgeCanvas, 0.05f, "badge");
    ExpectRect(t.screenRect(), {topCanvas.x * s, topCanvas.y * s, 400 * s, 200 * s}, 0.1f, "top button on screen");
    ExpectRect(b.screenRect(), {badgeCanvas.x * s, badgeCanvas.y * s, 50 * s, 50 * s}, 0.1f, "badge on screen");
    // The rect itself is relative to the pivot.
    ExpectRect(t.rect(), {-200, -200, 400, 200}, 1e-3f, "top button's own rect");
    ExpectRect(p.rect(), {-(W - 40) / 2, -(H - 100) / 2, W - 40, H - 100}, 0.05f, "panel's own rect");
}

INSTANTIATE_TEST_SUITE_P(
    Screens, LayoutTest,
    ::testing::Values(
        // The reference screen itself: scale 1 whatever the match.
        ScreenCase{1080, 1920, 0, 1, 1080, 1920}, ScreenCase{1080, 1920, 1, 1, 1080, 1920},
        // A taller phone: matching the width keeps 1080 units across and gains height; matching the
        // height shrinks everything to keep 1920 units up.
        ScreenCase{1080, 2340, 0, 1, 1080, 2340}, ScreenCase{1080, 2340, 1, 1.21875f, 886.154f, 1920},
        // A 4:3 tablet: width ratio 1.4222, height ratio 1.0667.
        ScreenCase{1536, 2048, 0, 1.42222f, 1080, 1440}, ScreenCase{1536, 2048, 1, 1.06667f, 1440, 1920},
        // Twice as wide, as high: half-way in log space gives the square root of 2, not 1.5.
        ScreenCase{2160, 1920, 0.5f, 1.41421f, 1527.35f, 1357.65f}));

TEST(CanvasScalerTest, MatchModesAndBadReferences) {
    using Mode = CanvasScaler::ScreenMatchMode;
    EXPECT_NEAR(CanvasScaler::ComputeScaleFactor({1536, 2048}, {1080, 1920}, Mode::Expand, 0), 1.06667f, 1e-4f);
    EXPECT_NEAR(CanvasScaler::ComputeScaleFactor({1536, 2048}, {1080, 1920}, Mode::Shrink, 0), 1.42222f, 1e-4f);
    // Out-of-range matches are held to 0..1; a zero reference does not divide by zero.
    EXPECT_NEAR(CanvasScaler::ComputeScaleFactor({1536, 2048}, {1080, 1920}, Mode::MatchWidthOrHeight, 7),
                1.06667f, 1e-4f);
    const float degenerate = CanvasScaler::ComputeScaleFactor({1080, 1920}, {0, 0}, Mode::MatchWidthOrHeight, 0);
    EXPECT_TRUE(std::isfinite(degenerate));
    EXPECT_GT(degenerate, 0);
}

TEST_F(UiFixture, OffsetsAreTheCornersDistancesFromTheirAnchors) {
    RectTransform& rt = RectTransform::Of(engine.CreateObject("Bar", root));
    rt.anchorMin = {0, 1};
    rt.anchorMax = {1, 1};
    rt.pivot = {0.5f, 1};
    rt.sizeDelta = {0, 150};
    EXPECT_EQ(rt.offsetMin(), (Vec2{0, -150}));
    EXPECT_EQ(rt.offsetMax(), (Vec2{0, 0}));
    // A safe-area handler pushes the top edge down and keeps the bottom where it was.
    rt.SetOffsetMax({0, -80});
    EXPECT_EQ(rt.offsetMin(), (Vec2{0, -150}));
    EXPECT_EQ(rt.offsetMax(), (Vec2{0, -80}));
    ExpectRect(rt.canvasRect(), {0, 1920 - 150, 1080, 70}, 1e-3f, "bar");
    rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 300);
    EXPECT_NEAR(rt.size().y, 300, 1e-3f);
    EXPECT_NEAR(rt.size().x, 1080, 1e-3f);
}

TEST_F(UiFixture, ScaleAndRotationActAboutThePivot) {
    GameObject& screen = Box("Screen", root, {0, 0}, {800, 600});
    GameObject& title = Box("Title", &screen, {0, 200}, {400, 100});
    // The pop-in starts from a quarter of the size, around the screen's centre.
    screen.transform().localScale = {0.25f, 0.25f, 1};
    ExpectRect(RectTransform::Of(screen).screenRect(), {540 - 100, 960 - 75, 200, 150}, 1e-2f, "screen at 0.25");
    ExpectRect(RectTransform::Of(title).screenRect(), {540 - 50, 960 + 50 - 12.5f, 100, 25}, 1e-2f, "title at 0.25");
    screen.transform().localScale = {1, 1, 1};
    title.transform().localRotation = 90;
    ExpectRect(RectTransform::Of(title).screenRect(), {540 - 50, 1160 - 200, 100, 400}, 1e-2f, "title turned");
    // Screen points map back into the rectangle's own units.
    const auto local = RectTransform::Of(title).ScreenToLocalPoint({540, 1160 + 150});
    ASSERT_TRUE(local.has_value());
    EXPECT_NEAR(local->x, 150, 1e-2f);
    EXPECT_NEAR(local->y, 0, 1e-2f);
    // A zero scale flattens everything: no point maps back, and nothing is inside.
    screen.transform().localScale = {0, 0, 1};
    EXPECT_FALSE(RectTransform::Of(title).ScreenToLocalPoint({540, 960}).has_value());
    EXPECT_FALSE(RectTransform::Of(title).ContainsScreenPoint({540, 960}));
}

TEST_F(UiFixture, ObjectsWithoutRectTransformAndNestedCanvasesFollowTheirParent) {
    scaler->matchWidthOrHeight = 1;
    Screen::SetSize(2160, 3840);  // scale 2
    GameObject& panel = Box("Panel", root, {100, 0}, {600, 400});
    GameObject& group = engine.CreateObject("Group", &panel);  // a plain object: takes the panel's rect
    GameObject& inner = engine.CreateObject("Inner", &group);
    inner.AddComponent<Canvas>().overrideSorting = true;  // a nested canvas is laid out like anything else
    RectTransform::Of(inner).Stretch({10, 10}, {-10, -10});
    ExpectRect(RectTransform::Of(inner).canvasRect(), {340 + 10, 760 + 10, 580, 380}, 1e-2f, "inner");
    ExpectRect(RectTransform::Of(inner).screenRect(), {700, 1540, 1160, 760}, 1e-2f, "inner in pixels");
    EXPECT_FALSE(inner.GetComponent<Canvas>()->isRootCanvas());
    EXPECT_EQ(inner.GetComponent<Canvas>()->rootCanvas(), canvas);
    EXPECT_FLOAT_EQ(inner.GetComponent<Canvas>()->scaleFactor(), 2);
}

}  // namespace

namespace {

// The level list: four cells of 200 a row, 220 apart, in a content that grows with its rows.
TEST_F(UiFixture, GridPlacesActiveChildrenInRowsAndTheContentGrowsWithThem) {
    GameObject& container = engine.CreateObject("LevelButtonContainer", root);
    RectTransform& c = RectTransform::Of(container);
    c.anchorMin = {0, 1};
    c.anchorMax = {1, 1};
    c.pivot = {0.5f, 1};
    c.sizeDelta = {0, 0};
    auto& grid = container.AddComponent<GridLayoutGroup>();
    grid.cellSize = {200, 200};
    grid.spacing = {20, 20};
    grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = 4;
    grid.childAlignment = TextAnchor::UpperCenter;
    container.AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 1; i <= 10; ++i) MakeButton("Level-" + std::to_string(i), &container, {0, 0}, {10, 10});
    engine.Find("Level-3")->SetActive(false);  // left out: the rest close up

    engine.Step();
    EXPECT_EQ(grid.rows(), 3);
    EXPECT_NEAR(c.size().y, 3 * 200 + 2 * 20, 1e-3f);
    // The block of 4 x 200 + 3 x 20 = 860 is centred in 1080: it starts at 110.
    auto cell = [&](const char* name) { return RectTransform::Of(*engine.Find(name, true)).canvasRect(); };
    EXPECT_EQ(cell("Level-1"), (Rect{110, 1920 - 200, 200, 200}));
    EXPECT_EQ(cell("Level-4"), (Rect{110 + 2 * 220, 1920 - 200, 200, 200}));
    EXPECT_EQ(cell("Level-6"), (Rect{110, 1920 - 420, 200, 200})) << "second row, first column";

    // A button added later is placed before anything is drawn or pressed.
    MakeButton("Level-011", &container, {0, 0}, {10, 10});
    const UiPressResult pressed = UiTesting::Press(engine, "Level-011");
    EXPECT_TRUE(pressed) << pressed.reason;
    EXPECT_EQ(cell("Level-011"), (Rect{110 + 220, 1920 - 640, 200, 200}));
    EXPECT_EQ(Clicks("Level-011"), 1);
}

}  // namespace
