/*
 * Checks how window events become game input: the tests push made-up SDL events into SDL's queue,
 * step the engine so that the backend reads them, and then look at touches, keys, scrolling, typed
 * text, pauses and the screen's size. The order matters throughout, since an event has no effect
 * until the next step and several pushed before one step arrive together. Window points count down
 * from the top left while the game's pixels count up from the bottom left, so expected positions
 * are flipped. Later fixtures change the window's options to run on the real clock or to hold the
 * game to a range of shapes.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/Routine.h"
#include "engine/Time.h"

#include "SdlFixture.h"
#include "engine/backend/sdl/SdlAudioDevice.h"
#include "engine/Button.h"
#include "engine/EventSystem.h"
#include "engine/RectMask2D.h"
#include "engine/ScrollRect.h"
#include "engine/InputField.h"
#include "engine/Text.h"

using namespace engine;

namespace {

// The helpers fill in one SDL event each and queue it without stepping, so a test decides which
// events share a frame.
class InputTest : public sdltest::WindowFixture {
public:
    // SDL copies the event into its queue, so the caller's local may go out of scope or be pushed
    // again. The assertion leaves only this helper: a failed push marks the test as failed, but
    // the test's body runs on.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Coordinates are window points with y down from the top, as SDL gives them. SDL_Event is a
    // union, so the type decides which member may be filled: motion for a move, button for a press
    // or release.
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(backend->window());
            e.motion.x = x;
            e.motion.y = y;
            // Each motion sent here reports the left button as held, whatever was pushed before
            // it.
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.windowID = SDL_GetWindowID(backend->window());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        Push(e);
    }
    // x and y are fractions of the window from 0 to 1, with y down from the top, unlike the points
    // that Mouse takes. The id tells fingers apart on the one touch device used here.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.pressure = 1;
        Push(e);
    }
    // The key symbol is looked up from the scancode through SDL's current keymap, so both fields
    // name the same key. The repeat count stays 0, which makes this a fresh press and not a held
    // key.
    void KeyEvent(Uint32 type, SDL_Scancode code) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(backend->window());
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        Push(e);
    }
    void Window(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(backend->window());
        e.window.event = static_cast<Uint8>(id);
        Push(e);
    }
    // Where a window point lands in screen pixels (origin lower-left).
    Vec2 Screen(int x, int y) const {
        // Inside this class the method's name hides the engine's Screen, which is why the tests
        // below write engine::Screen in full.
        int ww = 0, wh = 0;
        SDL_GetWindowSize(backend->window(), &ww, &wh);
        // Pixels per window point on each axis. With a drawable of 540 by 960 over a window of 270
        // by 480 both are 2, and the point (100, 200) lands at (200, 960 - 400), which is (200,
        // 560).
        const float sx = static_cast<float>(width()) / static_cast<float>(ww), sy = static_cast<float>(height()) / static_cast<float>(wh);
        return {static_cast<float>(x) * sx, static_cast<float>(height()) - static_cast<float>(y) * sy};
    }
    Input& input() { return engine.input(); }

    // A vertical list filling the window, its content 4000 points tall, under an event system.
    struct List {
        // These are references to the components MakeList creates, so a List is good only while
        // their objects exist.
        ScrollRect& scroll;
        RectTransform& rows;
    };
    // Builds list, masked viewport and content as parent and child, then joins them through the
    // ScrollRect. A sensitivity of 0 keeps the component's own value; the wheel test passes 100 so
    // that its distances can be worked out by hand.
    List MakeList(float scrollSensitivity = 0) {
        engine.CreateObject("EventSystem").AddComponent<EventSystem>();
        GameObject& canvas = PixelCanvas();
        GameObject& list = engine.CreateObject("LevelScroll", &canvas);
        RectTransform::Of(list).Stretch();
        list.AddComponent<Image>().color = Color::Clear();
        ScrollRect& scroll = list.AddComponent<ScrollRect>();
        scroll.horizontal = false;
        if (scrollSensitivity > 0) scroll.scrollSensitivity = scrollSensitivity;
        GameObject& view = engine.CreateObject("Viewport", &list);
        RectTransform::Of(view).Stretch();
        view.AddComponent<RectMask2D>();
        GameObject& content = engine.CreateObject("Content", &view);
        RectTransform& rows = RectTransform::Of(content);
        // Both anchors sit on the viewport's top edge and the pivot on the content's, so the rows
        // hang from the top. The width stretches with the viewport and 4000 is the full height.
        // Position y is 0 at the top of the list and grows as it scrolls down.
        rows.anchorMin = {0, 1};
        rows.anchorMax = {1, 1};
        rows.pivot = {0.5f, 1};
        rows.sizeDelta = {0, 4000};
        scroll.viewport = &RectTransform::Of(view);
        scroll.content = &rows;
        // One frame passes before any input, so the events a test pushes meet a list that is
        // already set up.
        engine.Step();
        return {scroll, rows};
    }
};

// Keeps each callback's value in order, so comparing the whole vector also catches a call that
// came twice or not at all.
class PauseRecorder : public Component {
public:
    std::vector<bool> pauses;
    std::vector<bool> focus;
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    void OnApplicationFocus(bool focused) override { focus.push_back(focused); }
};

// One event per step, so that each phase can be seen in a frame of its own.
TEST_F(InputTest, MouseBecomesTheFirstFingerWithItsPhases) {
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    engine.Step();
    ASSERT_EQ(input().count(), 1);
    EXPECT_EQ(input().touch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input().touch(0).position, Screen(100, 200)) << "y counts up from the bottom edge";

    Mouse(SDL_MOUSEMOTION, 130, 180);
    engine.Step();
    ASSERT_EQ(input().count(), 1);
    EXPECT_EQ(input().touch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input().touch(0).position, Screen(130, 180));
    // The pointer went from 200 to 180 points from the top, which is upwards, so the delta's y is
    // positive.
    EXPECT_EQ(input().touch(0).deltaPosition, Screen(130, 180) - Screen(100, 200));

    Mouse(SDL_MOUSEBUTTONUP, 130, 180);
    engine.Step();
    ASSERT_EQ(input().count(), 1);
    EXPECT_EQ(input().touch(0).phase, TouchPhase::Ended);
    // An ended touch is reported for a single frame and is gone in the next.
    engine.Step();
    EXPECT_EQ(input().count(), 0);

    // A move with no button held is not a touch.
    Mouse(SDL_MOUSEMOTION, 10, 10);
    engine.Step();
    EXPECT_EQ(input().count(), 0);
}

// Both events are read in the same step, yet a touch has one phase per frame. The release is
// therefore held over: Began in the first frame, Ended in the second.
TEST_F(InputTest, ClickBetweenTwoFramesIsNotLost) {
    Mouse(SDL_MOUSEBUTTONDOWN, 50, 60);
    Mouse(SDL_MOUSEBUTTONUP, 50, 60);
    engine.Step();
    ASSERT_EQ(input().count(), 1);
    EXPECT_EQ(input().touch(0).phase, TouchPhase::Began);
    engine.Step();
    ASSERT_EQ(input().count(), 1);
    EXPECT_EQ(input().touch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, TouchesKeepTheirFingersAndMultiTouchOffReportsTheFirst) {
    Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f);
    engine.Step();
    ASSERT_EQ(input().count(), 1);
    // The finger is 0.75 of the window down from the top, which is 0.25 of the height up from the
    // bottom.
    EXPECT_EQ(input().touch(0).position, (Vec2{0.25f * width(), 0.25f * height()}));
    // Later checks compare with this value, so the test does not assume that the engine reuses
    // SDL's own id, 7.
    const int first = input().touch(0).fingerId;

    Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f);
    engine.Step();
    EXPECT_EQ(input().count(), 2);

    input().setMultiTouch(false);
    // The second finger moves while only the first is reported. The move is not shown now, but the
    // last check needs it.
    Finger(SDL_FINGERMOTION, 9, 0.6f, 0.5f);
    engine.Step();
    ASSERT_EQ(input().count(), 1);
    EXPECT_EQ(input().touch(0).fingerId, first) << "the finger that went down first";

    // The first finger keeps its place for its Ended frame, and only in the frame after does the
    // second take over. It then stands at 0.6 across, where it moved while it was hidden.
    Finger(SDL_FINGERUP, 7, 0.25f, 0.75f);
    engine.Step();
    ASSERT_EQ(input().count(), 1);
    EXPECT_EQ(input().touch(0).phase, TouchPhase::Ended);
    engine.Step();
    ASSERT_EQ(input().count(), 1);
    EXPECT_NE(input().touch(0).fingerId, first);
    EXPECT_EQ(input().touch(0).position, (Vec2{0.6f * width(), 0.5f * height()}));
}

// Each key goes through down, held and up in separate frames, and is released before the next one
// starts, so no press carries over between the three.
TEST_F(InputTest, EscapeBackspaceAndThePhonesBackButtonAreTheBackKey) {
    for (SDL_Scancode code : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_AC_BACK}) {
        SCOPED_TRACE(SDL_GetScancodeName(code));
        KeyEvent(SDL_KEYDOWN, code);
        engine.Step();
        EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
        EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
        engine.Step();
        EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape)) << "one press, one key-down frame";
        EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
        KeyEvent(SDL_KEYUP, code);
        engine.Step();
        EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
        EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    }
    // Down and up between two frames still counts as a press.
    KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK);
    // The release waits a frame here too, as with a click: key-down shows in the first step and
    // key-up in the second.
    KeyEvent(SDL_KEYUP, SDL_SCANCODE_AC_BACK);
    engine.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    engine.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    // Other keys are not the back key.
    KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A);
    engine.Step();
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputTest, TypingGoesToTheFocusedFieldAndBackspaceDeletes) {
    engine.CreateObject("EventSystem").AddComponent<EventSystem>();
    GameObject& canvas = PixelCanvas();
    GameObject& o = engine.CreateObject("Field", &canvas);
    RectTransform::Of(o).Place({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 80});
    o.AddComponent<Image>();
    InputField& field = o.AddComponent<InputField>();
    GameObject& shown = engine.CreateObject("Text", &o);
    RectTransform::Of(shown).Stretch();
    field.textComponent = &shown.AddComponent<Text>();
    engine.Step();
    // Typed text goes to the field that has focus, so the field is activated and a frame stepped
    // before any text is pushed.
    field.ActivateInputField();
    engine.Step();
    ASSERT_TRUE(field.isFocused());

    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    typed.text.windowID = SDL_GetWindowID(backend->window());
    SDL_strlcpy(typed.text.text, "42", sizeof typed.text.text);
    Push(typed);
    engine.StepFrames(2);
    EXPECT_EQ(field.text(), "42");

    KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE);
    KeyEvent(SDL_KEYUP, SDL_SCANCODE_BACKSPACE);
    // A press and a release queued together can take a frame each, so two are stepped.
    engine.StepFrames(2);
    EXPECT_EQ(field.text(), "4");
    // Held down, it goes on deleting.
    Push(typed);
    engine.StepFrames(2);
    EXPECT_EQ(field.text(), "442");
    KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE);
    // Built by hand because KeyEvent leaves repeat at 0. The press deletes one character and this
    // repeat another, so "442" becomes "44" and then "4".
    SDL_Event held{};
    held.type = SDL_KEYDOWN;
    held.key.state = SDL_PRESSED;
    held.key.repeat = 1;
    held.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
    Push(held);
    KeyEvent(SDL_KEYUP, SDL_SCANCODE_BACKSPACE);
    engine.StepFrames(2);
    EXPECT_EQ(field.text(), "4");
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape)) << "in a text field Backspace is not the back key";
}

TEST_F(InputTest, ClickWithTheMousePressesTheButtonUnderIt) {
    engine.CreateObject("EventSystem").AddComponent<EventSystem>();
    GameObject& canvas = PixelCanvas();
    Image& face = ImageAt(canvas, "BtnPlay", {width() / 2.0f, height() / 4.0f}, {200, 80}, Color::White());
    Button& button = face.gameObject().AddComponent<Button>();
    // The listener refers to this local, so the button must not be clicked once the test's body
    // has ended.
    int clicks = 0;
    button.onClick.AddListener([&clicks] { ++clicks; });
    engine.Step();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(backend->window(), &ww, &wh);
    // The button's centre in window points: a quarter of the height up from the bottom.
    const int x = ww / 2, y = wh - wh / 4;
    // Press and release are queued together and come out in successive frames, so the steps that
    // follow must cover at least two. In a window 480 points high, y is 360 from the top, which is
    // 120 up from the bottom.
    Mouse(SDL_MOUSEBUTTONDOWN, x, y);
    Mouse(SDL_MOUSEBUTTONUP, x, y);
    engine.StepFrames(3);
    EXPECT_EQ(clicks, 1);
    // Above it, nothing.
    Mouse(SDL_MOUSEBUTTONDOWN, x, wh / 4);
    // In the same 480-point window this is 120 from the top, or 360 up, well clear of the button's
    // 80-pixel height.
    Mouse(SDL_MOUSEBUTTONUP, x, wh / 4);
    engine.StepFrames(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, MouseDragScrollsTheListWhichCoastsAfterRelease) {
    auto [scroll, rows] = MakeList();

    int ww = 0, wh = 0;
    SDL_GetWindowSize(backend->window(), &ww, &wh);
    // Up the window, a few points a frame: the list follows the finger upwards.
    int y = wh * 3 / 4;
    Mouse(SDL_MOUSEBUTTONDOWN, ww / 2, y);
    engine.Step();
    for (int i = 0; i < 10; ++i) {
        // Ten moves of 20 points add up to 200. Stepping after each one spreads the drag over ten
        // frames, where moves queued together would reach the list in one.
        y -= 20;
        Mouse(SDL_MOUSEMOTION, ww / 2, y);
        engine.Step();
    }
    EXPECT_TRUE(scroll.dragging());
    const float dragged = rows.anchoredPosition.y;
    // Asks for more than 150, not for the full 200 the pointer travelled.
    EXPECT_GT(dragged, 150.0f);
    // Released at the last position, so the speed checked below comes from the moves before it.
    Mouse(SDL_MOUSEBUTTONUP, ww / 2, y);
    engine.Step();
    EXPECT_FALSE(scroll.dragging());
    EXPECT_GT(scroll.velocity().y, 0.0f);
    engine.StepFrames(10);
    EXPECT_GT(rows.anchoredPosition.y, dragged) << "it keeps moving after the finger lifts";
}

// With a sensitivity of 100, a notch moves the list by 100, and the whole distance is covered in
// the step that reads the event.
TEST_F(InputTest, TheMouseWheelScrollsTheListUnderThePointer) {
    auto [scroll, rows] = MakeList(100);

    int ww = 0, wh = 0;
    SDL_GetWindowSize(backend->window(), &ww, &wh);
    const auto wheel = [&](float notches, Uint32 direction) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = SDL_GetWindowID(backend->window());
        // The whole-number field drops any fraction of a notch; preciseY beside it keeps the
        // fraction.
        e.wheel.y = static_cast<Sint32>(notches);
        e.wheel.preciseY = notches;
        e.wheel.direction = direction;
        // The event carries the pointer's place itself, so no mouse motion has to be pushed first.
        e.wheel.mouseX = ww / 2;
        e.wheel.mouseY = wh / 2;
        Push(e);
        engine.Step();
    };
    // Towards the user: down the list.
    wheel(-3, SDL_MOUSEWHEEL_NORMAL);
    // Three notches towards the user: -3 times -100 gives 300.
    EXPECT_FLOAT_EQ(rows.anchoredPosition.y, 300);
    // A system that turns the wheel round says so: the same turn of the finger.
    wheel(1, SDL_MOUSEWHEEL_FLIPPED);
    // Flipped means that the sign is reversed, so 1 counts as -1 and adds 100 to the 300.
    EXPECT_FLOAT_EQ(rows.anchoredPosition.y, 400);
    wheel(2, SDL_MOUSEWHEEL_NORMAL);
    EXPECT_FLOAT_EQ(rows.anchoredPosition.y, 200);
    // Not past the top.
    wheel(10, SDL_MOUSEWHEEL_NORMAL);
    // Ten notches would take the list from 200 to -800; it stops at 0 within the same step.
    EXPECT_FLOAT_EQ(rows.anchoredPosition.y, 0);
    EXPECT_FALSE(scroll.dragging());
}

TEST_F(InputTest, MinimisedOrUnfocusedWindowPausesTheApplication) {
    PauseRecorder& recorder = engine.CreateObject("Recorder").AddComponent<PauseRecorder>();
    engine.Step();

    Window(SDL_WINDOWEVENT_MINIMIZED);
    engine.Step();
    EXPECT_EQ(recorder.pauses, (std::vector<bool>{true}));
    EXPECT_TRUE(engine.applicationPaused());
    Window(SDL_WINDOWEVENT_RESTORED);
    engine.Step();
    EXPECT_EQ(recorder.pauses, (std::vector<bool>{true, false}));
    EXPECT_FALSE(engine.applicationPaused());

    // Losing focus pauses once, however many events say so; getting it back resumes.
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    // Both events are read in one step, and each alone would pause the game.
    Window(SDL_WINDOWEVENT_MINIMIZED);
    engine.Step();
    EXPECT_EQ(recorder.pauses, (std::vector<bool>{true, false, true}));
    // A single entry also shows that the minimising and restoring above called no focus callback.
    EXPECT_EQ(recorder.focus, (std::vector<bool>{false}));
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    engine.Step();
    // Focus alone brings the game back here; no restore event follows the second minimising.
    EXPECT_EQ(recorder.pauses, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(recorder.focus, (std::vector<bool>{false, true}));

    // A finger or key held while the window goes away is let go: no touch stays down for ever.
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    engine.Step();
    ASSERT_EQ(input().count(), 1);
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    engine.Step();
    ASSERT_EQ(input().count(), 1);
    // No button or key release was pushed: losing focus ends the touch and lifts the key by
    // itself.
    EXPECT_EQ(input().touch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    engine.Step();
    EXPECT_EQ(input().count(), 0);
}

// Frames on the real clock, as a player's window runs them.
class RealClockInputTest : public InputTest {
public:
    // Starts from the common hidden window and changes only the frame clock and the sound.
    engine::SdlBackend::Options Options() override {
        engine::SdlBackend::Options o = sdltest::HiddenWindow();
        o.fixedFrameSeconds = 0;
        o.audio = true;  // SDL's dummy sound driver
        return o;
    }
};

// Shows whether the game moves on: updates counts the frames that reach it, and waited turns true
// once a real-time wait has run out.
struct FrameCounter : Component {
    int updates = 0;
    bool waited = false;
    void Update() override { ++updates; }
    Routine WaitRealtime() {
        // Shorter than the 0.3 seconds spent away in the test, so the wait would finish there if
        // it ran on in the background.
        co_await WaitForSecondsRealtime{0.1};
        waited = true;
    }
};

TEST_F(RealClockInputTest, FromAPauseToTheReturnTheWindowWaitsWithoutFramesAndTheFirstFrameBackIsAnOrdinaryOne) {
    FrameCounter& counter = engine.CreateObject("Counter").AddComponent<FrameCounter>();
    backend->AwaitAudio();
    ASSERT_NE(backend->audioDevice(), nullptr);
    const auto tone = AudioClip::Synthesize("Tone", 2.0f, 22050, [](double) { return 0.1f; });
    const auto voice = backend->audioDevice()->Play(*tone, 1, true, 0);
    // Play returns 0 when no voice was started, and the pause checks below need a real one.
    ASSERT_NE(voice, 0u) << "the tone did not sound";
    engine.StepFrames(3);
    counter.StartCoroutine(counter.WaitRealtime());
    Window(SDL_WINDOWEVENT_MINIMIZED);
    engine.Step();
    ASSERT_TRUE(engine.applicationPaused());
    // Read after the step that took in the minimising, so any update made in that step is already
    // counted.
    const int updates = counter.updates;
    const double unscaled = Time::unscaledTime();

    // Away: time passes for the run, none for the game; a window uncovered meanwhile shows its last frame
    // without stepping one.
    Window(SDL_WINDOWEVENT_EXPOSED);
    engine.RunFor(0.3);
    EXPECT_EQ(counter.updates, updates);
    EXPECT_FALSE(counter.waited) << "a real-time wait moved on in the background";
    EXPECT_EQ(Time::unscaledTime(), unscaled);
    // Allows a millisecond for rounding in the clock's measurements.
    EXPECT_GE(engine.backgroundSeconds(), 0.3 - 1e-3);
    EXPECT_TRUE(backend->audioDevice()->IsPaused(voice)) << "the sound plays on while the game is away";

    // The return wakes the waiting window; its first frame covers a frame, not the time away.
    std::thread restore([this] {
        // The delay lets the main thread get into its step before the event arrives, and adds 0.05
        // seconds to the time away.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Window(SDL_WINDOWEVENT_RESTORED);
    });
    // Called while the application is paused, this step waits until the other thread's event
    // arrives, then runs one frame.
    engine.Step();
    // The thread must be joined before its object is destroyed, or the program terminates. For the
    // same reason no fatal assertion may stand between its start and this line.
    restore.join();
    EXPECT_FALSE(engine.applicationPaused());
    EXPECT_EQ(counter.updates, updates + 1);
    // Some 0.35 seconds have passed, yet the frame reports a sixtieth of a second, so the game
    // sees no jump.
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 60);
    // The 0.3 seconds of RunFor and the 0.05 before the restore add up.
    EXPECT_GE(engine.backgroundSeconds(), 0.35 - 1e-3);
    EXPECT_FALSE(backend->audioDevice()->IsPaused(voice));
}

// A window that keeps the game to portrait shapes from 4:3 to 2:1, opened landscape. (Drawn by software:
// the offscreen driver's GL surface keeps the size the window was opened at, and this window grows.)
class ShapedWindowTest : public InputTest {
public:
    engine::SdlBackend::Options Options() override {
        engine::SdlBackend::Options o = sdltest::HiddenWindow(960, 540);
        // One window point is then one pixel, so the positions in the test serve for both.
        o.highDpi = false;
        o.softwareRenderer = true;
        // Aspect here is height over width: at least 4:3 and at most 2:1.
        o.leastAspect = 4.0f / 3.0f;
        o.mostAspect = 2.0f;
        return o;
    }
};

TEST_F(ShapedWindowTest, TheGameKeepsToItsShapesWithBarsAroundAndFollowsALiveResize) {
    // The whole game's screen, white.
    GameObject& canvas = PixelCanvas();
    Image& face = ImageAt(canvas, "Face", {0, 0}, {0, 0}, Color::White());
    RectTransform::Of(face.gameObject()).Stretch();
    const auto frame = Frame();
    // The window's 540 over 960 is flatter than 4:3, so the height is kept and the width becomes
    // 540 / (4/3) = 405. The bars share the other 555 pixels, and half of that, 277.5, is cut to
    // 277.
    EXPECT_EQ(engine::Screen::width(), 405);
    EXPECT_EQ(engine::Screen::height(), 540);
    EXPECT_EQ(backend->gameArea(), (ScreenArea{277, 0, 405, 540}));
    ASSERT_EQ(frame.width, 960);
    EXPECT_PRED2(sdltest::Near, frame.At(100, 270), Color::Black()) << "the bar beside the game";
    // The game covers columns 277 to 681, so 280 and 678 lie just inside its two edges.
    EXPECT_PRED2(sdltest::Near, frame.At(280, 270), Color::White());
    EXPECT_PRED2(sdltest::Near, frame.At(678, 270), Color::White());
    EXPECT_PRED2(sdltest::Near, frame.At(860, 270), Color::Black());

    // A click lands where the game is drawn; one on a bar touches nothing.
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    engine.Step();
    EXPECT_EQ(input().count(), 0);
    Mouse(SDL_MOUSEBUTTONUP, 100, 200);
    Mouse(SDL_MOUSEBUTTONDOWN, 480, 200);
    engine.Step();
    ASSERT_EQ(input().count(), 1);
    // The bar is taken off the x, 480 - 277 = 203, and the y is flipped, 540 - 200 = 340.
    EXPECT_EQ(input().touch(0).position, (Vec2{203, 340}));
    Mouse(SDL_MOUSEBUTTONUP, 480, 200);
    engine.Step();

    // Resized while running, very tall: 2:1, bars above and below.
    SDL_SetWindowSize(backend->window(), 540, 1260);
    const auto tall = Frame();
    // 1260 over 540 is about 2.33, beyond 2:1, so the width is kept and the height becomes 1080.
    // The 180 pixels left over make two bars of 90.
    EXPECT_EQ(engine::Screen::width(), 540);
    EXPECT_EQ(engine::Screen::height(), 1080);
    EXPECT_EQ(backend->gameArea(), (ScreenArea{0, 90, 540, 1080}));
    ASSERT_EQ(tall.height, 1260);
    EXPECT_PRED2(sdltest::Near, tall.At(270, 1220), Color::Black());
    EXPECT_PRED2(sdltest::Near, tall.At(270, 630), Color::White());
    EXPECT_PRED2(sdltest::Near, tall.At(270, 40), Color::Black());
    // Halfway down is 630 points. Less the bar of 90 that is 540 from the game's top, and 1080 -
    // 540 is 540 from its bottom.
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
    engine.Step();
    ASSERT_EQ(input().count(), 1);
    EXPECT_EQ(input().touch(0).position, (Vec2{270, 540}));
}

TEST_F(InputTest, ClosingTheWindowAsksToQuit) {
    // A step without a close event first, so the request seen later can only come from the event.
    engine.Step();
    EXPECT_FALSE(backend->QuitRequested());
    Window(SDL_WINDOWEVENT_CLOSE);
    engine.Step();
    EXPECT_TRUE(backend->QuitRequested());
}

TEST_F(InputTest, QuitEventAsksToQuit) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
    engine.Step();
    EXPECT_TRUE(backend->QuitRequested());
}

TEST_F(InputTest, ScreenFollowsTheWindowSize) {
    SpriteAt("Dot", "circle", {1, 1}, {});
    engine.Step();
    EXPECT_EQ(engine::Screen::width(), width());
    EXPECT_EQ(engine::Screen::safeArea(), (Rect{0, 0, static_cast<float>(width()), static_cast<float>(height())}));
    // Kept from before the resize, so that the later check counts only what is painted after it.
    const long paints = backend->spritePaints();
    SDL_SetWindowSize(backend->window(), 300, 500);
    const auto frame = Frame();
    EXPECT_EQ(engine::Screen::width(), backend->drawableWidth());
    EXPECT_EQ(engine::Screen::height(), backend->drawableHeight());
    // Makes sure that the resize took effect; the equalities above would also hold for a window
    // that kept its size.
    EXPECT_LT(backend->drawableHeight(), 960);
    EXPECT_EQ(frame.height, backend->drawableHeight());
    EXPECT_GT(backend->spritePaints(), paints) << "painted again at the new size";
    // Still at the centre of the smaller window.
    EXPECT_PRED2(sdltest::Near, frame.At(width() / 2, height() / 2), Color::White());
}

TEST_F(InputTest, AfterAResizeBigPicturesArePaintedAgainOverAFewFrames) {
    // Four sizes: four pictures of about 140 000 pixels each.
    for (int i = 0; i < 4; ++i) {
        // Sides of 4.0, 3.8, 3.6 and 3.4: each differs, so no two sprites can share a painted
        // picture.
        const float side = 4.0f - 0.2f * static_cast<float>(i);
        SpriteAt("Big" + std::to_string(i), "circle", {side, side}, {static_cast<float>(i) - 1.5f, 0, 0});
    }
    engine.Step();
    const long before = backend->spritePaints();
    SDL_SetWindowSize(backend->window(), 480, 854);
    engine.Step();
    // The painting is spread by a budget per frame: at least one picture gets done, but not all
    // four.
    const long first = backend->spritePaints() - before;
    EXPECT_GE(first, 1);
    EXPECT_LT(first, 4) << "the frame after the resize paints only part, and shows the rest scaled";
    engine.StepFrames(6);
    EXPECT_EQ(backend->spritePaints() - before, 4) << "then each picture once at its new size";
    // Two more frames show that the count has settled and nothing is painted again without a
    // cause.
    engine.StepFrames(2);
    EXPECT_EQ(backend->spritePaints() - before, 4);
}

}  // namespace
