/*
 * Feeds simulated finger touches to the engine and checks which button, if any, gets the click. A
 * test builds a small screen with the fixture's helpers, sends input, steps the engine so that the
 * dispatcher sees it, and reads the click counts kept by button name. Plain taps go through Tap;
 * tests about the time between down and up feed the finger by hand and call Step after the change.
 * The root's centre is at (540, 960) with y going up, so a button at {0, 300} is touched at (540,
 * 1260). Counts add up within a test unless it clears them.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/CanvasGroup.h"
#include "engine/Log.h"
#include "engine/RectMask2D.h"
#include "engine/UiTesting.h"

using namespace engine;

namespace {

using DispatchTest = UiFixture;

// Both buttons sit at the centre of full-screen parents, so one point lies on both and only the
// drawing order decides between them. The counts run on: of the five taps, two reach Btn-Close,
// two reach Btn-Play, and the one on the disabled button reaches neither.
TEST_F(DispatchTest, TapGoesToTheTopmostInteractableButtonOnly) {
    // Two screens on top of each other, each with a button at the same place; the later sibling is on top.
    GameObject& home = Box("Home", root, {0, 0}, {1080, 1920});
    GameObject& info = Box("Info", root, {0, 0}, {1080, 1920});
    MakeButton("Btn-Play", &home, {0, 0});
    Button& close = MakeButton("Btn-Close", &info, {0, 0});
    const Vec2 middle{540, 960};

    Tap(middle);
    EXPECT_EQ(Clicks("Btn-Close"), 1);
    EXPECT_EQ(Clicks("Btn-Play"), 0);

    // Drawn on top again: the home screen takes the press.
    home.transform().SetAsLastSibling();
    Tap(middle);
    EXPECT_EQ(Clicks("Btn-Play"), 1);
    EXPECT_EQ(Clicks("Btn-Close"), 1);

    // A canvas sorting order beats the order of the tree.
    Canvas& infoCanvas = info.AddComponent<Canvas>();
    infoCanvas.overrideSorting = true;
    // Home is the last sibling by now, so the order of the tree alone would give Btn-Play the tap.
    // Only the sorting order of 2 brings Info back in front.
    infoCanvas.sortingOrder = 2;
    Tap(middle);
    EXPECT_EQ(Clicks("Btn-Close"), 2);

    // A button that is not interactable on top keeps the press to itself; nothing beneath is pressed.
    close.interactable = false;
    Tap(middle);
    EXPECT_EQ(Clicks("Btn-Close"), 2);
    EXPECT_EQ(Clicks("Btn-Play"), 1);

    // An inactive screen is passed over.
    info.SetActive(false);
    Tap(middle);
    EXPECT_EQ(Clicks("Btn-Play"), 2);
}

TEST_F(DispatchTest, ClickNeedsDownAndUpOnTheSameButton) {
    MakeButton("A", root, {0, 300});
    MakeButton("B", root, {0, -300});
    // The canvas offsets become screen points by adding the centre: 960 + 300 = 1260 for A and 960
    // - 300 = 660 for B.
    const Vec2 a{540, 1260}, b{540, 660};
    // Where the finger goes down and up, and the clicks that A and B should have afterwards.
    struct Case {
        Vec2 down, up;
        int a, b;
    };
    // Only the first case stays on one button. The next two go down on one and up on the other,
    // and the last lets go at the centre, in the gap between them.
    for (const Case c : {Case{a, a, 1, 0}, Case{a, b, 0, 0}, Case{b, a, 0, 0}, Case{a, {540, 960}, 0, 0}}) {
        // Starts from zero again, so that the expected counts hold for this case alone.
        clicks.clear();
        engine.input().FeedFinger(0, c.down, true);
        engine.Step();
        EXPECT_EQ(Clicks("A") + Clicks("B"), 0) << "nothing is clicked on the way down";
        engine.input().FeedFinger(0, c.up, false);
        engine.Step();
        EXPECT_EQ(Clicks("A"), c.a);
        EXPECT_EQ(Clicks("B"), c.b);
    }
}

TEST_F(DispatchTest, PressOnALabelGoesToItsButtonAndShowsAsPressed) {
    Button& play = MakeButton("Btn-Play", root, {0, 0});
    GameObject& label = engine.CreateObject("Label", &play.gameObject());
    // The label covers the whole button, so the centre point hits both of them and the label has
    // to pass its press up to the parent.
    RectTransform::Of(label).Stretch();
    label.AddComponent<Text>().text = "Play";  // a raycast target on top of the button's face

    engine.input().FeedFinger(0, {540, 960}, true);
    engine.Step();
    EXPECT_TRUE(play.pressed());
    const auto hits = EventSystem::RaycastAll(engine, {540, 960});
    // Must stop here on a wrong size, since the next lines index both entries.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject, &label) << "topmost first";
    EXPECT_EQ(hits[1].gameObject, &play.gameObject());
    // Sliding off the button lets it go; back on, pressed again.
    engine.input().FeedFinger(0, {540, 100}, true);
    // The finger is still down, 860 below the centre, so this step is a move off the button and
    // not a release.
    engine.Step();
    EXPECT_FALSE(play.pressed());
    engine.input().FeedFinger(0, {540, 960}, true);
    engine.Step();
    EXPECT_TRUE(play.pressed());
    engine.input().FeedFinger(0, {540, 960}, false);
    engine.Step();
    EXPECT_FALSE(play.pressed());
    // One click in spite of the detour: what counts is that the finger came down and went up on
    // the same button.
    EXPECT_EQ(Clicks("Btn-Play"), 1);
}

TEST_F(DispatchTest, SwitchedOffDispatcherSendsNothing) {
    Button& play = MakeButton("Btn-Play", root, {0, 0});
    EventSystem* current = EventSystem::current();
    ASSERT_EQ(current, events);
    // current() stays the same object as events, so the test can use either pointer to switch it
    // off and on.
    current->SetEnabled(false);
    EXPECT_EQ(EventSystem::current(), events) << "still found, so it can be switched on again";
    Tap({540, 960});
    EXPECT_EQ(Clicks("Btn-Play"), 0);
    EXPECT_FALSE(play.pressed());

    // A finger that went down while it was off stays ignored when it comes back on.
    engine.input().FeedFinger(0, {540, 960}, true);
    engine.Step();
    events->SetEnabled(true);
    // The finger is held while the dispatcher comes back. Its going down belonged to the step
    // before, so this step must not take it for a new press, and the release below has nothing to
    // click.
    engine.Step();
    engine.input().FeedFinger(0, {540, 960}, false);
    engine.Step();
    EXPECT_EQ(Clicks("Btn-Play"), 0);

    // Switched off between down and up: the press is forgotten.
    engine.input().FeedFinger(0, {540, 960}, true);
    engine.Step();
    EXPECT_TRUE(play.pressed());
    events->SetEnabled(false);
    // Checked before another Step: switching off has to release the button at once, or it would
    // stay drawn as pressed while no events are sent.
    EXPECT_FALSE(play.pressed());
    engine.input().FeedFinger(0, {540, 960}, false);
    engine.Step();
    events->SetEnabled(true);
    EXPECT_EQ(Clicks("Btn-Play"), 0);

    // A fresh tap still works, so neither the ignored finger nor the forgotten press has left
    // anything behind that blocks finger 0.
    Tap({540, 960});
    EXPECT_EQ(Clicks("Btn-Play"), 1);
}

TEST_F(DispatchTest, AButtonThatSwitchesTheDispatcherOffEndsTheFrameForOtherFingers) {
    // The input gate closes the dispatcher from inside a press handler; a second finger released in the
    // same frame must not be clicked behind its back.
    Button& a = MakeButton("A", root, {0, 300});
    MakeButton("B", root, {0, -300});
    // Runs in the middle of the dispatch, when finger 0's release clicks A.
    a.onClick.AddListener([this] { events->SetEnabled(false); });
    engine.input().FeedFinger(0, {540, 1260}, true);
    engine.input().FeedFinger(1, {540, 660}, true);
    engine.Step();
    // Both releases are fed before a single Step, so they fall in the same frame. Finger 0 clicks
    // A, whose listener switches the dispatcher off; finger 1's release on B must then be dropped,
    // although B was properly pressed. With a Step between the two releases the test would only
    // repeat the plain switched-off case.
    engine.input().FeedFinger(0, {540, 1260}, false);
    engine.input().FeedFinger(1, {540, 660}, false);
    engine.Step();
    EXPECT_EQ(Clicks("A"), 1);
    EXPECT_EQ(Clicks("B"), 0);
}

TEST_F(DispatchTest, CanvasGroupsBlockAndLetThrough) {
    MakeButton("Beneath", root, {0, 0});
    GameObject& dialog = Box("Dialog", root, {0, 0}, {800, 800});
    CanvasGroup& group = dialog.AddComponent<CanvasGroup>();
    // The button sits two levels below the group, so the group's settings have to reach it through
    // a parent that has no group of its own yet.
    GameObject& inner = Box("Inner", &dialog, {0, 0}, {600, 600});
    MakeButton("Btn-Ok", &inner, {0, 0});
    const Vec2 middle{540, 960};

    group.interactable = false;
    Tap(middle);
    EXPECT_EQ(Clicks("Btn-Ok"), 0) << "buttons of a non-interactable group refuse the press";
    EXPECT_EQ(Clicks("Beneath"), 0) << "and still keep it from what is beneath";
    // The refusal is explained by the group, not by the button, whose own interactable flag was
    // never touched.
    EXPECT_EQ(UiTesting::WhyNotPressable(engine, *engine.Find("Btn-Ok")->GetComponent<Button>()).value_or(""),
              "'Btn-Ok' is in a canvas group that is not interactable");

    group.interactable = true;
    group.alpha = 0;  // invisible is not the same as absent
    Tap(middle);
    EXPECT_EQ(Clicks("Btn-Ok"), 1);

    // The dialog is still in front and its button still interactable, yet the tap falls through to
    // Beneath, because the whole tree under the group no longer catches touches.
    group.blocksRaycasts = false;
    Tap(middle);
    EXPECT_EQ(Clicks("Btn-Ok"), 1);
    EXPECT_EQ(Clicks("Beneath"), 1) << "a group that does not block lets presses through";

    // A nested group that ignores its parents decides for itself.
    CanvasGroup& own = inner.AddComponent<CanvasGroup>();
    // The outer group still does not block, so without this flag the tap would go to Beneath
    // again. With it, only the inner group's own settings count for Btn-Ok.
    own.ignoreParentGroups = true;
    Tap(middle);
    EXPECT_EQ(Clicks("Btn-Ok"), 2);

    own.SetEnabled(false);  // a disabled group has no effect
    group.blocksRaycasts = true;
    // The inner group would allow the press and ignore this one if it were enabled. As it is
    // disabled, the outer group decides again, and Btn-Ok stays at two clicks.
    group.interactable = false;
    own.interactable = true;
    Tap(middle);
    EXPECT_EQ(Clicks("Btn-Ok"), 2);
}

TEST_F(DispatchTest, BlockingGraphicOnTopStopsThePress) {
    MakeButton("Btn-Play", root, {0, 0});
    // Made after the button and as large as the screen, so it lies on top of it.
    Image& fade = MakePanel("Fade", root, {0, 0}, {1080, 1920});
    fade.color = Color::Black().WithAlpha(0);
    Tap({540, 960});
    EXPECT_EQ(Clicks("Btn-Play"), 0) << "a transparent full-screen image still catches the press";
    auto why = UiTesting::WhyNotPressable(engine, *engine.Find("Btn-Play")->GetComponent<Button>());
    EXPECT_EQ(why.value_or(""), "'Btn-Play' is covered by 'Fade'");

    // Two separate ways to let touches through: first the image stays enabled but is no raycast
    // target, then it is a target again but its component is disabled.
    fade.raycastTarget = false;
    Tap({540, 960});
    EXPECT_EQ(Clicks("Btn-Play"), 1);
    fade.raycastTarget = true;
    fade.SetEnabled(false);
    Tap({540, 960});
    EXPECT_EQ(Clicks("Btn-Play"), 2);
}

TEST_F(DispatchTest, ClippedButtonsCannotBePressed) {
    // Centred on the root, the viewport spans x 240 to 840 and y 760 to 1160 on the screen.
    GameObject& viewport = Box("Viewport", root, {0, 0}, {600, 400});
    viewport.AddComponent<RectMask2D>();
    MakeButton("Inside", &viewport, {0, 0}, {200, 100});
    MakeButton("Outside", &viewport, {0, 500}, {200, 100});  // above the viewport
    // The exact centre of Outside (960 + 500), which lies 300 above the viewport's upper edge at
    // 1160. The button would be hit here if the mask did not apply to touches as well as to
    // drawing.
    Tap({540, 1460});
    EXPECT_EQ(Clicks("Outside"), 0);
    Tap({540, 960});
    EXPECT_EQ(Clicks("Inside"), 1);
    // A press by name is held to the same clipping as a finger, so it cannot reach a button that
    // the player could not.
    EXPECT_FALSE(UiTesting::Press(engine, "Outside"));
}

TEST_F(DispatchTest, PressByNameGoesThroughTheDispatcherOrSaysWhyNot) {
    Button& play = MakeButton("Btn-Play", root, {0, 0});
    EXPECT_TRUE(UiTesting::Press(engine, "Btn-Play"));
    EXPECT_EQ(Clicks("Btn-Play"), 1);

    // Placed 700 below the centre so that it does not cover Btn-Play, which would change the
    // reason given in the later cases.
    MakePanel("Backdrop", root, {0, -700}, {200, 200});
    // Has no button either, but the expected reason is that it is inactive, so that check has to
    // come before the one for a button.
    Box("Hidden", root, {0, 0}, {10, 10}).SetActive(false);
    // One refusal: the name to press, what to break beforehand, and the exact reason expected.
    struct Case {
        std::string name;
        std::function<void()> arrange;
        std::string reason;
    };
    // The lambdas change the shared button and dispatcher by reference, which is why the loop
    // undoes their changes after the case. The off-screen reason gives the moved centre: 540 +
    // 2000 = 2540.
    const std::vector<Case> cases = {
        {"Nope", [] {}, "no object named 'Nope'"},
        {"Hidden", [] {}, "'Hidden' is inactive"},
        {"Backdrop", [] {}, "'Backdrop' has no button"},
        {"Btn-Play", [&] { play.interactable = false; }, "'Btn-Play' is not interactable"},
        {"Btn-Play", [&] { events->SetEnabled(false); }, "the event system is switched off"},
        {"Btn-Play", [&] { RectTransform::Of(play.gameObject()).anchoredPosition = {2000, 0}; },
         "'Btn-Play' is off screen (centre at 2540, 960)"},
        {"Btn-Play", [&] { play.gameObject().SetActive(false); }, "'Btn-Play' is inactive"},
    };
    for (const Case& c : cases) {
        c.arrange();
        const UiPressResult result = UiTesting::Press(engine, c.name);
        EXPECT_FALSE(result) << c.name;
        EXPECT_EQ(result.reason, c.reason);
        // Put the button back.
        play.interactable = true;
        // Left off, this would become the reason given in the cases that follow.
        events->SetEnabled(true);
        RectTransform::Of(play.gameObject()).anchoredPosition = {0, 0};
        play.gameObject().SetActive(true);
    }
    EXPECT_EQ(Clicks("Btn-Play"), 1) << "a refused press taps nothing";
}

// The scene's listener is added last and still has to run first. Its exception must be caught and
// logged for that listener alone, so that the other listeners and the fixture's counter still run.
TEST_F(DispatchTest, SceneBindingsRunFirstAndAFailingListenerDoesNotStopTheOthers) {
    Button& play = MakeButton("Btn-Play", root, {0, 0});  // the fixture's counter is a run-time listener
    std::vector<std::string> order;
    play.onClick.AddListener([&] { order.push_back("runtime"); });
    play.onClick.AddPersistentListener([&] {
        order.push_back("scene");
        throw std::runtime_error("boom");
    });
    // Catches the expected error, so that the test can count it.
    LogCapture log;
    Tap({540, 960});
    EXPECT_EQ(order, (std::vector<std::string>{"scene", "runtime"}));
    EXPECT_EQ(Clicks("Btn-Play"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "boom"), 1);

    // Clearing the run-time listeners keeps the scene's binding.
    play.onClick.RemoveAllListeners();
    order.clear();
    { LogCapture quiet; Tap({540, 960}); }
    EXPECT_EQ(order, (std::vector<std::string>{"scene"}));
    // Still one after the second tap: the fixture's counter was itself a run-time listener and
    // went with the others, so a missing count here does not mean a missing click.
    EXPECT_EQ(Clicks("Btn-Play"), 1);
}

TEST_F(DispatchTest, DestroyedButtonDuringAPressIsForgotten) {
    Button& play = MakeButton("Btn-Play", root, {0, 0});
    engine.input().FeedFinger(0, {540, 960}, true);
    engine.Step();
    EXPECT_TRUE(play.pressed());
    // The finger is still down on the button. From here on play must not be used, so the test goes
    // by the click count, which is looked up by name.
    engine.Destroy(play.gameObject());
    engine.Step();
    engine.input().FeedFinger(0, {540, 960}, false);
    engine.Step();  // must not touch the destroyed button
    EXPECT_EQ(Clicks("Btn-Play"), 0);
}

}  // namespace
