#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "SdlFixture.h"
#include "engine/CanvasGroup.h"
#include "engine/RectMask2D.h"
#include "engine/Text.h"
#include "engine/TextMesh.h"

using namespace engine;
using sdltest::Near;

namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kBlack = Color::Black();

class DrawTest : public sdltest::WindowFixture {
public:
    // The brightest channel anywhere in the frame.
    static float Brightest(const SdlBackend::Capture& frame) {
        std::uint8_t most = 0;
        for (std::size_t i = 0; i < frame.rgba.size(); i += 4)
            most = std::max({most, frame.rgba[i], frame.rgba[i + 1], frame.rgba[i + 2]});
        return most / 255.0f;
    }
    Vec2 Centre() const { return {width() / 2.0f, height() / 2.0f}; }
    // A level's tile at the centre: a panel `side` pixels square, its face a picture painted for
    // `pictureSide`, and its label "Level 7".
    GameObject& LevelPanel(GameObject& canvas, float side, float pictureSide) {
        GameObject& panel = engine.CreateObject("Panel", &canvas);
        RectTransform::Of(panel).Place({0, 0}, {0.5f, 0.5f}, Centre(), {side, side});
        GameObject& faceObject = engine.CreateObject("Face", &panel);
        RectTransform::Of(faceObject).Stretch();
        faceObject.AddComponent<Image>().sprite = Sprite::Create("level_current", {pictureSide, pictureSide});
        GameObject& labelObject = engine.CreateObject("Label", &panel);
        RectTransform::Of(labelObject).Stretch();
        Text& label = labelObject.AddComponent<Text>();
        label.text = "Level 7";
        label.fontSize = 40;
        label.alignment = TextAnchor::MiddleCenter;
        return panel;
    }
    Color At(const SdlBackend::Capture& f, Vec2 p) const {
        return f.At(static_cast<int>(p.x), static_cast<int>(p.y));
    }
};

TEST_F(DrawTest, FullScreenRedImageCoversTheWindow) {
    GameObject& canvas = PixelCanvas();
    GameObject& o = engine.CreateObject("Red", &canvas);
    RectTransform::Of(o).Stretch();
    o.AddComponent<Image>().color = kRed;
    const auto frame = Frame();
    // Stops the test on a mismatch, because the sample points below are worked out from the
    // window's size, not the frame's.
    ASSERT_EQ(frame.width, width());
    EXPECT_PRED2(Near, At(frame, Centre()), kRed);
    EXPECT_PRED2(Near, frame.At(0, 0), kRed);
    EXPECT_PRED2(Near, frame.At(width() - 1, height() - 1), kRed);
}

TEST_F(DrawTest, SpriteAtTheCameraOriginLandsAtTheWindowCentre) {
    SpriteAt("Dot", "circle", {1, 1}, {0, 0, 0});
    SpriteAt("Right", "circle", {0.5f, 0.5f}, {2, -1, 0});
    const auto frame = Frame();
    // The orthographic size is half the visible height, so ten world units fill the frame: 960
    // pixels high would give 96 pixels per unit.
    const float perUnit = height() / 10.0f;  // orthographic size 5
    EXPECT_PRED2(Near, At(frame, Centre()), Color::White());
    // The unit disc ends half a unit from the centre, on every side.
    EXPECT_PRED2(Near, At(frame, Centre() + Vec2{0.4f * perUnit, 0}), Color::White());
    EXPECT_PRED2(Near, At(frame, Centre() + Vec2{0, 0.6f * perUnit}), kBlack);
    EXPECT_PRED2(Near, At(frame, Centre() + Vec2{-0.6f * perUnit, 0}), kBlack);
    // World y up is screen y up.
    EXPECT_PRED2(Near, At(frame, Centre() + Vec2{2 * perUnit, -perUnit}), Color::White());
    // The mirror image of the point above. If y were turned over, this one would be white and the
    // other black.
    EXPECT_PRED2(Near, At(frame, Centre() + Vec2{2 * perUnit, perUnit}), kBlack);
}

TEST_F(DrawTest, TransparentThingsDrawNothing) {
    struct Case {
        const char* what;
        std::function<void(DrawTest&)> build;
    };
    // Scenes are kept as functions so that each is built just before its own capture, after the
    // engine has been cleared.
    const Case cases[] = {
        {"image at alpha 0",
         [](DrawTest& t) {
             GameObject& c = t.PixelCanvas();
             t.ImageAt(c, "I", t.Centre(), {300, 300}, kRed.WithAlpha(0));
         }},
        {"image under a group at alpha 0",
         [](DrawTest& t) {
             GameObject& c = t.PixelCanvas();
             c.AddComponent<CanvasGroup>().alpha = 0;
             t.ImageAt(c, "I", t.Centre(), {300, 300}, kRed);
         }},
        {"sprite at alpha 0", [](DrawTest& t) { t.SpriteAt("S", "circle", {2, 2}, {}).SetAlpha(0); }},
        {"disabled sprite renderer", [](DrawTest& t) { t.SpriteAt("S", "circle", {2, 2}, {}).SetEnabled(false); }},
        {"text at alpha 0",
         [](DrawTest& t) {
             GameObject& c = t.PixelCanvas();
             GameObject& o = t.engine.CreateObject("T", &c);
             RectTransform::Of(o).Stretch();
             Text& text = o.AddComponent<Text>();
             text.text = "Level 12";
             text.fontSize = 80;
             text.color = Color::White().WithAlpha(0);
         }},
        {"world text at alpha 0",
         [](DrawTest& t) {
             GameObject& o = t.engine.CreateObject("Count");
             TextMesh& text = o.AddComponent<TextMesh>();
             text.text = "7";
             text.fontSize = 48;
             text.color = Color::White().WithAlpha(0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, objects from an earlier case would stay in the scene, and a lit pixel
        // could be blamed on the wrong case.
        engine.Clear();
        c.build(*this);
        // A limit of 0.02 lets a channel reach 5 of 255 (0.0196) but not 6 (0.0235), which leaves
        // room for rounding only.
        EXPECT_LT(Brightest(Frame()), 0.02f);
    }
}

TEST_F(DrawTest, RadialFillShowsItsShareOfTheRing) {
    GameObject& canvas = PixelCanvas();
    Image& ring = ImageAt(canvas, "Ring", Centre(), {400, 400}, kRed);
    ring.sprite = Sprite::Create("ring_countdown", {512, 512});
    ring.type = Image::Type::Filled;
    ring.fillMethod = Image::FillMethod::Radial360;
    ring.fillOrigin = Image::Origin360Top;
    ring.fillClockwise = true;
    // Points on the ring (radius ~185 px) at 1:30, 4:30, 7:30 and 10:30 o'clock.
    const float d = 185 / std::sqrt(2.0f);
    // With d at about 131 pixels, each point lies on a diagonal, 45 degrees away from the quarter
    // boundaries where a fill starts or stops.
    const Vec2 upperRight = Centre() + Vec2{d, d}, lowerRight = Centre() + Vec2{d, -d};
    const Vec2 lowerLeft = Centre() + Vec2{-d, -d}, upperLeft = Centre() + Vec2{-d, d};

    // Half a turn clockwise from the top runs from 12 to 6 o'clock, so it takes in 1:30 and 4:30
    // and leaves the left side empty.
    ring.SetFillAmount(0.5f);
    auto frame = Frame();
    EXPECT_PRED2(Near, At(frame, upperRight), kRed);
    EXPECT_PRED2(Near, At(frame, lowerRight), kRed);
    EXPECT_PRED2(Near, At(frame, lowerLeft), kBlack);
    EXPECT_PRED2(Near, At(frame, upperLeft), kBlack);
    EXPECT_PRED2(Near, At(frame, Centre()), kBlack) << "the ring's middle is empty";

    // A quarter turn ends at 3 o'clock: 1:30 stays lit and 4:30 goes dark. The capture must be
    // taken again to see it.
    ring.SetFillAmount(0.25f);
    frame = Frame();
    EXPECT_PRED2(Near, At(frame, upperRight), kRed);
    EXPECT_PRED2(Near, At(frame, lowerRight), kBlack);

    ring.SetFillAmount(1);
    frame = Frame();
    for (Vec2 p : {upperRight, lowerRight, lowerLeft, upperLeft}) EXPECT_PRED2(Near, At(frame, p), kRed);
}

TEST_F(DrawTest, OrderDecidesWhatIsOnTop) {
    // Sorting order, not creation order, puts the red square over the blue one.
    SpriteAt("Front", "circle", {2, 2}, {}, 5).color = kRed;
    SpriteAt("Back", "circle", {2, 2}, {}, 1).color = kBlue;
    auto frame = Frame();
    EXPECT_PRED2(Near, At(frame, Centre()), kRed);

    // The UI is drawn over the world; among canvases the higher sorting order is drawn last.
    GameObject& over = PixelCanvas(3);
    ImageAt(over, "Over", Centre(), {40, 40}, Color{0, 1, 0, 1});
    GameObject& under = PixelCanvas(1);
    ImageAt(under, "Under", Centre(), {80, 80}, kBlue);
    frame = Frame();
    EXPECT_PRED2(Near, At(frame, Centre()), (Color{0, 1, 0, 1}));
    // The green square reaches 20 pixels from the centre and the blue one 40, so at 30 the lower
    // canvas shows through.
    EXPECT_PRED2(Near, At(frame, Centre() + Vec2{30, 0}), kBlue);

    // Among siblings the last one is on top.
    GameObject& canvas = PixelCanvas(7);
    ImageAt(canvas, "First", Centre(), {20, 20}, kBlue);
    // Same size and place as the first, so the centre pixel can show just one of them. Their
    // canvas has order 7, above the green square's 3.
    ImageAt(canvas, "Second", Centre(), {20, 20}, kRed);
    frame = Frame();
    EXPECT_PRED2(Near, At(frame, Centre()), kRed);
}

TEST_F(DrawTest, MaskClipsWhatLiesOutsideIt) {
    GameObject& canvas = PixelCanvas();
    GameObject& view = engine.CreateObject("Viewport", &canvas);
    RectTransform::Of(view).Place({0, 0}, {0.5f, 0.5f}, Centre(), {100, 100});
    view.AddComponent<RectMask2D>();
    // The position counts from the viewport's lower-left corner, so {50, 50} is its middle. The
    // row reaches 150 pixels to either side and the viewport 50: the sample at 40 is visible,
    // while those at 80 are on the row but clipped.
    ImageAt(view, "Row", {50, 50}, {300, 60}, kRed);
    const auto frame = Frame();
    EXPECT_PRED2(Near, At(frame, Centre() + Vec2{40, 0}), kRed);
    EXPECT_PRED2(Near, At(frame, Centre() + Vec2{80, 0}), kBlack);
    EXPECT_PRED2(Near, At(frame, Centre() + Vec2{-80, 0}), kBlack);
}

TEST_F(DrawTest, TextIsDrawnInItsColourInsideItsRectangle) {
    GameObject& canvas = PixelCanvas();
    GameObject& o = engine.CreateObject("Label", &canvas);
    RectTransform::Of(o).Place({0, 0}, {0.5f, 0.5f}, Centre(), {400, 120});
    Text& text = o.AddComponent<Text>();
    text.text = "HHHH";
    text.fontSize = 90;
    text.alignment = TextAnchor::MiddleCenter;
    text.color = kRed;
    const auto frame = Frame();
    int red = 0, elsewhere = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const Color c = frame.At(x, y);
            // Background and the faint edges of letters are skipped, so neither count includes
            // them.
            if (c.r < 0.5f) continue;
            // Half of the 400 by 120 rectangle on either side of the centre.
            const bool inside = std::abs(x - Centre().x) <= 200 && std::abs(y - Centre().y) <= 60;
            (inside ? red : elsewhere) += 1;
            EXPECT_LT(c.g + c.b, 0.1f) << "text is red, not another colour";
        }
    EXPECT_GT(red, 1000) << "four capital letters at 90 pixels cover many pixels";
    EXPECT_EQ(elsewhere, 0);
}

TEST_F(DrawTest, TextMarkedInDisplayOrderIsDrawnAsItStands) {
    // The game turned the Hebrew round itself: marked so, it reads as the logical text does unmarked. The
    // same label drawn again without the mark is turned a second time, and must not come from the cache.
    GameObject& canvas = PixelCanvas();
    GameObject& o = engine.CreateObject("Label", &canvas);
    RectTransform::Of(o).Place({0, 0}, {0.5f, 0.5f}, Centre(), {500, 120});
    Text& text = o.AddComponent<Text>();
    text.fontSize = 60;
    text.alignment = TextAnchor::MiddleCenter;
    text.color = kRed;
    text.text = "שלום עולם";
    // The reference picture: the logical text, which the renderer puts into display order itself.
    const auto logical = Frame();
    text.text = "םלוע םולש";
    text.inDisplayOrder = true;
    const auto ordered = Frame();
    // The string stays the same and just the mark changes, so a cache that looked at the text
    // alone would hand back the previous picture.
    text.inDisplayOrder = false;
    const auto turnedAgain = Frame();
    // Compares whole frames byte for byte, so a shift of a single pixel would fail.
    EXPECT_EQ(ordered.rgba, logical.rgba);
    EXPECT_NE(turnedAgain.rgba, ordered.rgba);
}

TEST_F(DrawTest, BestFitTextStaysInsideItsRectangle) {
    GameObject& canvas = PixelCanvas();
    GameObject& o = engine.CreateObject("Title", &canvas);
    RectTransform::Of(o).Place({0, 0}, {0.5f, 0.5f}, Centre(), {240, 60});
    Text& text = o.AddComponent<Text>();
    text.text = "Level Complete!";
    text.fontSize = 100;
    text.alignment = TextAnchor::MiddleCenter;
    // Both directions may overflow, so that the first capture really has words outside the box to
    // count.
    text.horizontalOverflow = Text::HorizontalWrap::Overflow;
    text.verticalOverflow = Text::VerticalWrap::Overflow;
    text.color = kRed;
    // Returns the number of lit pixels and how many of those lie outside the box. The first number
    // guards against text that passes by not being drawn at all.
    auto outside = [&](const SdlBackend::Capture& f) {
        int lit = 0, out = 0;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                if (f.At(x, y).r < 0.3f) continue;
                ++lit;
                // The box is 240 by 60, so its half sizes are 120 and 30; one more pixel is
                // allowed for soft edges.
                if (std::abs(x - Centre().x) > 121 || std::abs(y - Centre().y) > 31) ++out;
            }
        return std::make_pair(lit, out);
    };
    const auto [bigLit, bigOut] = outside(Frame());
    EXPECT_GT(bigOut, 100) << "at 100 units the words overflow the box";
    // The overflow modes stay as they were, so it is the smaller size that has to bring the words
    // inside.
    text.resizeTextForBestFit = true;
    text.resizeTextMinSize = 10;
    text.resizeTextMaxSize = 100;
    const auto [fitLit, fitOut] = outside(Frame());
    EXPECT_EQ(fitOut, 0);
    EXPECT_GT(fitLit, 300) << "and it is still drawn, as large as fits";
}

TEST_F(DrawTest, WorldTextSitsOnItsObject) {
    GameObject& o = engine.CreateObject("Count");
    o.transform().localPosition = {-1.5f, 2, 0};
    TextMesh& text = o.AddComponent<TextMesh>();
    text.text = "8";
    text.fontSize = 48;
    text.characterSize = 0.1f;
    text.anchor = TextAnchor::MiddleCenter;
    text.alignment = TextMesh::Alignment::Center;
    const auto frame = Frame();
    const float perUnit = height() / 10.0f;
    // World units turned into pixels: at 96 pixels per unit the text sits 144 left of the centre
    // and 192 above it.
    const Vec2 at = Centre() + Vec2{-1.5f, 2} * perUnit;
    int lit = 0;
    // Counts over a square of 61 by 61 pixels, because a single sample could fall into one of the
    // holes of the 8.
    for (int dy = -30; dy <= 30; ++dy)
        for (int dx = -30; dx <= 30; ++dx)
            if (frame.At(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy).r > 0.5f) ++lit;
    EXPECT_GT(lit, 40);
    EXPECT_LT(Brightest(backend->CaptureFrame(engine)), 1.01f);
    // Text that ignored its object's position would be drawn here.
    EXPECT_PRED2(Near, At(frame, Centre()), kBlack);
}

TEST_F(DrawTest, SteadyFramePaintsAndLaysOutNothingNew) {
    GameObject& canvas = PixelCanvas();
    Image& face = ImageAt(canvas, "Face", Centre(), {180, 180}, Color::White());
    face.sprite = Sprite::Create("level_current", {180, 180});
    GameObject& o = engine.CreateObject("Label", &face.gameObject());
    RectTransform::Of(o).Stretch();
    Text& label = o.AddComponent<Text>();
    label.text = "12";
    label.fontSize = 72;
    label.alignment = TextAnchor::MiddleCenter;
    SpriteAt("Disc", "Gameplay/Disc", {2.5f, 2.5f}, {0, 1.5f, 0});
    // The first frame fills the caches; the counters are read after it so that later frames can be
    // measured against them.
    Frame();
    const long paints = backend->spritePaints(), layouts = backend->textLayouts();
    // At least one paint for each of the two sprites and one layout for the label. Without this
    // the equal counts below could mean that nothing was drawn.
    EXPECT_GE(paints, 2);
    EXPECT_GE(layouts, 1);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(backend->spritePaints(), paints);
    EXPECT_EQ(backend->textLayouts(), layouts);

    // A new colour or alpha keeps the laid-out text; a new text lays out again.
    label.color = kRed.WithAlpha(0.5f);
    face.color = Color::White().WithAlpha(0.7f);
    Frame();
    EXPECT_EQ(backend->textLayouts(), layouts);
    EXPECT_EQ(backend->spritePaints(), paints);
    label.text = "13";
    Frame();
    // Exactly one more: the changed label is laid out once and nothing else is.
    EXPECT_EQ(backend->textLayouts(), layouts + 1);
}

// A closed screen's large picture leaves the driver's memory when the next screen's pictures come, however
// few the window holds, while a little of what it drew last stays; steady frames let nothing go. The screen
// opened again is painted as it was.
TEST_F(DrawTest, AClosedScreensPanelGoesWhenNewPicturesComeAndItsReopeningPaintsTheSamePixels) {
    GameObject& canvas = PixelCanvas();
    const int side = width() - 20;  // more than the half screenful of idle pictures kept
    GameObject& panel = LevelPanel(canvas, static_cast<float>(side), 400);
    SpriteAt("Disc", "Gameplay/Disc", {1.5f, 1.5f}, {0, 3, 0});
    const auto open = Frame();
    const std::size_t openBytes = backend->cachedTextureBytes();
    ASSERT_EQ(backend->cachedTextures(), 3u);
    const std::size_t panelBytes = static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4;
    ASSERT_GT(panelBytes, pictures::IdleBudget(width(), height()));

    panel.SetActive(false);
    for (std::uint64_t i = 0; i < 2 * pictures::kKeepFrames; ++i) engine.Step();
    EXPECT_EQ(backend->cachedTextureBytes(), openBytes) << "steady frames let nothing go";
    // The next screen: a picture painted, and the panel, idle for more than kKeepFrames, goes.
    Image& badge = ImageAt(canvas, "Badge", Centre() + Vec2{0, -300}, {60, 60}, Color::White());
    badge.sprite = Sprite::Create("level_locked", {60, 60});
    engine.Step();
    EXPECT_EQ(backend->cachedTextures(), 3u) << "the disc and the badge on show, the label within the idle budget";
    EXPECT_EQ(backend->cachedTextureBytes() + panelBytes, openBytes + 60u * 60u * 4u);

    badge.gameObject().SetActive(false);
    panel.SetActive(true);
    const long paints = backend->spritePaints(), layouts = backend->textLayouts();
    const auto reopened = Frame();
    EXPECT_EQ(backend->spritePaints(), paints + 1);
    EXPECT_EQ(backend->textLayouts(), layouts);
    EXPECT_EQ(reopened.rgba, open.rgba);
}

// Pop-ins and pulses: a picture or text whose drawn scale changes from frame to frame is painted (laid out)
// once, at the scale it rests at, and the quad scales it; what rests at a scale is painted at exactly it.
TEST_F(DrawTest, ScaledAnimationsPaintOnceAtTheirRestingSize) {
    GameObject& canvas = PixelCanvas();
    GameObject& panel = LevelPanel(canvas, 240, 240);
    GameObject& count = engine.CreateObject("Count");
    count.transform().localPosition = {0, -3, 0};
    TextMesh& digit = count.AddComponent<TextMesh>();
    digit.text = "5";
    digit.fontSize = 48;
    digit.characterSize = 0.1f;

    // What the window shows of them at rest, painted straight at the resting size.
    const auto rest = Frame();
    const long paints = backend->spritePaints(), layouts = backend->textLayouts();

    // Hidden, then popped in from half size past full size and back (as the screens do), while the digit
    // pulses: nothing new is painted or laid out on the way.
    panel.SetActive(false);
    engine.Step();
    panel.SetActive(true);
    const float scales[] = {0.5f, 0.62f, 0.8f, 0.95f, 1.08f, 1.12f, 1.05f, 1.0f};
    for (float s : scales) {
        panel.transform().localScale = {s, s, s};
        count.transform().localScale = Vec3::one() * (1 + (1 - s));
        engine.Step();
        EXPECT_EQ(backend->spritePaints(), paints) << "at scale " << s;
        EXPECT_EQ(backend->textLayouts(), layouts) << "at scale " << s;
    }
    count.transform().localScale = Vec3::one();
    engine.Step();
    // Back at rest: the very pixels of before.
    const auto settled = Frame();
    EXPECT_EQ(settled.rgba, rest.rgba);
    EXPECT_EQ(backend->spritePaints(), paints);
    EXPECT_EQ(backend->textLayouts(), layouts);

    // Mid-animation the picture covers its scaled square: at half size its edge is 60 pixels from the centre.
    panel.SetActive(false);
    engine.Step();
    panel.SetActive(true);
    panel.transform().localScale = {0.5f, 0.5f, 1};
    engine.Step();
    const auto half = backend->CaptureFrame(engine);
    EXPECT_FALSE(Near(At(half, Centre() + Vec2{50, 0}), kBlack));
    EXPECT_PRED2(Near, At(half, Centre() + Vec2{75, 0}), kBlack);
    EXPECT_FALSE(Near(At(rest, Centre() + Vec2{75, 0}), kBlack));

    // Held at a scale (a screen left at 0.5), it is painted at exactly that size once.
    engine.Step();
    EXPECT_EQ(backend->spritePaints(), paints + 1);
    engine.Step();
    EXPECT_EQ(backend->spritePaints(), paints + 1);
}

// What a full-window picture hides is not drawn, only when the picture hides all of it: opaque, uniformly
// coloured or painted with no transparent pixel, and covering every pixel of the window.
TEST_F(DrawTest, OnlyAnOpaqueFullWindowPictureHidesTheWorld) {
    SpriteRenderer& disc = SpriteAt("Disc", "Gameplay/Disc", {2.5f, 2.5f}, {0, 0, 0});
    GameObject& canvas = PixelCanvas();
    GameObject& cover = engine.CreateObject("Cover", &canvas);
    RectTransform::Of(cover).Stretch();
    Image& image = cover.AddComponent<Image>();
    struct Case {
        const char* what;
        const char* sprite;  // none: a plain colour
        float alpha;
        Vec2 grow;  // beyond the window on each side
        bool hides;
    };
    const Case cases[] = {
        {"an opaque colour", nullptr, 1, {0, 0}, true},
        {"an opaque colour larger than the window", nullptr, 1, {30, 30}, true},
        {"a nearly opaque colour", nullptr, 0.98f, {0, 0}, false},
        {"an opaque colour a pixel short of the window", nullptr, 1, {-1, 0}, false},
        {"a picture with transparent corners", "panel_rounded", 1, {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        image.sprite = c.sprite ? Sprite::Create(c.sprite, {540, 960}) : nullptr;
        image.color = Color{0.2f, 0.3f, 0.4f, c.alpha};
        RectTransform::Of(cover).Stretch(-c.grow, c.grow);
        // A new size of the disc each time: painted only when drawn.
        disc.transform().localScale = disc.transform().localScale * 1.1f;
        const long paints = backend->spritePaints();
        engine.Step();
        engine.Step();
        const auto frame = backend->CaptureFrame(engine);
        const long discPaints = backend->spritePaints() - paints - (c.sprite ? 1 : 0);
        EXPECT_EQ(discPaints > 0, !c.hides);
        if (c.hides) {
            EXPECT_PRED2(Near, At(frame, Centre()), (Color{0.2f, 0.3f, 0.4f, 1}));
        }
        if (c.sprite) {
            EXPECT_FALSE(Near(frame.At(0, 0), (Color{0.2f, 0.3f, 0.4f, 1})));
        }
    }
}

}  // namespace
