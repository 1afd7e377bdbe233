#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <SDL.h>

#include "SdlFixture.h"
#include "engine/Text.h"
#include "engine/backend/core/SpritePainter.h"

using namespace engine;

namespace {

// A screen's worth of what a first frame shows: a sliced panel, a button with its label, a panel with a long
// text that wraps, and a picture in the world under them. `large` makes the panel the consent window's,
// beyond what one frame paints (the second panel then stands in for a frame at the first one's size).
void BuildScreen(Engine& engine, bool large, bool everyPicture = false) {
    Camera::main().orthographicSize = 5;
    GameObject& canvas = engine.CreateObject("Canvas");
    RectTransform::Of(canvas);
    canvas.AddComponent<Canvas>();
    auto image = [&](const std::string& name, const std::string& sprite, Vec2 centre, Vec2 size, SpriteBorder border = {}) -> Image& {
        GameObject& o = engine.CreateObject(name, &canvas);
        RectTransform::Of(o).Place({0, 0}, {0.5f, 0.5f}, centre, size);
        Image& i = o.AddComponent<Image>();
        i.sprite = Sprite::Create(sprite, {256, 256}, 100, {0.5f, 0.5f}, border);
        if (border.left > 0) i.type = Image::Type::Sliced;
        return i;
    };
    image("Panel", "panel_rounded", {270, 480}, large ? Vec2{480, 800} : Vec2{300, 400}, {48, 48, 48, 48});
    Image& button = image("Button", "button_rounded", {270, 200}, {280, 95});
    auto text = [&](GameObject& parent, const std::string& words, int size) {
        GameObject& o = engine.CreateObject("Label", &parent);
        RectTransform::Of(o).Stretch();
        Text& t = o.AddComponent<Text>();
        t.text = words;
        t.fontSize = size;
        t.color = Color::Hex(0x1B2A41);
        t.alignment = TextAnchor::MiddleCenter;
        t.horizontalOverflow = Text::HorizontalWrap::Wrap;
    };
    text(button.gameObject(), "Accept", 40);
    Image& body = image("Body", "panel_rounded", {270, 560}, {200, 200});
    body.color = Color::White().WithAlpha(0.6f);
    text(body.gameObject(), "We and our partners keep a few things on this phone to show ads that fit.", 20);
    // Every picture the painter knows, each large: painting them outlasts the renderer's opening.
    if (everyPicture) {
        int i = 0;
        for (std::string_view name : SpritePainter::Names()) {
            const float x = 60.0f + static_cast<float>(i % 5) * 105.0f, y = 60.0f + static_cast<float>(i / 5 % 9) * 105.0f;
            image("Every" + std::to_string(i++), std::string(name), {x, y}, {300, 300}).color = Color::White().WithAlpha(0.5f);
        }
    }
    GameObject& disc = engine.CreateObject("Disc");
    disc.transform().localPosition = {0, 3, 0};
    disc.AddComponent<SpriteRenderer>().sprite = Sprite::Create("Gameplay/Disc", {250, 250}, 100);
}

class FirstFrameTest : public ::testing::Test {
public:
    void SetUp() override {
        sdltest::UseHeadlessDrivers();
        Application::Reset();
        Screen::Reset();
    }
    void TearDown() override { Screen::Reset(); }

    std::unique_ptr<SdlBackend> Open() {
        std::string reason;
        sdltest::DriverAllocations drivers;
        std::unique_ptr<SdlBackend> window = SdlBackend::TryCreate(sdltest::HiddenWindow(), reason);
        EXPECT_TRUE(window) << reason;
        return window;
    }

    struct FirstFrame {
        SdlBackend::Capture frame;
        SdlBackend::Capture again;  // the plain way's second drawing
        long paints = 0, layouts = 0;            // by the first frame
        long paintsAfter = 0, layoutsAfter = 0;  // by a second drawing of it
    };

    // Two ways to the first frame gave the same one: the same paints and layouts, to the last pixel.
    static void ExpectSameFrame(const FirstFrame& got, const FirstFrame& want) {
        EXPECT_EQ(got.paints, want.paints);
        EXPECT_EQ(got.layouts, want.layouts);
        ASSERT_EQ(got.frame.width, want.frame.width);
        ASSERT_EQ(got.frame.height, want.frame.height);
        ASSERT_FALSE(got.frame.rgba.empty());
        EXPECT_TRUE(got.frame.rgba == want.frame.rgba);
    }

    // The first frame presented (the renderer opened while its pictures were painted), then drawn again.
    FirstFrame Presented(bool large, bool everyPicture = false) {
        FirstFrame out;
        Engine engine;
        BuildScreen(engine, large, everyPicture);
        std::unique_ptr<SdlBackend> window = Open();
        if (!window) return out;
        EXPECT_EQ(window->renderer(), nullptr);
        engine.SetBackend(window.get());
        {
            sdltest::DriverAllocations drivers;
            engine.Step();
        }
        EXPECT_NE(window->renderer(), nullptr);
        EXPECT_TRUE(window->drawProblem().empty());
        out.paints = window->spritePaints();
        out.layouts = window->textLayouts();
        out.frame = window->CaptureFrame(engine);
        out.paintsAfter = window->spritePaints();
        out.layoutsAfter = window->textLayouts();
        engine.Clear();
        engine.SetBackend(nullptr);
        sdltest::DriverAllocations drivers;
        window.reset();
        return out;
    }

    // A run's start: the screen built and its first frame stepped on a thread of their own while the renderer
    // opens on this one.
    FirstFrame Beside(bool large, bool everyPicture = false) {
        FirstFrame out;
        Engine engine;
        std::unique_ptr<SdlBackend> window = Open();
        if (!window) return out;
        engine.SetBackend(window.get());
        {
            sdltest::DriverAllocations drivers;
            window->OpenRendererBeside(engine, [&engine, large, everyPicture] {
                BuildScreen(engine, large, everyPicture);
                engine.Step();
            });
        }
        EXPECT_EQ(engine.clock().frameCount, 1);
        EXPECT_NE(window->renderer(), nullptr);
        EXPECT_TRUE(window->drawProblem().empty());
        out.paints = window->spritePaints();
        out.layouts = window->textLayouts();
        out.frame = window->CaptureFrame(engine);
        out.paintsAfter = window->spritePaints();
        out.layoutsAfter = window->textLayouts();
        engine.Clear();
        engine.SetBackend(nullptr);
        sdltest::DriverAllocations drivers;
        window.reset();
        return out;
    }

    // The plain way: the renderer opened first, every picture painted as the frame is drawn.
    FirstFrame Plain(bool large, bool everyPicture = false) {
        FirstFrame out;
        Engine engine;
        BuildScreen(engine, large, everyPicture);
        std::unique_ptr<SdlBackend> window = Open();
        if (!window) return out;
        engine.Step();  // not presented: the frame's update alone
        {
            sdltest::DriverAllocations drivers;
            out.frame = window->CaptureFrame(engine);
        }
        out.paints = window->spritePaints();
        out.layouts = window->textLayouts();
        out.again = window->CaptureFrame(engine);
        out.paintsAfter = window->spritePaints();
        engine.Clear();
        sdltest::DriverAllocations drivers;
        window.reset();
        return out;
    }
};

// The renderer opens at the first frame while that frame's pictures are painted and its texts laid out, on
// a thread of their own: the frame must be the plain way's, to the last pixel, and nothing is painted twice.
TEST_F(FirstFrameTest, PicturesPaintedWhileTheRendererOpensDrawTheSameFrame) {
    const FirstFrame prepared = Presented(false), plain = Plain(false);
    EXPECT_EQ(prepared.paints, 4);  // the panels' two sizes, the button, the disc
    EXPECT_GE(prepared.layouts, 2);
    EXPECT_EQ(prepared.paintsAfter, prepared.paints);
    EXPECT_EQ(prepared.layoutsAfter, prepared.layouts);
    ExpectSameFrame(prepared, plain);
}

// A first frame whose painting takes longer than the renderer's opening (every picture, each large, beyond
// one frame's paint budget): the painting thread keeps every picture for the window's thread to upload, even
// those it paints after the renderer is there. Drawn a second time, once every picture has its own size, the
// frame is the plain way's second.
TEST_F(FirstFrameTest, PicturesPaintedAfterTheRendererHasOpenedAreUploadedByTheWindowsThread) {
    const FirstFrame prepared = Presented(false, true), plain = Plain(false, true);
    EXPECT_GT(prepared.paints, 20);
    EXPECT_EQ(plain.paints, prepared.paints);
    EXPECT_EQ(plain.paintsAfter, prepared.paintsAfter);
    ASSERT_EQ(prepared.frame.width, plain.again.width);
    ASSERT_FALSE(prepared.frame.rgba.empty());
    EXPECT_TRUE(prepared.frame.rgba == plain.again.rgba);
}

// A first frame beyond one frame's paint budget paints what the plain way's does, in the same order (the
// world first), and leaves the same picture to the next frame.
TEST_F(FirstFrameTest, AFirstFrameBeyondThePaintBudgetLeavesTheSamePictureForLater) {
    const FirstFrame prepared = Presented(true), plain = Plain(true);
    EXPECT_EQ(prepared.paints, 3);
    EXPECT_EQ(plain.paints, 3);
    EXPECT_EQ(prepared.paintsAfter, 4);  // a new frame's budget: the panel that stood in is painted
}

// The game's start: its building and first frame on a thread of their own while the renderer opens: the
// same frame, to the last pixel, with nothing painted twice, whether that frame's painting fits in one frame's
// budget, goes beyond it, or outlasts the renderer's opening.
TEST_F(FirstFrameTest, AFirstFrameSteppedBesideTheRenderersOpeningIsThePlainOne) {
    struct Case {
        const char* name;
        bool large, everyPicture;
    };
    for (const Case c : {Case{"one frame's pictures", false, false}, Case{"beyond the paint budget", true, false},
                         Case{"outlasting the renderer", false, true}}) {
        SCOPED_TRACE(c.name);
        const FirstFrame beside = Beside(c.large, c.everyPicture), prepared = Presented(c.large, c.everyPicture);
        EXPECT_EQ(beside.paintsAfter, prepared.paintsAfter);
        EXPECT_EQ(beside.layoutsAfter, prepared.layoutsAfter);
        ExpectSameFrame(beside, prepared);
    }
}

// The first frame's thread calls no SDL: what the window heard before it (a press, the window closed) waits in
// SDL's queue and reaches the game at the next frame, none of it lost.
TEST_F(FirstFrameTest, TheWindowsEventsBeforeTheFirstFrameReachTheNextOne) {
    Engine engine;
    std::unique_ptr<SdlBackend> window = Open();
    ASSERT_TRUE(window);
    engine.SetBackend(window.get());
    const Uint32 id = SDL_GetWindowID(window->window());
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.windowID = id;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_PRESSED;
    press.button.clicks = 1;
    press.button.x = 100;
    press.button.y = 200;
    ASSERT_EQ(SDL_PushEvent(&press), 1) << SDL_GetError();
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.windowID = id;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    ASSERT_EQ(SDL_PushEvent(&close), 1) << SDL_GetError();
    {
        sdltest::DriverAllocations drivers;
        window->OpenRendererBeside(engine, [&engine] {
            BuildScreen(engine, false);
            engine.Step();
        });
    }
    EXPECT_EQ(engine.input().count(), 0);
    EXPECT_FALSE(window->QuitRequested());
    EXPECT_EQ(window->presentedFrames(), 1);
    engine.Step();
    ASSERT_EQ(engine.input().count(), 1);
    EXPECT_EQ(engine.input().touch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(window->QuitRequested());
    engine.Clear();
    engine.SetBackend(nullptr);
    sdltest::DriverAllocations drivers;
    window.reset();
}

// A start whose first frame never came to be presented (nothing stepped beside) still leaves the renderer
// open, and the next frame is drawn the ordinary way.
TEST_F(FirstFrameTest, AStartWithoutAFrameLeavesTheRendererForTheNext) {
    Engine engine;
    std::unique_ptr<SdlBackend> window = Open();
    ASSERT_TRUE(window);
    engine.SetBackend(window.get());
    {
        sdltest::DriverAllocations drivers;
        window->OpenRendererBeside(engine, [&engine] { BuildScreen(engine, false); });
    }
    EXPECT_NE(window->renderer(), nullptr);
    EXPECT_EQ(window->presentedFrames(), 0);
    engine.Step();
    EXPECT_EQ(window->presentedFrames(), 1);
    const SdlBackend::Capture frame = window->CaptureFrame(engine);
    engine.Clear();
    engine.SetBackend(nullptr);
    {
        sdltest::DriverAllocations drivers;
        window.reset();
    }
    const FirstFrame plain = Plain(false);
    ASSERT_EQ(frame.width, plain.frame.width);
    EXPECT_TRUE(frame.rgba == plain.frame.rgba);
}

}  // namespace
