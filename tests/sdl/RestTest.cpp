#include <gtest/gtest.h>

#include <SDL.h>

#include "SdlFixture.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Input.h"

using namespace engine;

namespace {

// Recolours its image when the time comes, or when a touch begins.
class Changer : public Component {
public:
    Image* image = nullptr;
    int touchesSeen = 0;
    void Update() override {
        const Input& input = Engine::current().input();
        if (input.count() > 0 && input.touch(0).phase == TouchPhase::Began) {
            ++touchesSeen;
            image->color = Color::Hex(0x3366CC);
        }
    }
};

// A window that follows the real clock, as a person's does.
class RestTest : public sdltest::WindowFixture {
public:
    SdlBackend::Options Options() override {
        SdlBackend::Options o = sdltest::HiddenWindow();
        o.fixedFrameSeconds = 0;
        return o;
    }
    void SetUp() override {
        sdltest::WindowFixture::SetUp();
        GameObject& canvas = PixelCanvas();
        image = &ImageAt(canvas, "Panel", {270, 480}, {200, 200}, Color::Hex(0xCC6633));
        changer = &canvas.AddComponent<Changer>();
        changer->image = image;
    }
    // Frames until one shows nothing new; false when none does.
    bool StepToRest() {
        for (int i = 0; i < 30; ++i) {
            engine.Step();
            if (backend->AtRest()) return true;
        }
        return false;
    }
    void Click(int x, int y) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.windowID = SDL_GetWindowID(backend->window());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
    }

    Image* image = nullptr;
    Changer* changer = nullptr;
};

TEST_F(RestTest, AScreenAtRestPresentsNothingAndWaitsOutTheTimeToTheNextChange) {
    ASSERT_TRUE(StepToRest());
    const long presented = backend->presentedFrames();
    // Nothing due: each frame comes after the longest rest, and draws nothing.
    const double before = engine.clock().unscaledTime;
    for (int i = 0; i < 2; ++i) engine.Step();
    EXPECT_EQ(backend->presentedFrames(), presented);
    EXPECT_GE(engine.clock().unscaledTime - before, SdlBackend::kLongestRestSeconds)
        << "at least one of the frames waited (an event from the window may cut one short)";
    EXPECT_TRUE(backend->AtRest());

    // A timed change 0.3 s away: the very next frame is the one it is due in, and it is drawn.
    bool recoloured = false;
    changer->Invoke("recolour", [&] { recoloured = true; image->color = Color::Hex(0x33CC66); }, 0.3f);
    const double asked = engine.clock().time;
    const std::int64_t frame = engine.clock().frameCount;
    engine.Step();
    EXPECT_EQ(engine.clock().frameCount, frame + 1);
    EXPECT_TRUE(recoloured);
    EXPECT_GE(engine.clock().time, asked + 0.3 - 1e-6);
    EXPECT_EQ(backend->presentedFrames(), presented + 1);
    EXPECT_FALSE(backend->AtRest());
    const SdlBackend::Capture shown = backend->CaptureFrame(engine);
    EXPECT_TRUE(sdltest::Near(shown.At(270, 480), Color::Hex(0x33CC66))) << shown.At(270, 480);
}

TEST_F(RestTest, ATapAtRestIsAnsweredInTheNextFrame) {
    ASSERT_TRUE(StepToRest());
    const long presented = backend->presentedFrames();
    const std::int64_t frame = engine.clock().frameCount;
    Click(270, 480);
    engine.Step();
    EXPECT_EQ(engine.clock().frameCount, frame + 1);
    EXPECT_EQ(changer->touchesSeen, 1) << "the frame after the rest reads the press";
    EXPECT_LT(engine.clock().unscaledDeltaTime, SdlBackend::kLongestRestSeconds) << "the event ended the rest";
    EXPECT_EQ(backend->presentedFrames(), presented + 1) << "and its change is drawn";
    // The release comes in the next frame, which changes nothing: at rest again.
    EXPECT_TRUE(StepToRest());
}

// What the window showed may be gone: an uncovered window is drawn again though nothing in the game changed.
TEST_F(RestTest, AnUncoveredWindowIsDrawnAgain) {
    ASSERT_TRUE(StepToRest());
    const long presented = backend->presentedFrames();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(backend->window());
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    engine.Step();  // reads the event
    engine.Step();  // draws
    EXPECT_EQ(backend->presentedFrames(), presented + 1);
    EXPECT_TRUE(StepToRest());
    EXPECT_EQ(backend->presentedFrames(), presented + 1);
}

// A run of fixed frames (a screenshot, a script) is a replay: it presents every frame and never waits.
class FixedFramesTest : public sdltest::WindowFixture {};

TEST_F(FixedFramesTest, AWindowOfFixedFramesNeverRests) {
    GameObject& canvas = PixelCanvas();
    ImageAt(canvas, "Panel", {270, 480}, {200, 200}, Color::Hex(0xCC6633));
    engine.StepFrames(3);
    const long presented = backend->presentedFrames();
    for (int i = 0; i < 5; ++i) {
        engine.Step();
        EXPECT_FALSE(backend->AtRest());
    }
    EXPECT_EQ(backend->presentedFrames(), presented + 5);
    EXPECT_NEAR(engine.clock().unscaledTime, 8.0 / 60.0, 1e-6) << "every frame covers 1/60 s";
}

}  // namespace
