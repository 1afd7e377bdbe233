/*
 * Plays whole levels through taps and checks the rules around them: counts, completion, strikes,
 * rescue, feedback, play clocks and reset. Input goes through the engine's input queue and takes
 * effect when a frame is stepped, so a test has to step before it reads the result. The bow's
 * arrowsTobeThrown falls at the throw, while GamePlay's arrowRemaining falls only when the arrow
 * has settled, and several tests rely on that gap. Most levels use a disc that stands still, which
 * a test turns by hand to keep arrows apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PlayFieldFixture.h"
#include "engine/Canvas.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/TextMesh.h"
#include "engine/Time.h"
#include "gameplay/DummyArrow.h"
#include "gameplay/PlayField.h"
#include "progress/ProfileManager.h"

namespace {

class GamePlayTest : public PlayFieldFixture {
protected:
    const std::string& CountText() const { return field.txtArrowRemaining->text; }
    float CountScale() const { return field.txtArrowRemaining->transform().localScale.x; }
    // Counts arrows whose doThrow flag is set, so one waiting at the bow or standing in the disc
    // is not included.
    int Flying() const {
        int n = 0;
        for (Arrow* a : engine.FindObjectsOfType<Arrow>()) n += a->doThrow ? 1 : 0;
        return n;
    }
    // Looks for the exact name and skips destroyed objects, so finished effects do not count.
    int Count(const char* name) const {
        int n = 0;
        engine.ForEachObject([&](engine::GameObject& o) { n += o.name() == name && !o.isDestroyed(); }, false);
        return n;
    }
    // Turns the still disc a quarter so that the next arrow lands away from the last one.
    void TurnDisc() { disc->transform().localRotation += 90; }
};

// Takes a level of three arrows to its end and follows what the last one sets off: the event, the
// saved progress, the sounds, the count's animation and the screen.
TEST_F(GamePlayTest, LastArrowCompletesTheLevel) {
    const int n = AddLevel(MakeLevel(0, 3));
    Build();
    std::vector<int> completed;
    GamePlayUI::OnLevelCompletedEvent.Add(this, [&](int level) { completed.push_back(level); });

    StartLevel(n);
    EXPECT_EQ(CountText(), "3");
    Throw();
    EXPECT_EQ(CountText(), "2");
    TurnDisc();
    Throw();
    TurnDisc();
    // The last arrow is only tapped, not thrown with Throw(), so that the loop below can stop in
    // the very frame in which the count reaches 0.
    Tap();
    while (gamePlay->arrowRemaining > 0 && engine.clock().time < 10) engine.Step();
    // The start of the time measured for the level-complete screen, so it has to be read before
    // any further frame runs.
    const double settledAt = engine.clock().time;
    EXPECT_EQ(CountText(), "0");
    EXPECT_FALSE(gamePlay->isGamePlay);
    EXPECT_EQ(gamePlay->arrowSuccessThrownCount, 3);
    EXPECT_EQ(completed, std::vector<int>{n});
    EXPECT_EQ(progress->GetLevelsCompleted(), n);
    EXPECT_EQ(Played("shoot"), 3);
    EXPECT_EQ(Played("success"), 1);
    EXPECT_EQ(Played("fail"), 0);
    EXPECT_EQ(LightPulses(), 3) << "one light pulse per arrow that sticks";

    // The count pops to 1.2 times its size over 0.2 s and comes back over 0.1 s; the level-complete
    // screen follows 0.3 s after the last arrow settled.
    float largest = CountScale();
    double screenAt = 0;
    // Thirty frames are 0.5 s, enough for the count's 0.3 s animation and for the screen's delay.
    for (int i = 0; i < 30; ++i) {
        engine.Step();
        largest = std::max(largest, CountScale());
        // Keeps the time of the first frame that shows the screen; later frames do not overwrite
        // it.
        if (screenAt == 0 && completeScreen->activeSelf()) screenAt = engine.clock().time;
    }
    EXPECT_NEAR(largest, 1.2f, 0.01f);
    EXPECT_FLOAT_EQ(CountScale(), 1);
    EXPECT_NEAR(screenAt - settledAt, GamePlay::kCompleteScreenDelay, 1.0 / 60 + 1e-6);

    // Taps after the end throw nothing and count nothing.
    Tap();
    engine.RunFor(0.3);
    EXPECT_EQ(Flying(), 0);
    EXPECT_EQ(gamePlay->arrowSuccessThrownCount, 3);
    EXPECT_EQ(Played("success"), 1);
}

// Early taps are dropped, not saved up: none of the eight leaves an arrow in flight or lowers the
// bow's count.
TEST_F(GamePlayTest, TapsBeforePlayBeginsThrowNothing) {
    const int n = AddLevel(MakeLevel(0, 3));
    Build();
    lifecycle->SetLevel(n);
    EXPECT_FALSE(gamePlay->isGamePlay);
    for (int i = 0; i < 8; ++i) Tap();  // 16 frames, just over a quarter second
    EXPECT_FALSE(gamePlay->isGamePlay);
    EXPECT_EQ(Flying(), 0);
    EXPECT_EQ(bow->arrowsTobeThrown, 3);
    // Together with the 16 frames above this makes about 0.37 s, which is past the pause.
    engine.RunFor(0.1);
    EXPECT_TRUE(gamePlay->isGamePlay);
    Tap();
    EXPECT_EQ(Flying(), 1);
}

// A throw belongs to the moment the finger goes down, so holding or moving it adds nothing: 5
// falls to 4 once, and to 3 only with the second touch.
TEST_F(GamePlayTest, HeldFingerThrowsOnceAndANewTouchThrowsTheNext) {
    const int n = AddLevel(MakeLevel(0, 5));
    Build();
    StartLevel(n);
    engine.input().FeedFinger(0, {100, 100}, true);
    engine.RunFor(0.2);
    engine.input().FeedFinger(0, {140, 120}, true);  // moving it throws nothing either
    engine.RunFor(0.2);
    EXPECT_EQ(bow->arrowsTobeThrown, 4);
    engine.input().FeedFinger(0, {140, 120}, false);
    // The release needs a frame of its own; otherwise lifting and touching again would reach the
    // game in the same frame.
    engine.Step();
    engine.input().FeedFinger(0, {140, 120}, true);
    engine.Step();
    EXPECT_EQ(bow->arrowsTobeThrown, 3);
}

// Two touches that begin together are ignored as a pair, not cut down to one, so the bow still has
// 5.
TEST_F(GamePlayTest, TwoTouchesInAFrameThrowNothingUnlessOnlyOneIsReported) {
    const int n = AddLevel(MakeLevel(0, 5));
    Build();
    StartLevel(n);
    engine::Input::SetMultiTouchEnabled(true);
    engine.input().FeedTap(0, {100, 100});
    engine.input().FeedTap(1, {300, 100});
    engine.Step();
    engine.Step();
    EXPECT_EQ(bow->arrowsTobeThrown, 5);

    // With the input gate in the scene, multi-touch is off and only the first finger is reported.
    engine.CreateObject("Input").AddComponent<InputManager>();
    EXPECT_FALSE(engine::Input::multiTouchEnabled());
    engine.input().FeedTap(0, {100, 100});
    engine.input().FeedTap(1, {300, 100});
    engine.Step();
    // The same two taps now arrive as a single touch, so one arrow leaves and 5 becomes 4.
    EXPECT_EQ(bow->arrowsTobeThrown, 4);
}

TEST_F(GamePlayTest, TapHintGoesAtTheFirstThrowForTheWholeRun) {
    const int n = AddLevel(MakeLevel(0, 2));
    Build();
    engine::GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    auto& hint = engine.CreateObject("TapToPlay", &canvas).AddComponent<engine::Text>();
    // The hint is made by this test and handed over before the level starts, so that the first
    // throw already finds it.
    gamePlay->txtTapToPlay = &hint;

    StartLevel(n);
    EXPECT_TRUE(hint.enabled());
    Throw();
    EXPECT_FALSE(hint.enabled());
    // This flag goes off with the first throw and is not set again by the reset, so later throws
    // do not touch the hint.
    EXPECT_FALSE(gamePlay->helpActive);

    lifecycle->ResetGame();
    hint.SetEnabled(true);  // whatever shows it again, later throws leave it alone
    StartLevel(n);
    Throw();
    EXPECT_TRUE(hint.enabled());
    // A direct call hides the hint even though helpActive is already off.
    gamePlay->HideTapToPlay();
    EXPECT_FALSE(hint.enabled());
}

TEST_F(GamePlayTest, StrikeStopsPlayLeavesTheCountsAndARescueGivesOneMoreArrow) {
    const int n = AddLevel(MakeLevel(0, 4));
    Build();
    StartLevel(n);
    Throw();
    ASSERT_EQ(gamePlay->arrowRemaining, 3);
    // One of 4 arrows has been thrown, so this is 3.
    const int arrowsLeftAtBow = bow->arrowsTobeThrown;
    Throw();  // lands on the first one: the disc did not turn
    EXPECT_FALSE(gamePlay->isGamePlay);
    // The struck arrow never settled, so the count stays at 3 although the bow has released two.
    EXPECT_EQ(gamePlay->arrowRemaining, 3);
    EXPECT_EQ(gamePlay->arrowSuccessThrownCount, 1);
    EXPECT_EQ(Count("DummyArrow"), 1);
    EXPECT_EQ(Count("HitAnimation"), 1);
    EXPECT_EQ(Played("fail"), 1);

    // A second report while play is already stopped shows nothing more.
    gamePlay->OnArrowCollided();
    engine.Step();
    EXPECT_EQ(Count("DummyArrow"), 1);
    EXPECT_EQ(Count("HitAnimation"), 1);
    EXPECT_EQ(Played("fail"), 1);

    // No ad offers a rescue in this fixture: the rescue play grants when one is taken.
    gamePlay->ResumeGameWithRescue();
    EXPECT_TRUE(gamePlay->isGamePlay);
    // The strike took the bow from 3 to 2 and the rescue brings it back to 3, which matches the 3
    // arrows still to place.
    EXPECT_EQ(bow->arrowsTobeThrown, arrowsLeftAtBow - 1 + 1) << "the lost arrow is given back";
    TurnDisc();
    Throw();
    EXPECT_EQ(gamePlay->arrowRemaining, 2);
    EXPECT_TRUE(gamePlay->isGamePlay);
}

// Samples the highest position and the strongest flash over the flight and the bounce, then checks
// that everything has come back to rest.
TEST_F(GamePlayTest, HitBouncesDiscAndCountAndFlashesTheOverlay) {
    const int n = AddLevel(MakeLevel(0, 3));
    Build();
    StartLevel(n);
    engine::SpriteRenderer* overlay = disc->dotOverlay;
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->alpha(), 0);

    Tap();
    float highestDisc = 0, highestCount = 0, brightest = 0;
    // Half a second has to cover the flight and the whole effect, because the checks after the
    // loop expect the resting values exactly.
    for (int i = 0; i < 30; ++i) {
        engine.Step();
        highestDisc = std::max(highestDisc, disc->transform().localPosition.y);
        highestCount = std::max(highestCount, field.txtArrowRemaining->transform().localPosition.y);
        brightest = std::max(brightest, overlay->alpha());
    }
    // The peak may fall between two frames, so the largest value seen can be slightly below the
    // full 0.1.
    EXPECT_NEAR(highestDisc, PlayField::discCenterY + 0.1f, 0.005f);
    EXPECT_NEAR(highestCount, PlayField::arrowCountTextY + 0.1f, 0.005f);
    EXPECT_NEAR(brightest, 0.3f, 0.01f);
    EXPECT_FLOAT_EQ(disc->transform().localPosition.y, PlayField::discCenterY);
    EXPECT_FLOAT_EQ(field.txtArrowRemaining->transform().localPosition.y, PlayField::arrowCountTextY);
    EXPECT_EQ(overlay->alpha(), 0);
}

// Two clocks run in whole seconds of play: gamePlayTime goes on over levels until ResetTimer,
// levelPlayTime starts anew with each level.
TEST_F(GamePlayTest, PlayClocksCountOnlySecondsInPlayAndFollowTheGameClock) {
    const int a = AddLevel(MakeLevel(0, 5));
    const int b = AddLevel(MakeLevel(0, 5));
    Build();
    engine.RunFor(3);
    EXPECT_EQ(gamePlay->gamePlayTime, 0) << "nothing in play on the home screen";

    StartLevel(a);
    // The half second on top keeps the check away from the moment a second is added, so the result
    // is 2 and not a matter of one frame.
    engine.RunFor(2.5);
    EXPECT_EQ(gamePlay->gamePlayTime, 2);
    EXPECT_EQ(gamePlay->levelPlayTime, 2);

    // With the time scale at 0 the engine still runs, but the game clock does not advance, and the
    // play clocks follow the latter.
    engine::Time::SetTimeScale(0);
    engine.RunFor(3);
    engine::Time::SetTimeScale(1);
    EXPECT_EQ(gamePlay->gamePlayTime, 2) << "a full-screen ad stops the clock";

    lifecycle->ResetGame();
    engine.RunFor(2);
    EXPECT_EQ(gamePlay->gamePlayTime, 2);
    StartLevel(b);
    // The level's clock is back at 0 as soon as the new level is in play, while the total still
    // stands at 2.
    EXPECT_EQ(gamePlay->levelPlayTime, 0);
    engine.RunFor(2);
    EXPECT_EQ(gamePlay->gamePlayTime, 4) << "keeps growing from level to level";
    EXPECT_EQ(gamePlay->levelPlayTime, 2);

    // Given a value other than 0 so that the clearing by ResetTimer can be seen.
    ProfileManager::Instance()->levelsPlayedOnAdInterval = 3;
    gamePlay->ResetTimer();
    EXPECT_EQ(gamePlay->gamePlayTime, 0);
    EXPECT_EQ(gamePlay->levelPlayTime, 2);
    EXPECT_EQ(ProfileManager::Instance()->levelsPlayedOnAdInterval, 0);

    // Switching the field off and on again does not start a second clock.
    field.root->SetActive(false);
    field.root->SetActive(true);
    engine.RunFor(2);
    // A second clock running beside the first would have counted 4 here.
    EXPECT_EQ(gamePlay->gamePlayTime, 2);
}

// Resets in the middle of play, with arrows in the disc, in flight and at the bow, since each of
// them has to find its way back to the pool.
TEST_F(GamePlayTest, ResetGameClearsTheFieldAndStopsTheDisc) {
    const int n = AddLevel(MakeLevel(3, 5, 60));
    Build();
    // The arrows planted at 0, 120 and 240 then stand at 60, 180 and 300, so the nearest is 60
    // degrees from the bottom.
    disc->transform().localRotation = 60;  // no starting arrow near the bottom while the first one flies
    StartLevel(n);
    Throw();
    Tap();  // one more still in flight
    // Only the settled arrow is counted, so 5 becomes 4 while the second one still flies.
    ASSERT_EQ(gamePlay->arrowRemaining, 4);

    lifecycle->ResetGame();
    EXPECT_EQ(CountText(), "0");
    EXPECT_EQ(gamePlay->arrowRemaining, 0);
    EXPECT_EQ(gamePlay->arrowSuccessThrownCount, 0);
    EXPECT_FALSE(gamePlay->isGamePlay);
    EXPECT_EQ(ActiveArrows(), 0) << "none in the disc, in flight or at the bow";
    EXPECT_TRUE(ArrowsInDisc().empty());
    EXPECT_EQ(bow->arrowActive, nullptr);
    EXPECT_EQ(bow->arrowUpcoming, nullptr);
    EXPECT_FALSE(disc->hasInitialised);
    // A flag left set would go with the arrow into its next use, which would then begin as if
    // already thrown or struck.
    for (Arrow* idle : pool->arrowPool) {
        EXPECT_FALSE(idle->doThrow);
        EXPECT_FALSE(idle->hasThrown);
        EXPECT_FALSE(idle->hasCollided);
    }

    // The disc stays where it stopped, even if something switches play on, until the next level starts.
    const float angle = disc->transform().localRotation;
    gamePlay->isGamePlay = true;
    engine.RunFor(0.5);
    // With hasInitialised off the play flag alone does not turn the disc; it needs a level to be
    // started.
    EXPECT_FLOAT_EQ(disc->transform().localRotation, angle);
    // Put back so that the next level begins from a stopped game, as it does after a normal reset.
    gamePlay->isGamePlay = false;

    StartLevel(n);
    EXPECT_EQ(ArrowsInDisc().size(), 3u);
    EXPECT_EQ(CountText(), "5");
    EXPECT_NE(disc->transform().localRotation, angle) << "the new level turns from the old angle";
}

// Hands over the record itself, so the pack may be empty and the index 77 is only passed on to
// currentLevelIndex and the event. There is no pause before play on this path.
TEST_F(GamePlayTest, StartLevelWithARecordPlaysAtOnce) {
    Build();
    const Level level = MakeLevel(2, 4, 30);
    std::vector<int> started;
    GamePlayUI::OnLevelStartedEvent.Add(this, [&](int index) { started.push_back(index); });
    gamePlay->StartLevel(77, level);
    EXPECT_TRUE(gamePlay->isGamePlay);
    // GamePlay keeps the address of the caller's record and not a copy, so the record has to
    // outlive the level.
    EXPECT_EQ(gamePlay->currentLevel, &level);
    EXPECT_EQ(gamePlay->currentLevelIndex, 77);
    EXPECT_EQ(started, std::vector<int>{77});
    EXPECT_EQ(ArrowsInDisc().size(), 2u);
    Tap();
    // No frames were run before the tap, and it still throws: the bow goes from 4 to 3.
    EXPECT_EQ(bow->arrowsTobeThrown, 3);
}

// An index without a record logs an error and leaves the field empty instead of starting a level.
TEST_F(GamePlayTest, LevelWithoutARecordLaysOutNothing) {
    Build();
    // Has to exist before the call, because it counts the messages logged while it is alive.
    engine::LogCapture log;
    gamePlay->StartLevel(5);  // the pack is empty
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "no level record for level 5"), 1);
    EXPECT_EQ(gamePlay->currentLevel, nullptr);
    EXPECT_EQ(ActiveArrows(), 0);
    // Longer than the pause before play, so a start that was only delayed would show up here.
    engine.RunFor(0.5);
    EXPECT_FALSE(gamePlay->isGamePlay);
}

}  // namespace
