/*
 * Checks what the engine hands over for drawing, without drawing anything: the ordered lists of UI
 * graphics and world sprites, the shape of partly filled images, and tweens that change those
 * values over time. Tests set up objects, collect a list or ask a component for its geometry, and
 * compare names, colours and rectangles. The fixture supplies a root canvas for the UI tests,
 * while the fill and world tests build an engine of their own. Screen size is shared static state,
 * so a test that depends on it has to set or reset it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/CanvasGroup.h"
#include "engine/Ease.h"
#include "engine/RectMask2D.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextMesh.h"
#include "engine/UiDrawList.h"
#include "engine/UiTweens.h"
#include "engine/WorldDrawList.h"

using namespace engine;

namespace {

// Reduces a draw list to object names, in the list's order, so that a whole order can be compared
// at once. It follows the graphic pointer of the items, so call it while their objects are alive.
std::vector<std::string> Names(const std::vector<UiDrawItem>& items) {
    std::vector<std::string> names;
    for (const UiDrawItem& i : items) names.push_back(i.graphic->gameObject().name());
    return names;
}

using DrawTest = UiFixture;

// Objects are created in a different order from the one expected. Toast's canvas comes first in
// the tree but is sorted at 5, and Shop is made before View but its canvas is sorted at 2, so both
// move behind the plain items of the root canvas in the list, which means in front on the screen.
TEST_F(DrawTest, UiIsListedInDrawOrderWithGroupAlphaAndClipping) {
    GameObject& top = engine.CreateObject("TopCanvas");  // a second root canvas, sorted above the first
    top.AddComponent<Canvas>().sortingOrder = 5;
    MakePanel("Toast", &top, {0, 0}, {100, 100});

    MakePanel("Background", root, {0, 0}, {1080, 1920});
    GameObject& screen = Box("Screen", root, {0, 0}, {800, 800});
    CanvasGroup& group = screen.AddComponent<CanvasGroup>();
    group.alpha = 0.5f;
    Image& face = MakePanel("Face", &screen, {0, 0}, {200, 200});
    face.color = Color::Hex(0xFF0000, 0.8f);
    GameObject& shop = Box("Shop", &screen, {0, 300}, {100, 100});
    Canvas& shopCanvas = shop.AddComponent<Canvas>();  // brought to the front of its parent canvas
    shopCanvas.overrideSorting = true;
    shopCanvas.sortingOrder = 2;
    shop.AddComponent<Image>();
    // Inactive, so it is missing from the list although its place and colour would let it show.
    MakePanel("Gone", &screen, {0, 0}, {10, 10}).gameObject().SetActive(false);
    GameObject& view = Box("View", &screen, {0, -300}, {100, 100});
    view.AddComponent<RectMask2D>();
    // View is centred at (540, 660), so this panel is centred at y = 1160, far above the mask's
    // upper edge at 710. It is left out of the list altogether, while InView is listed with its
    // clip rectangle.
    MakePanel("OutOfView", &view, {0, 500}, {50, 50});
    MakePanel("InView", &view, {0, 0}, {50, 50});

    const auto drawn = UiDrawList::Collect(engine);
    // Screen and View are not named, because they carry a group and a mask but no graphic.
    EXPECT_EQ(Names(drawn), (std::vector<std::string>{"Background", "Face", "InView", "Shop", "Toast"}));
    const UiDrawItem& f = drawn[1];
    EXPECT_NEAR(f.color.r, 1, 1e-6f);
    // 0.5 from the group times 0.8 from the image gives 0.4.
    EXPECT_NEAR(f.color.a, 0.4f, 1e-6f) << "the group's alpha times the image's";
    EXPECT_EQ(f.image, &face);
    // Screen rectangles start at the lower left corner: 540 - 100 = 440 and 960 - 100 = 860.
    EXPECT_EQ(f.screenRect, (Rect{440, 860, 200, 200}));
    EXPECT_TRUE(drawn[2].clipped);
    // The mask's own area, not the panel's: View's centre (540, 660) less half its size of 100.
    EXPECT_EQ(drawn[2].clipRect, (Rect{490, 610, 100, 100}));
    EXPECT_EQ(drawn[3].sortingOrder, 2);

    // Everything, invisible included, for hit testing; a disabled canvas hides its whole tree.
    group.alpha = 0;
    // Face, InView and Shop all go. Shop has a canvas of its own that is sorted separately, but
    // the group's alpha still reaches it.
    EXPECT_EQ(Names(UiDrawList::Collect(engine)), (std::vector<std::string>{"Background", "Toast"}));
    const auto all = UiDrawList::CollectAll(engine);
    // One more than Collect returned while the group was visible, even though the group's alpha is
    // 0 now.
    EXPECT_EQ(all.size(), 6u);
    shopCanvas.SetEnabled(false);
    canvas->SetEnabled(false);
    EXPECT_EQ(Names(UiDrawList::CollectAll(engine)), (std::vector<std::string>{"Toast"}));
}

TEST_F(DrawTest, PressedButtonIsTintedAndTextScalesWithTheCanvas) {
    // Twice the size the fixture's layout assumes, so the centre of the screen is now at (1080,
    // 1920).
    Screen::SetSize(2160, 3840);  // scale 2
    Button& play = MakeButton("Btn-Play", root, {0, 0});
    Text& label = engine.CreateObject("Label", &play.gameObject()).AddComponent<Text>();
    label.fontSize = 40;
    engine.input().FeedFinger(0, {1080, 1920}, true);
    // The tint depends on the button's pressed state, which changes in the step, so the list has
    // to be collected after it.
    engine.Step();
    const auto drawn = UiDrawList::Collect(engine);
    // The button's face comes first and its label second, as a child is drawn over its parent.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NEAR(drawn[0].color.r, play.colors.pressedColor.r, 1e-6f);
    EXPECT_FLOAT_EQ(drawn[1].pixelScale, 2) << "a 40-unit font is drawn 80 pixels high";
    engine.input().FeedFinger(0, {1080, 1920}, false);
    engine.Step();
    play.interactable = false;
    EXPECT_NEAR(UiDrawList::Collect(engine)[0].color.a, play.colors.disabledColor.a, 1e-6f);
}

// One way of filling and the outline it should give in a 100 x 100 area.
struct FanCase {
    Image::FillMethod method;
    // Read together with the method: the Origin360, Origin180, Origin90 and plain origins are
    // separate sets of values.
    int origin;
    bool clockwise;
    float amount;
    // The expected triangle fan: the first point is shared by all triangles, and the others run
    // along the edge of the visible part. Empty when nothing shows.
    std::vector<Vec2> fan;
};

// Runs once for each FanCase. It needs no canvas, because the area is passed to FillFan directly.
class FillTest : public ::testing::TestWithParam<FanCase> {};

// A 100 x 100 area: what part of it shows.
TEST_P(FillTest, FilledImageShowsItsShare) {
    const FanCase c = GetParam();
    Engine engine;
    Image& image = engine.CreateObject("Ring").AddComponent<Image>();
    image.type = Image::Type::Filled;
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    image.fillClockwise = c.clockwise;
    image.SetFillAmount(c.amount);
    const auto fan = image.FillFan({0, 0, 100, 100});
    // The loop indexes both lists by the same counter, so a different size has to end the test
    // here.
    ASSERT_EQ(fan.size(), c.fan.size());
    for (std::size_t i = 0; i < fan.size(); ++i) {
        EXPECT_NEAR(fan[i].x, c.fan[i].x, 1e-3f) << i;
        EXPECT_NEAR(fan[i].y, c.fan[i].y, 1e-3f) << i;
    }
}

using M = Image::FillMethod;
// Radial fills turn around a fixed point and add a corner of the area whenever the edge passes it:
// from the top, a quarter turn clockwise goes (50, 100), corner (100, 100), then (100, 50).
// Radial180 turns around the middle of a side and Radial90 around a corner. Straight fills give a
// strip, fanned from its own middle: 0.3 from the left is x 0 to 30 with the middle at (15, 50).
// Strips and the full image repeat their first corner at the end, or the last triangle would be
// missing.
INSTANTIATE_TEST_SUITE_P(
    Fills, FillTest,
    ::testing::Values(
        // A countdown ring from the top, clockwise like a clock: a quarter reaches 3 o'clock.
        FanCase{M::Radial360, Image::Origin360Top, true, 0.25f, {{50, 50}, {50, 100}, {100, 100}, {100, 50}}},
        FanCase{M::Radial360, Image::Origin360Top, true, 0.5f,
                {{50, 50}, {50, 100}, {100, 100}, {100, 0}, {50, 0}}},
        FanCase{M::Radial360, Image::Origin360Top, false, 0.25f, {{50, 50}, {50, 100}, {0, 100}, {0, 50}}},
        FanCase{M::Radial360, Image::Origin360Bottom, true, 0.125f, {{50, 50}, {50, 0}, {0, 0}}},
        FanCase{M::Radial90, Image::Origin90BottomLeft, true, 0.5f, {{0, 0}, {0, 100}, {100, 100}}},
        FanCase{M::Radial180, Image::Origin180Bottom, true, 0.5f, {{50, 0}, {0, 0}, {0, 100}, {50, 100}}},
        FanCase{M::Horizontal, Image::OriginLeft, true, 0.3f, {{15, 50}, {0, 0}, {0, 100}, {30, 100}, {30, 0}, {0, 0}}},
        FanCase{M::Vertical, Image::OriginTop, true, 0.5f,
                {{50, 75}, {0, 50}, {0, 100}, {100, 100}, {100, 50}, {0, 50}}},
        // Nothing, and everything.
        FanCase{M::Radial360, Image::Origin360Top, true, 0, {}},
        FanCase{M::Radial360, Image::Origin360Top, true, 1,
                {{50, 50}, {0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}}}));

TEST_F(DrawTest, ImageKeepsItsAspectAndNativeSize) {
    Image& logo = MakePanel("Logo", root, {0, 0}, {400, 400});
    logo.sprite = Sprite::Create("company_logo", {512, 256});
    logo.preserveAspect = true;
    // The sprite is twice as wide as high, so in a 400 x 400 area the width decides and the height
    // becomes 200. The rectangle is in the image's own space around its centre, hence -200 and
    // -100.
    EXPECT_EQ(logo.drawRect(), (Rect{-200, -100, 400, 200}));
    // Values above 1 are cut back to 1.
    logo.SetFillAmount(3);
    EXPECT_EQ(logo.fillAmount(), 1);
    // Takes the sprite's size in place of the 400 x 400 given above.
    logo.SetNativeSize();
    EXPECT_EQ(RectTransform::Of(logo.gameObject()).size(), (Vec2{512, 256}));
}

TEST(WorldDrawTest, SpritesAndTextInSortingThenDepthThenTreeOrder) {
    // Has no fixture to do this. The size is static, so one set by an earlier test would change
    // the pixels per unit below.
    Screen::Reset();
    Engine engine;
    Camera camera;  // orthographic size 5 on 1080 x 1920: 192 pixels per unit
    // The object is named after its sprite, so an item can be recognised by the sprite's name
    // alone.
    auto make = [&](const std::string& name, int order, float z) -> SpriteRenderer& {
        GameObject& o = engine.CreateObject(name);
        o.transform().localPosition = {0, 0, z};
        auto& r = o.AddComponent<SpriteRenderer>();
        r.sprite = Sprite::Create(name, {100, 50});
        r.sortingOrder = order;
        return r;
    };
    make("Disc", 0, 0);
    make("Overlay", 1, 0).color.a = 0;  // faded out: not drawn
    // Same sorting order as Disc but further away, so it is drawn first although it was made
    // later.
    make("Back", 0, 1);
    make("Bow", 2, 0);
    GameObject& count = engine.CreateObject("Count");
    auto& text = count.AddComponent<TextMesh>();
    text.text = "12";
    text.sortingOrder = 1;
    make("Hidden", 5, 0);
    engine.Find("Hidden")->SetActive(false);

    const auto items = WorldDrawList::Collect(engine, camera);
    std::vector<std::string> names;
    // An item holds either a sprite renderer or a text; an unset sprite pointer means that the
    // text is to be read.
    for (const auto& i : items) names.push_back(i.sprite ? i.sprite->sprite->name() : "text:" + i.text->text);
    EXPECT_EQ(names, (std::vector<std::string>{"Back", "Disc", "text:12", "Bow"}));
    // The camera shows twice its orthographic size from bottom to top: 1920 / (2 * 5) = 192.
    EXPECT_FLOAT_EQ(items[0].pixelsPerUnit, 192);

    // A sprite's corners follow its pivot, scale and turn.
    GameObject& arrow = engine.CreateObject("Arrow");
    auto& r = arrow.AddComponent<SpriteRenderer>();
    r.sprite = Sprite::Create("arrow", {20, 200}, 100, {0.5f, 0});
    arrow.transform().localPosition = {1, 2, 0};
    arrow.transform().localScale = {2, 2, 1};
    arrow.transform().localRotation = 90;
    // 20 x 200 pixels at 100 per unit are 0.2 x 2 units, and 0.4 x 4 after scaling. The pivot is
    // the middle of the lower edge, so a quarter turn anticlockwise lays the arrow to the left of
    // (1, 2): x from -3 to 1 and y from 1.8 to 2.2.
    const Rect b = r.worldBounds();
    EXPECT_NEAR(b.x, 1 - 4, 1e-4f);
    EXPECT_NEAR(b.y, 2 - 0.2f, 1e-4f);
    EXPECT_NEAR(b.width, 4, 1e-4f);
    EXPECT_NEAR(b.height, 0.4f, 1e-4f);
    EXPECT_FLOAT_EQ(text.lineHeight(), 1.3f);
}

TEST_F(DrawTest, FadeAndFillTweensFollowTheGameClock) {
    Image& ring = MakePanel("Ring", root, {0, 0}, {200, 200});
    ring.type = Image::Type::Filled;
    // Linear, so that the value halfway through can be worked out.
    DOFillAmount(ring, 0, 5).SetEase(Ease::Linear);
    GameObject& screen = Box("Screen", root, {0, 0}, {100, 100});
    CanvasGroup& group = screen.AddComponent<CanvasGroup>();
    group.alpha = 0;
    DOFade(group, 1, 0.5f);
    SpriteRenderer& overlay = engine.CreateObject("Overlay").AddComponent<SpriteRenderer>();
    // The second fade starts only when the first is complete. The lambda keeps a reference, so the
    // overlay has to live until then.
    DOFade(overlay, 0.3f, 0.1f).OnComplete([&overlay] { DOFade(overlay, 0, 0.1f); });
    TextMesh& count = engine.CreateObject("Count").AddComponent<TextMesh>();
    DOFade(count, 0, 1);
    RectTransform& content = RectTransform::Of(Box("Content", root, {0, 0}, {10, 10}));
    DOAnchorPos(content, {0, 640}, 1).SetEase(Ease::Linear);

    // Lands in the overlay's second fade, which runs from 0.1 to 0.2 seconds, so its alpha lies
    // between 0.3 and 0.
    engine.RunFor(0.15);
    EXPECT_LT(overlay.color.a, 0.3f);
    EXPECT_GT(overlay.color.a, 0);
    // 2.5 seconds in all: half of the ring's five, and past the end of the other tweens. Those are
    // compared exactly, because a finished tween has to stand on its end value.
    engine.RunFor(2.35);
    EXPECT_NEAR(ring.fillAmount(), 0.5f, 0.01f);
    EXPECT_EQ(group.alpha, 1);
    EXPECT_EQ(overlay.color.a, 0);
    EXPECT_EQ(count.color.a, 0);
    EXPECT_EQ(content.anchoredPosition, (Vec2{0, 640}));
    // Killing the ring's tweens by the image stops the countdown where it stands.
    EXPECT_EQ(Tweens::Kill(&ring), 1);
    const float stopped = ring.fillAmount();
    // Had the tween lived on, another second would have taken a further 0.2 off the ring.
    engine.RunFor(1);
    EXPECT_EQ(ring.fillAmount(), stopped);
}

}  // namespace
