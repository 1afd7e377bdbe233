/*
 * Drives tweens through a real engine frame by frame and checks where values stand, when
 * completion steps run and which handles stay active. A tween reads its start value when it
 * begins, writes through its setter while it runs, lands exactly on its final value and then runs
 * its completion step, which may start another tween. Handles outlive their tweens and turn
 * inactive, while the pooled records behind them are used again. Tweens can be ended by target or
 * by owning object, and a destroyed target takes its tweens along.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/Tween.h"

using namespace engine;

namespace {

// One engine step; RunFor(0.5 - kFrame) is 29 steps and leaves a 0.5 s tween one short of its end.
constexpr double kFrame = 1.0 / 60.0;

class TweenTest : public ::testing::Test {
  protected:
    Engine engine;
    GameObject& object = engine.CreateObject("Target");
    Transform& t = object.transform();
    GameObject& other = engine.CreateObject("Other");
};

TEST_F(TweenTest, MoveReachesItsEndExactlyAtItsDurationOnTheGameClock) {
    t.localPosition = {0, 1, 0};
    int completed = 0;
    double completedAt = -1;
    Tween move = DOLocalMoveY(t, 2, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        ++completed;
        completedAt = Time::time();
    });

    engine.RunFor(0.5 - kFrame);
    EXPECT_NEAR(t.localPosition.y, 1 + (0.5 - kFrame) / 0.5, 1e-5);
    EXPECT_LT(t.localPosition.y, 2.0f);
    EXPECT_TRUE(move.IsActive());
    EXPECT_EQ(completed, 0);

    engine.Step();
    EXPECT_EQ(t.localPosition.y, 2.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_NEAR(completedAt, 0.5, 1e-9);
    EXPECT_FALSE(move.IsActive());

    engine.RunFor(0.5);
    EXPECT_EQ(t.localPosition.y, 2.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndShortcutsReachTheirTargets) {
    DOMoveX(t, 1, 1);
    engine.RunFor(0.5);
    EXPECT_NEAR(t.position().x, 0.75f, 1e-5);  // out-quad at half time

    // World move of a child under a turned, moved parent; uniform scale.
    GameObject& parent = engine.CreateObject("Parent");
    // The target is in world space, while the child's position is stored relative to a parent that
    // is turned and shifted. The conversion rounds, hence NEAR for the position; the scale has to
    // match exactly.
    parent.transform().localPosition = {10, 0, 0};
    parent.transform().localRotation = 90;
    GameObject& child = engine.CreateObject("Child", &parent);
    DOMove(child.transform(), {3, 4, 0}, 0.3f);
    DOScale(child.transform(), 1.2f, 0.2f);
    DOMoveY(other.transform(), -2, 0.1f);
    engine.RunFor(0.3);
    EXPECT_NEAR(child.transform().position().x, 3, 1e-4);
    EXPECT_NEAR(child.transform().position().y, 4, 1e-4);
    EXPECT_EQ(child.transform().localScale, (Vec3{1.2f, 1.2f, 1.2f}));
    EXPECT_EQ(other.transform().position().y, -2.0f);
}

// Bounces up and back like the hit effect: the return tween is started from the first one's completion step.
struct Bouncer : Component {
    float base = 1;
    bool go = false;
    double startedAt = -1;
    double backAt = -1;
    void Update() override {
        if (!go)
            return;
        go = false;
        startedAt = Time::time();
        DOLocalMoveY(transform(), base + 0.1f, 0.1f).OnComplete([this] {
            DOLocalMoveY(transform(), base, 0.1f).OnComplete([this] { backAt = Time::time(); });
        });
    }
};

TEST_F(TweenTest, CompletionStepChainsBackFromInsideAFrame) {
    auto& bouncer = object.AddComponent<Bouncer>();
    t.localPosition.y = bouncer.base;
    engine.StepFrames(3);
    bouncer.go = true;
    engine.Step();
    ASSERT_GT(bouncer.startedAt, 0);

    engine.RunFor(0.1);
    EXPECT_EQ(t.localPosition.y, bouncer.base + 0.1f);  // the first half has landed exactly
    EXPECT_TRUE(Tweens::IsTweening(&t));                // and the way back has begun

    engine.RunFor(0.1);
    EXPECT_EQ(t.localPosition.y, bouncer.base);
    // Two tweens of 0.1 s take 0.2 s in all, so the hand-over from one to the other neither loses
    // nor gains a frame.
    EXPECT_NEAR(bouncer.backAt - bouncer.startedAt, 0.2, 1e-6);
    EXPECT_FALSE(Tweens::IsTweening(&t));
}

TEST_F(TweenTest, DelayHoldsTheStartAndTheStartValueIsReadWhenItEnds) {
    Tween move = DOLocalMoveX(t, 1, 0.5f).SetDelay(0.25f).SetEase(Ease::Linear);
    EXPECT_EQ(move.delay(), 0.25f);
    engine.RunFor(0.2);
    EXPECT_EQ(t.localPosition.x, 0.0f);
    EXPECT_TRUE(move.IsPlaying());

    t.localPosition.x = 0.5f;  // moved while the tween waits: it starts from here
    // By then 0.5 s have passed, 0.25 of them delay, so the tween is half way from 0.5 to 1: 0.75.
    // A start value read at the call would give 0.5.
    engine.RunFor(0.3);
    EXPECT_NEAR(t.localPosition.x, 0.75f, 1e-5);
    engine.RunFor(0.25);
    EXPECT_EQ(t.localPosition.x, 1.0f);
    EXPECT_FALSE(move.IsActive());
}

TEST_F(TweenTest, KillStopsOneTweenWhereItStandsOrCompletesIt) {
    int aDone = 0, bDone = 0, cDone = 0;
    Tween a = DOLocalMoveX(t, 1, 1).SetEase(Ease::Linear).OnComplete([&] { ++aDone; });
    DOLocalMoveX(other.transform(), 1, 1).SetEase(Ease::Linear).OnComplete([&] { ++bDone; });
    engine.RunFor(0.5);
    // Kill without an argument leaves the value where it is and skips the completion step;
    // Kill(true) jumps to the end and runs the step, once even if called again.
    a.Kill();
    EXPECT_FALSE(a.IsActive());
    const float stoppedAt = t.localPosition.x;
    EXPECT_NEAR(stoppedAt, 0.5f, 1e-5);
    engine.RunFor(1);
    EXPECT_EQ(t.localPosition.x, stoppedAt);
    EXPECT_EQ(aDone, 0);
    EXPECT_EQ(bDone, 1);
    EXPECT_EQ(other.transform().localPosition.x, 1.0f);

    Tween c = DOLocalMoveY(t, 3, 1).OnComplete([&] { ++cDone; });
    engine.RunFor(0.2);
    c.Kill(true);
    EXPECT_EQ(t.localPosition.y, 3.0f);
    EXPECT_EQ(cDone, 1);
    c.Kill(true);
    EXPECT_EQ(cDone, 1);

    // A tween killed before its delay ran out still lands on its end when completed.
    t.localPosition.y = 0;
    DOLocalMoveY(t, 5, 1).SetDelay(2).Complete();
    EXPECT_EQ(t.localPosition.y, 5.0f);
}

TEST_F(TweenTest, AKeptHandleOfAFinishedTweenNeverTouchesTheTweenThatReusesItsRecord) {
    Tween first = DOLocalMoveX(t, 1, 0.1f);
    engine.RunFor(0.2);
    EXPECT_FALSE(first.IsActive());
    // The finished record is back in the pool, so the next tween has to take it without making the
    // pool larger. That is the case in which an old handle could hit the new tween.
    const int pool = Tweens::current().poolSize();

    int secondDone = 0;
    Tween second = DOLocalMoveY(t, 1, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++secondDone; });
    EXPECT_EQ(Tweens::current().poolSize(), pool);  // the record was reused

    first.Kill(true);
    // Each of these would show on second if it got through: another ease, a 5 s delay, endless
    // loops, a failing step.
    first.SetEase(Ease::InBack).SetDelay(5).SetLoops(-1).OnComplete([] { FAIL() << "stale handle ran"; });
    first.Pause();
    EXPECT_EQ(first.target(), nullptr);
    EXPECT_TRUE(second.IsPlaying());
    EXPECT_EQ(second.ease(), Ease::Linear);
    engine.RunFor(0.5);
    EXPECT_EQ(t.localPosition.y, 1.0f);
    EXPECT_EQ(secondDone, 1);

    Tween none;
    EXPECT_FALSE(none.IsActive());
    none.Kill(true);  // does nothing
}

TEST_F(TweenTest, KillOfATargetEndsAllItsTweensAndNoOthers) {
    Tween x = DOLocalMoveX(t, 1, 1);
    Tween s = DOScale(t, 2, 1);
    Tween elsewhere = DOLocalMoveX(other.transform(), 1, 1);
    float level = 0;
    Tween owned = Tweens::To(
            object, &level, [&] { return level; }, [&](float v) { level = v; }, 1, 1);
    engine.RunFor(0.1);

    // Only x and s have t as their target. owned belongs to the same object but is aimed at level,
    // so it survives until the object itself is named.
    EXPECT_EQ(Tweens::Kill(&t), 2);
    EXPECT_FALSE(x.IsActive());
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(Tweens::IsTweening(&t));
    EXPECT_TRUE(elsewhere.IsActive());
    EXPECT_TRUE(owned.IsActive());

    // A scene object as target names every tween it owns.
    DOLocalMoveY(t, 1, 1);
    EXPECT_EQ(Tweens::Kill(&object), 2);
    EXPECT_FALSE(owned.IsActive());
    EXPECT_TRUE(elsewhere.IsActive());

    // Completing kills may start the way back on the same target; that new tween lives on.
    int done = 0;
    DOLocalMoveX(t, 5, 1).OnComplete([&] {
        ++done;
        DOLocalMoveX(t, 0, 1);
    });
    // The result counts the tween killed, not the one its completion step started. The kill must
    // therefore not sweep up tweens added while it runs.
    EXPECT_EQ(Tweens::Kill(&t, true), 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(t.localPosition.x, 5.0f);
    EXPECT_TRUE(Tweens::IsTweening(&t));
    EXPECT_EQ(Tweens::current().activeCount(), 2);  // the way back and `elsewhere`
}

struct Fader : Component {
    float alpha = 1;
};

TEST_F(TweenTest, DestroyingATargetKillsItsTweensWithoutCompletingThem) {
    GameObject& parent = engine.CreateObject("Parent");
    GameObject& child = engine.CreateObject("Child", &parent);
    GameObject& panel = engine.CreateObject("Panel");
    auto& fader = panel.AddComponent<Fader>();
    int completed = 0;
    Tween p = DOLocalMoveX(parent.transform(), 5, 1).OnComplete([&] { ++completed; });
    Tween c = DOLocalMoveY(child.transform(), 5, 1).OnComplete([&] { ++completed; });
    // Owned by another object, but aimed at a component of the panel.
    Tween f = Tweens::To(
                      other, &fader, [&fader] { return fader.alpha; }, [&fader](float v) { fader.alpha = v; }, 0, 1)
                      .OnComplete([&] { ++completed; });
    engine.RunFor(0.2);

    engine.Destroy(parent);
    engine.Destroy(panel);
    EXPECT_TRUE(c.IsActive());  // destruction waits for the end of the frame
    // Destroying parent takes its child along, so c ends too. f is owned by other, which stays
    // alive, and ends because its target is destroyed with the panel. Its setter holds a reference
    // to fader, so a later step of f would write to a dead component.
    engine.Step();
    EXPECT_FALSE(p.IsActive());
    EXPECT_FALSE(c.IsActive());
    EXPECT_FALSE(f.IsActive());
    engine.RunFor(2);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Tweens::current().activeCount(), 0);
}

TEST_F(TweenTest, TimeScaleZeroFreezesTweensExceptThoseOnRealTime) {
    Tween scaled = DOLocalMoveX(t, 1, 1).SetEase(Ease::Linear);
    // SetUpdate(true) puts the tween on real time, so it finishes during the two seconds in which
    // the game clock stands.
    Tween real = DOLocalMoveY(t, 1, 1).SetEase(Ease::Linear).SetUpdate(true);
    engine.RunFor(0.5);
    Time::SetTimeScale(0);
    const float frozen = t.localPosition.x;
    engine.RunFor(2);
    EXPECT_EQ(t.localPosition.x, frozen);
    EXPECT_TRUE(scaled.IsPlaying());
    EXPECT_EQ(t.localPosition.y, 1.0f);
    EXPECT_FALSE(real.IsActive());

    Time::SetTimeScale(1);
    engine.RunFor(0.5);
    EXPECT_EQ(t.localPosition.x, 1.0f);

    // Switching a running tween to real time keeps the time it has already run.
    t.localPosition.x = 0;
    Tween switched = DOLocalMoveX(t, 1, 1).SetEase(Ease::Linear);
    engine.RunFor(0.25);
    Time::SetTimeScale(0);
    switched.SetUpdate(true);
    engine.RunFor(0.25);
    // 0.25 s on the game clock plus 0.25 s of real time make half of the 1 s. Starting over at the
    // switch would give 0.25.
    EXPECT_NEAR(t.localPosition.x, 0.5f, 1e-5);
}

// Angles are in degrees. Fast takes the short way and then writes the end as given: from 350 to 10
// it passes 360 at half time, heading for 370, and finishes at 10. FastBeyond360 goes through the
// plain difference, here -340, and is at 180 half way.
struct RotateCase {
    RotateMode mode;
    float start, end;
    float half;   // local angle at half time (linear)
    float final;  // local angle at the end
};

TEST_F(TweenTest, RotationTurnsTheFullAngleBeyond360OrTheShortestWay) {
    const RotateCase cases[] = {
            {RotateMode::FastBeyond360, 0, 540, 270, 540},
            {RotateMode::FastBeyond360, 350, 10, 180, 10},
            {RotateMode::FastBeyond360, 0, -720, -360, -720},
            {RotateMode::Fast, 350, 10, 360, 10},
            {RotateMode::Fast, 10, 350, 0, 350},
            {RotateMode::Fast, 0, 90, 45, 90},
    };
    for (const RotateCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.end));
        t.localRotation = c.start;
        DOLocalRotate(t, c.end, 1, c.mode).SetEase(Ease::Linear);
        engine.RunFor(0.5);
        EXPECT_NEAR(t.localRotation, c.half, 1e-3);
        engine.RunFor(0.5);
        EXPECT_EQ(t.localRotation, c.final);
    }

    // The world angle under a turned parent: one and a half turns of the object itself.
    GameObject& parent = engine.CreateObject("Parent");
    parent.transform().localRotation = 30;
    GameObject& dummy = engine.CreateObject("Dummy", &parent);
    // World 0 under a parent turned by 30 is local -30. World 540 is local 510, so the object
    // itself turns by 540, and rotation() gives the angle without folding it into 0 to 360.
    dummy.transform().SetRotation(0);
    DORotate(dummy.transform(), 540, 1, RotateMode::FastBeyond360);
    engine.RunFor(1);
    EXPECT_NEAR(dummy.transform().rotation(), 540, 1e-3);
    EXPECT_NEAR(dummy.transform().localRotation, 510, 1e-3);
}

// Even-numbered Yoyo passes run backwards. At 1.25 s the second pass has 0.25 s behind it, so the
// value is 1 - 0.25 = 0.75; two passes end at 0 and three at 1. Endless loops, given as -1, have
// no end, and atEnd is not read for them.
struct LoopCase {
    int loops;
    LoopType type;
    double probe;  // seconds into a 1 s linear tween 0 -> 1
    float atProbe;
    double end;  // when it is over (0: never)
    float atEnd;
};

TEST_F(TweenTest, LoopsRestartOrYoyoAndEndWhereTheyShould) {
    const LoopCase cases[] = {
            {2, LoopType::Restart, 1.5, 0.5f, 2, 1}, {2, LoopType::Yoyo, 1.25, 0.75f, 2, 0},
            {3, LoopType::Yoyo, 2.25, 0.25f, 3, 1},  {-1, LoopType::Restart, 10.25, 0.25f, 0, 0},
            {-1, LoopType::Yoyo, 3.75, 0.25f, 0, 0},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.loops) + (c.type == LoopType::Yoyo ? " yoyo" : " restart"));
        // The endless tween of an earlier case would still be writing the same x.
        Tweens::current().KillAll();
        t.localPosition.x = 0;
        const double begin = Time::time();
        Tween loop = DOLocalMoveX(t, 1, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        engine.RunFor(c.probe);
        EXPECT_NEAR(t.localPosition.x, c.atProbe, 1e-4);
        if (c.end > 0) {
            engine.RunFor(begin + c.end - Time::time());
            EXPECT_EQ(t.localPosition.x, c.atEnd);
            EXPECT_FALSE(loop.IsActive());
        } else {
            engine.RunFor(20);
            EXPECT_TRUE(loop.IsActive());
        }
    }
}

TEST_F(TweenTest, PauseHoldsATweenAndPlayGoesOnFromThere) {
    Tween move = DOLocalMoveX(t, 1, 1).SetEase(Ease::Linear);
    engine.RunFor(0.5);
    move.Pause();
    // Paused is not over: the tween stays active, and the second at rest is not counted, so 0.25 s
    // of play moves it from 0.5 to 0.75.
    EXPECT_TRUE(move.IsActive());
    EXPECT_FALSE(move.IsPlaying());
    engine.RunFor(1);
    EXPECT_NEAR(t.localPosition.x, 0.5f, 1e-5);
    move.Play();
    engine.RunFor(0.25);
    EXPECT_NEAR(t.localPosition.x, 0.75f, 1e-5);
    engine.RunFor(0.25);
    EXPECT_EQ(t.localPosition.x, 1.0f);
}

TEST_F(TweenTest, AnErrorInASetterOrCompletionStepIsLoggedAndTheFrameGoesOn) {
    LogCapture log;
    float value = 0;
    int calls = 0;
    // The third write throws, which ends this tween after a single logged error; the tweens
    // started after it still run and reach their ends.
    Tween bad = Tweens::To(
            object, &value, [&] { return value; },
            [&](float v) {
                if (++calls == 3)
                    throw std::runtime_error("broken setter");
                value = v;
            },
            1, 1);
    DOLocalMoveX(t, 1, 0.1f).OnComplete([] { throw std::runtime_error("broken step"); });
    DOLocalMoveY(t, 1, 0.2f);
    engine.RunFor(0.3);
    EXPECT_FALSE(bad.IsActive());
    EXPECT_EQ(log.Count(LogLevel::Error, "broken setter"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "broken step"), 1);
    EXPECT_EQ(t.localPosition.y, 1.0f);

    // A tween without a setter is refused.
    Tween refused = Tweens::To(
            object, &value, std::function<float()>{}, [](float) {}, 1, 1);
    // The getter passed is an empty std::function. The refusal hands back an inactive handle and
    // logs the third error, after the broken setter and the broken step.
    EXPECT_FALSE(refused.IsActive());
    EXPECT_EQ(log.Errors(), 3);
}

TEST_F(TweenTest, ZeroDurationEndsOnTheFirstStep) {
    int done = 0;
    DOLocalMoveX(t, 4, 0).OnComplete([&] { ++done; });
    // Nothing is written at the call, even with no duration; the value and the completion step
    // both wait for the next engine step.
    EXPECT_EQ(t.localPosition.x, 0.0f);
    engine.Step();
    EXPECT_EQ(t.localPosition.x, 4.0f);
    EXPECT_EQ(done, 1);
}

}  // namespace
