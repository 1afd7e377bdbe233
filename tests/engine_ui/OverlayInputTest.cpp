#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/Input.h"
#include "engine/ModalOverlay.h"

using namespace engine;

namespace {

// Play as the game reads it: the raw touches through the statics, and the back key.
struct PlayProbe : Component {
    int throws = 0;
    int backs = 0;
    std::vector<TouchPhase> seen;
    void Update() override {
        seen.clear();
        for (int i = 0; i < Input::touchCount(); ++i) seen.push_back(Input::GetTouch(i).phase);
        if (Input::touchCount() == 1 && Input::GetTouch(0).phase == TouchPhase::Began) ++throws;
        if (Input::GetKeyDown(KeyCode::Escape)) ++backs;
    }
};

class OverlayInputTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        play = &engine.CreateObject("Play").AddComponent<PlayProbe>();
    }
    // A full-screen overlay on a canvas of its own: a backdrop and a close button in the middle.
    ModalOverlay& OpenOverlay(const std::string& name, int sortingOrder) {
        GameObject& overlayRoot = engine.CreateObject(name);
        RectTransform::Of(overlayRoot);
        overlayRoot.AddComponent<Canvas>().sortingOrder = sortingOrder;
        Box(name + "-Backdrop", &overlayRoot, {0, 0}, {1080, 1920}).AddComponent<Image>();
        Button& close = MakeButton(name + "-Close", &overlayRoot, {0, 0});
        close.onClick.AddListener([this, &overlayRoot] { engine.Destroy(overlayRoot); });
        return overlayRoot.AddComponent<ModalOverlay>();
    }
    // A press and the frame that lets the key up again.
    void Back() {
        engine.input().FeedKeyPress(KeyCode::Escape);
        engine.Step();
        engine.Step();
    }
    PlayProbe* play = nullptr;
    const Vec2 middle{540, 960};
};

TEST_F(OverlayInputTest, TouchesOnAnOverlayReachItsButtonsButNeverPlayNotEvenTheOneThatClosesIt) {
    OpenOverlay("Ad", 1000);
    engine.Step();
    // Down and held over the close button: the overlay's, so play sees no touch at all.
    engine.input().FeedFinger(0, middle, true);
    engine.Step();
    EXPECT_TRUE(play->seen.empty());
    engine.Step();
    EXPECT_TRUE(play->seen.empty());
    // Lifting it clicks the button, which closes the overlay; the same finger is still not play's.
    engine.input().FeedFinger(0, middle, false);
    engine.Step();
    EXPECT_EQ(Clicks("Ad-Close"), 1);
    EXPECT_TRUE(play->seen.empty());
    engine.Step();
    EXPECT_EQ(engine.Find("Ad"), nullptr);
    EXPECT_EQ(play->throws, 0);

    // With the overlay gone, the next tap is play's again.
    Tap(middle);
    EXPECT_EQ(play->throws, 1);
}

TEST_F(OverlayInputTest, AFingerAlreadyDownWhenAnOverlayOpensStaysPlaysAndOnlyNewOnesAreTheOverlays) {
    engine.input().FeedFinger(0, {100, 100}, true);
    engine.Step();
    EXPECT_EQ(play->throws, 1);
    ModalOverlay& overlay = OpenOverlay("Store", 31000);
    engine.input().FeedFinger(0, {120, 100}, true);
    engine.Step();
    EXPECT_EQ(play->seen, std::vector<TouchPhase>{TouchPhase::Moved});
    // An overlay that is switched off gives the input back at once.
    overlay.gameObject().SetActive(false);
    engine.input().FeedFinger(0, {120, 100}, false);
    engine.Step();
    Tap(middle);
    EXPECT_EQ(play->throws, 2);
}

TEST_F(OverlayInputTest, AnOverlaysButtonsWorkWhileTheGameHasSwitchedTheDispatcherOff) {
    MakeButton("GameButton", root, {0, 600});
    events->SetEnabled(false);  // the game's input gate, closed for a moment that stands still under an ad
    OpenOverlay("Ad", 1000);
    engine.Step();
    Tap(middle);
    EXPECT_EQ(Clicks("Ad-Close"), 1);
    EXPECT_EQ(play->throws, 0);

    // Down on the button and up beside it is no click; nor does anything reach the game's own buttons.
    OpenOverlay("Ad2", 1000);
    engine.Step();
    engine.input().FeedFinger(0, middle, true);
    engine.Step();
    engine.input().FeedFinger(0, {540, 300}, false);
    engine.Step();
    Tap({540, 1560});
    EXPECT_EQ(Clicks("Ad2-Close"), 0);
    EXPECT_EQ(Clicks("GameButton"), 0);

    // Switched on again in the middle of a press, the dispatcher leaves that press to the overlay: one click.
    engine.input().FeedFinger(0, middle, true);
    engine.Step();
    events->SetEnabled(true);
    engine.input().FeedFinger(0, middle, false);
    engine.Step();
    engine.Step();
    EXPECT_EQ(Clicks("Ad2-Close"), 1);
}

TEST_F(OverlayInputTest, TheBackKeyGoesToTheTopmostOverlayAndNeverToTheGame) {
    Back();
    EXPECT_EQ(play->backs, 1) << "no overlay: the game's";

    std::vector<std::string> backs;
    ModalOverlay& ad = OpenOverlay("Ad", 1000);
    ad.onBack = [&] { backs.push_back("Ad"); };
    ModalOverlay& debugger = OpenOverlay("Debugger", 1100);
    debugger.onBack = [&] { backs.push_back("Debugger"); };
    ModalOverlay& store = OpenOverlay("Store", 1000);  // opened last, but drawn below the debugger
    store.onBack = [&] { backs.push_back("Store"); };
    engine.Step();
    Back();
    EXPECT_EQ(backs, std::vector<std::string>{"Debugger"});

    // Equal orders: the latest opened is on top.
    debugger.gameObject().SetActive(false);
    Back();
    EXPECT_EQ(backs, (std::vector<std::string>{"Debugger", "Store"}));

    // An overlay that may not be closed that way swallows the press.
    store.onBack = nullptr;
    Back();
    EXPECT_EQ(backs.size(), 2u);
    EXPECT_EQ(play->backs, 1);

    engine.Destroy(store.gameObject());
    engine.Destroy(ad.gameObject());
    engine.Step();
    Back();
    EXPECT_EQ(play->backs, 2) << "every overlay gone: the game's again";
}

}  // namespace
