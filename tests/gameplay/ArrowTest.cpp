/*
 * Plays single throws on the headless play field, frame by frame, and checks how each one ends:
 * the arrow becomes a child of the disc and is counted, or it strikes a standing arrow and the
 * attempt fails. Around that it checks the pool that lends the arrows, the bow's count and string
 * pictures, and the effects shown after a failure. Each test adds its levels, calls Build, turns
 * the disc if it needs an angle, and only then calls StartLevel, because Build creates the objects
 * and StartLevel waits until taps count. Game time passes only when a test steps the engine, so
 * the exact number of frames matters in many checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <utility>
#include <vector>

#include "PlayFieldFixture.h"
#include "engine/CircleCollider2D.h"
#include "engine/Physics2D.h"
#include "engine/SpriteRenderer.h"
#include "gameplay/DummyArrow.h"
#include "gameplay/HitAnimation.h"
#include "gameplay/PlayField.h"

namespace {

// The lowest point of the disc, where an arrow coming up from the bow first meets it.
constexpr float kRimY = PlayField::discCenterY - PlayField::discRadius;

class ArrowTest : public PlayFieldFixture {
protected:
    // Skips objects that are marked destroyed but still listed, so an effect that has just ended
    // is not counted.
    int Count(const char* name) const {
        int n = 0;
        engine.ForEachObject([&](engine::GameObject& o) { n += o.name() == name && !o.isDestroyed(); }, false);
        return n;
    }
    // The tip lies on the arrow's own negative y axis. Going through the transform keeps the
    // measure the same in flight and as a child of the turned disc.
    float TipY(const Arrow& arrow) const {
        return arrow.transform().TransformPoint({0, -PlayField::arrowTipDistance, 0}).y;
    }
    // Landing is a change of parent, so this compares parents and not positions.
    bool InDisc(const Arrow& arrow) const { return arrow.transform().parent() == &disc->transform(); }
    // Steps until the arrow has become part of the disc; false if it never does.
    bool StepUntilInDisc(const Arrow& arrow) {
        // Sixty frames are about a second, far longer than a flight takes, so a miss ends the loop
        // instead of hanging the test.
        for (int i = 0; i < 60; ++i) {
            engine.Step();
            if (InDisc(arrow)) return true;
        }
        return false;
    }
};

TEST_F(ArrowTest, EntersTheDiscAsItsTipReachesTheRimSoThePictureDoesNotJump) {
    const int n = AddLevel(MakeLevel(0, 2));
    Build();
    StartLevel(n);
    Arrow* arrow = bow->arrowActive;
    ASSERT_NE(arrow, nullptr);

    // One entry per frame, including the frame in which the arrow lands. The last entry is
    // therefore the standing arrow, the one before it the last frame in flight.
    std::vector<float> tips;
    engine.input().FeedTap(0, {10, 10});
    for (int i = 0; i < 30 && !InDisc(*arrow); ++i) {
        engine.Step();
        tips.push_back(TipY(*arrow));
    }
    ASSERT_TRUE(InDisc(*arrow));
    // The checks below reach back to the third entry from the end.
    ASSERT_GE(tips.size(), 3u);
    const float drawnBefore = tips[tips.size() - 2];
    EXPECT_NEAR(tips.back(), kRimY, 1e-4) << "stands with its tip on the rim";
    EXPECT_NEAR(drawnBefore, kRimY, 0.011f) << "the frame before, it was drawn where it now stands";
    EXPECT_LT(tips[tips.size() - 3], kRimY) << "and one frame earlier it had not reached the disc";
    EXPECT_EQ(arrow->gameObject().name(), "Arrow-OnDot");
    EXPECT_FALSE(arrow->enabled()) << "its flight ends";
}

// Where a thrown arrow lands relative to an arrow standing in the disc, and whether it strikes it.
struct Separation {
    // The sign tells the side on which the standing arrow is; 0 is the very bottom, where the
    // thrown arrow arrives.
    float degrees;
    bool strikes;
};

// GoogleTest finds this by argument-dependent lookup and prints the case with it when a test
// fails.
void PrintTo(const Separation& s, std::ostream* out) {
    *out << s.degrees << " degrees, " << (s.strikes ? "strikes" : "lands");
}

// ArrowTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class StrikeTest : public ArrowTest, public testing::WithParamInterface<Separation> {};

TEST_P(StrikeTest, ThrownArrowStrikesAStandingArrowWithinFifteenDegrees) {
    const Separation s = GetParam();
    // The level's speed is 0, so the angle set below still holds when the arrow arrives.
    const int n = AddLevel(MakeLevel(1, 3));
    Build();
    disc->transform().localRotation = s.degrees;  // the planted arrow now stands this far from the bottom
    StartLevel(n);
    Arrow* thrown = bow->arrowActive;
    Throw();

    if (s.strikes) {
        EXPECT_FALSE(gamePlay->isGamePlay);
        EXPECT_EQ(gamePlay->arrowRemaining, 3);
        EXPECT_EQ(gamePlay->arrowSuccessThrownCount, 0);
        EXPECT_FALSE(thrown->gameObject().activeSelf()) << "the failed arrow left the field";
        EXPECT_EQ(thrown->transform().parent(), &pool->transform());
        EXPECT_EQ(ArrowsInDisc().size(), 1u);
        // Throw runs for about 0.28 s, less than the 0.5 s the burst lasts, so both effects are
        // still there to be counted.
        EXPECT_EQ(Count("DummyArrow"), 1);
        EXPECT_EQ(Count("HitAnimation"), 1);
        EXPECT_TRUE(lifecycle->hasLevelFinished) << "no rescue without a rewarded ad: the attempt fails";
    } else {
        EXPECT_TRUE(gamePlay->isGamePlay);
        EXPECT_EQ(gamePlay->arrowRemaining, 2);
        EXPECT_EQ(ArrowsInDisc().size(), 2u);
        EXPECT_EQ(Count("DummyArrow"), 0);
    }
}

// The values 14.9 and 15.2 on both sides bracket the limit of 15 degrees.
INSTANTIATE_TEST_SUITE_P(Angles, StrikeTest,
                         testing::Values(Separation{0, true}, Separation{9, true}, Separation{-14.9f, true},
                                         Separation{14.9f, true}, Separation{15.2f, false},
                                         Separation{-15.2f, false}, Separation{40, false},
                                         Separation{180, false}));

// Whatever the frame time, up to the cap a stalled frame is given, a throw ends in exactly one of the two:
// counted in the disc or struck.
struct FrameCase {
    float frameSeconds;
    int initialDot;
    float discDegrees;  // where the disc stands at the start: the planted arrow this far from the bottom
    float speed;        // of the disc, degrees per second
    // Either is for a turning disc, where the ending depends on the frame time; only the rule of
    // exactly one ending is checked then.
    enum Outcome { Lands, Strikes, Either } outcome;
};

void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << c.frameSeconds << " s frames, " << c.initialDot << " planted at " << c.discDegrees << " deg, turning "
         << c.speed;
}

class FrameTimeTest : public ArrowTest, public testing::WithParamInterface<FrameCase> {
protected:
    // Counts calls instead of setting flags, so an ending reported twice fails as well as one
    // never reported.
    struct Outcomes : GamePlay::Observer {
        int hits = 0, settled = 0, struck = 0;
        void OnArrowHit() override { ++hits; }
        void OnArrowSettled() override { ++settled; }
        void OnArrowStruck() override { ++struck; }
    } seen;
};

TEST_P(FrameTimeTest, EveryThrowEndsInOneHitOrOneStrike) {
    const FrameCase c = GetParam();
    const int n = AddLevel(MakeLevel(c.initialDot, 3, c.speed));
    Build();
    disc->transform().localRotation = c.discDegrees;
    StartLevel(n);
    gamePlay->observer = &seen;
    Arrow* thrown = bow->arrowActive;
    // Not Tap(), which steps with the default frame time; here every frame after the start must
    // have the length of the case.
    engine.input().FeedTap(0, {200, 300});
    // At 0.25 s this makes 6 frames, at 1/120 s about 180.
    for (double t = 0; t < 1.5; t += c.frameSeconds) engine.Step(c.frameSeconds);
    // The observer is a plain pointer to a member of this fixture, so it is taken back before
    // teardown clears the engine.
    gamePlay->observer = nullptr;

    // The sum refuses both a throw that ends twice and one that passes through without an ending.
    EXPECT_EQ(seen.settled + seen.struck, 1) << "settled " << seen.settled << ", struck " << seen.struck;
    if (c.outcome == FrameCase::Lands) {
        EXPECT_EQ(seen.settled, 1);
        EXPECT_EQ(gamePlay->arrowRemaining, 2);
        EXPECT_TRUE(InDisc(*thrown));
        EXPECT_NEAR(TipY(*thrown), kRimY, 0.02f) << "stands with its tip on the rim";
        EXPECT_EQ(seen.hits, 1) << "it reached the disc once";
    } else if (c.outcome == FrameCase::Strikes) {
        EXPECT_EQ(seen.struck, 1);
        EXPECT_EQ(gamePlay->arrowRemaining, 3);
        EXPECT_FALSE(thrown->gameObject().activeSelf());
    }
}

// Six layouts for each of ten frame times. Planted at 0 and 12 degrees is inside the strike limit
// of 15, at 40 outside it. In the last layout the disc turns 300 degrees a second: 2.5 degrees in
// a frame of 1/120 s but 75 in one of 0.25 s, so no single ending can be expected.
std::vector<FrameCase> FrameCases() {
    std::vector<FrameCase> cases;
    for (float dt : {1.0f / 120, 1.0f / 60, 1.0f / 30, 0.05f, 0.08f, 0.1f, 0.12f, 0.15f, 0.2f, 0.25f}) {
        cases.push_back({dt, 0, 0, 0, FrameCase::Lands});
        cases.push_back({dt, 1, 0, 0, FrameCase::Strikes});
        cases.push_back({dt, 1, 12, 0, FrameCase::Strikes});
        cases.push_back({dt, 1, 40, 0, FrameCase::Lands});
        cases.push_back({dt, 6, 30, 0, FrameCase::Lands});
        cases.push_back({dt, 6, 7, 300, FrameCase::Either});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(UpToTheFrameCap, FrameTimeTest, testing::ValuesIn(FrameCases()));

// Places the arrows by hand instead of throwing them, which allows a bracket of 0.02 degrees
// around the limit.
TEST_F(ArrowTest, HeadCollidersOfStandingArrowsTouchAtExactlyTheStrikeAngle) {
    const int n = AddLevel(MakeLevel(2, 1));
    Build();
    StartLevel(n);
    const std::vector<Arrow*> planted = ArrowsInDisc();
    ASSERT_EQ(planted.size(), 2u);
    auto* head = planted[0]->GetComponent<engine::CircleCollider2D>();
    ASSERT_NE(head, nullptr);
    for (const auto& [degrees, touching] : std::vector<std::pair<float, bool>>{
             {14.98f, true}, {-14.98f, true}, {15.02f, false}, {-15.02f, false}, {5, true}}) {
        SCOPED_TRACE(degrees);
        // The angle is relative to the first arrow, which stays where the level planted it. No
        // frame runs before the query, so the query has to see the new rotation at once.
        planted[1]->transform().localRotation = degrees;
        const engine::Collider2D::Circle c = head->WorldCircle();
        std::vector<engine::Collider2D*> found;
        engine::Physics2D::Of(engine).OverlapCircleAll(c.center, c.radius, found);
        // Looks for the neighbour's own collider, so whatever else the circle overlaps does not
        // matter.
        const bool other = std::find(found.begin(), found.end(),
                                     planted[1]->GetComponent<engine::CircleCollider2D>()) != found.end();
        EXPECT_EQ(other, touching);
    }
}

TEST_F(ArrowTest, NeighbourTouchedWhileSettlingFailsTheThrowButNotAfterwards) {
    const int n = AddLevel(MakeLevel(1, 3));
    Build();
    // Turns the planted arrow a quarter away from the bottom, so the throw enters the disc without
    // a strike.
    disc->transform().localRotation = 90;
    StartLevel(n);
    Arrow* planted = ArrowsInDisc().at(0);

    // Within the settling time: a neighbour comes to stand against the arrow that has just entered.
    Arrow* first = bow->arrowActive;
    Tap();
    ASSERT_TRUE(StepUntilInDisc(*first));
    EXPECT_TRUE(first->hasThrown);
    // Five degrees apart is well within the limit of 15.
    planted->transform().localRotation = first->transform().localRotation + 5;
    engine.Step();
    EXPECT_FALSE(gamePlay->isGamePlay);
    EXPECT_FALSE(first->gameObject().activeSelf()) << "it vanished from the disc";
    EXPECT_FALSE(InDisc(*first));
    // Long enough for the settling time to run out, so a count still pending from the failed arrow
    // would show.
    engine.RunFor(0.2);
    EXPECT_EQ(gamePlay->arrowRemaining, 3) << "never counted";
    EXPECT_EQ(Count("DummyArrow"), 1);

    // A new attempt: the same touch once the arrow has settled does nothing.
    lifecycle->ResetGame();
    disc->transform().localRotation = 90;
    StartLevel(n);
    // Looked up again, since the reset gave the arrows back to the pool and another one may stand
    // here now.
    planted = ArrowsInDisc().at(0);
    Arrow* second = bow->arrowActive;
    Tap();
    ASSERT_TRUE(StepUntilInDisc(*second));
    // Lets the settling time pass; hasThrown turning false marks its end.
    engine.RunFor(0.1);
    ASSERT_FALSE(second->hasThrown);
    planted->transform().localRotation = second->transform().localRotation + 5;
    engine.RunFor(0.1);
    EXPECT_TRUE(gamePlay->isGamePlay);
    EXPECT_EQ(gamePlay->arrowRemaining, 2);
    EXPECT_TRUE(InDisc(*second));
}

TEST_F(ArrowTest, PoolTakesIdleArrowsFirstAndMakesOnlyWhatIsMissing) {
    const int bowOnly = AddLevel(MakeLevel(0, 2));
    const int five = AddLevel(MakeLevel(5, 2));
    Build();
    StartLevel(bowOnly);
    EXPECT_EQ(pool->spawnedCount(), 2);
    lifecycle->ResetGame();
    EXPECT_EQ(pool->arrowPool.size(), 2u);

    StartLevel(five);
    // Of the 5 arrows for the disc, 2 come from the pool and 3 are new. That empties it, so both
    // arrows for the bow are new too: 7 in all.
    EXPECT_EQ(pool->spawnedCount(), 2 + 3 + 2) << "3 new for the disc, 2 more for the bow";
    EXPECT_TRUE(pool->arrowPool.empty());
    lifecycle->ResetGame();
    EXPECT_EQ(pool->arrowPool.size(), 7u);
    for (Arrow* idle : pool->arrowPool) {
        EXPECT_FALSE(idle->gameObject().activeSelf());
        EXPECT_EQ(idle->transform().parent(), &pool->transform());
        EXPECT_EQ(idle->transform().localPosition, pool->arrowOriginalPostion);
        EXPECT_EQ(idle->transform().localRotation, 0);
    }

    // A queue: the oldest goes first, a returned arrow goes to the back, once.
    Arrow* oldest = pool->arrowPool.front();
    Arrow* next = pool->arrowPool[1];
    EXPECT_EQ(pool->GetArrow(), oldest);
    pool->CoolDown(oldest);
    // Returned twice on purpose: the pool must stay at 7, or the same arrow could later be handed
    // out to two places.
    pool->CoolDown(oldest);
    EXPECT_EQ(pool->arrowPool.size(), 7u);
    EXPECT_EQ(pool->arrowPool.back(), oldest);
    EXPECT_EQ(pool->GetArrow(), next);
    // Given back so that all 7 are idle again, just what the next start needs: 5 for the disc and
    // 2 for the bow.
    pool->CoolDown(next);

    StartLevel(five);
    EXPECT_EQ(pool->spawnedCount(), 7) << "a level like the last one makes nothing";
}

TEST_F(ArrowTest, ArrowBackFromTheDiscKeepsItsNameAndStillFliesFromTheBow) {
    const int n = AddLevel(MakeLevel(0, 3));
    Build();
    StartLevel(n);
    Throw();
    // Turns the first arrow away from the bottom, or the second throw would strike it.
    disc->transform().localRotation += 90;
    Throw();
    ASSERT_EQ(gamePlay->arrowRemaining, 1);
    lifecycle->ResetGame();

    StartLevel(n);
    // Landing renames an arrow and the pool does not undo it. The flying arrow therefore carries
    // the name of a standing one, which must not be taken for a strike.
    ASSERT_EQ(bow->arrowActive->gameObject().name(), "Arrow-OnDot") << "reused from the disc";
    Throw();
    EXPECT_TRUE(gamePlay->isGamePlay);
    EXPECT_EQ(gamePlay->arrowRemaining, 2) << "only the other object's name is tested";
}

TEST_F(ArrowTest, EmptyBowThrowsNothingAndGetsOneArrowAMomentLater) {
    const int n = AddLevel(MakeLevel(0, 1));
    Build();
    StartLevel(n);
    EXPECT_EQ(bow->arrowsTobeThrown, 1);
    Arrow* first = bow->arrowActive;
    Tap();
    EXPECT_TRUE(first->doThrow);
    EXPECT_EQ(bow->arrowsTobeThrown, 0);

    Arrow* waiting = bow->arrowActive;
    Tap();  // before the first arrow has settled
    // Tap steps two frames and the press is taken in the first, so the tap happened one frame
    // before the present time.
    const double emptyTap = engine.clock().time - 1.0 / 60;
    // Below zero means that a throw from the empty bow has been noted; the count stays at -1 until
    // the refill sets it to 1.
    EXPECT_EQ(bow->arrowsTobeThrown, -1);
    EXPECT_FALSE(waiting->doThrow);
    Tap();  // taps meanwhile change nothing, and play is still on
    EXPECT_TRUE(gamePlay->isGamePlay);
    EXPECT_EQ(bow->arrowsTobeThrown, -1);
    EXPECT_FALSE(waiting->doThrow);
    while (bow->arrowsTobeThrown != 1 && engine.clock().time < emptyTap + 1) engine.Step();
    // The count is looked at once a frame, so the refill may show up to one frame off.
    EXPECT_NEAR(engine.clock().time - emptyTap, BowControl::kRefillDelay, 1.0 / 60 + 1e-6);
}

TEST_F(ArrowTest, StringShowsTheReleasedPictureForATenthAfterEachThrow) {
    const int n = AddLevel(MakeLevel(0, 5));
    Build();
    StartLevel(n);
    engine::SpriteRenderer* normal = bow->bowStringNormal;
    engine::SpriteRenderer* prepared = bow->bowStringPrepared;
    ASSERT_TRUE(prepared->enabled());
    ASSERT_FALSE(normal->enabled());

    Tap();
    EXPECT_TRUE(normal->enabled());
    EXPECT_FALSE(prepared->enabled());
    // Tap has already used two frames, so this brings the time since the first tap to 0.05 s.
    engine.RunFor(0.05 - 2.0 / 60);
    Tap();  // a second throw 0.05 s after the first runs a routine of its own
    // Now about 0.14 s after the first tap: the first routine is over, while the second, begun at
    // 0.05 s, would end at 0.15 s.
    engine.RunFor(0.06);
    EXPECT_TRUE(prepared->enabled()) << "the first routine ended at 0.1 s";
    EXPECT_FALSE(normal->enabled());
    engine.RunFor(0.1);
    EXPECT_TRUE(prepared->enabled()) << "and the later one leaves the drawn string";
    EXPECT_FALSE(normal->enabled());
}

TEST_F(ArrowTest, FailureEffectsTumbleAndBurstThenRemoveThemselves) {
    const int n = AddLevel(MakeLevel(0, 1));
    Build();
    StartLevel(n);
    // Called directly, so the effects start at a known moment without a throw.
    gamePlay->ShowArrowCollideEffect();
    EXPECT_FALSE(gamePlay->isGamePlay);
    engine::GameObject* dummy = engine.Find("DummyArrow");
    engine::GameObject* burst = engine.Find("HitAnimation");
    ASSERT_NE(dummy, nullptr);
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(dummy->transform().position(), engine::Vec3(0, PlayField::failArrowY, 0));
    EXPECT_EQ(burst->transform().position(), engine::Vec3(0, 0, 0));

    // Two frames more than the fade, which leaves time for the burst to be removed.
    engine.RunFor(0.5 + 2.0 / 60);
    EXPECT_EQ(engine.Find("HitAnimation"), nullptr) << "the burst is gone once faded";
    engine.RunFor(0.5);
    // The angle is not wrapped: 1.5 turns read as 540, not 180.
    EXPECT_NEAR(dummy->transform().rotation(), 540, 1e-3) << "one and a half turns";
    EXPECT_NEAR(dummy->transform().position().x, 3, 1e-4);
    // About 1.93 s after the start, just short of the 2 s; the next run goes to about 2.13 s.
    engine.RunFor(0.9);
    EXPECT_NE(engine.Find("DummyArrow"), nullptr);
    engine.RunFor(0.2);
    EXPECT_EQ(engine.Find("DummyArrow"), nullptr) << "gone 2 s after it was made";
}

TEST_F(ArrowTest, BurstShrinksToHalfWhileFading) {
    const int n = AddLevel(MakeLevel(0, 1));
    Build();
    StartLevel(n);
    // A copy made by the test itself, so the pointer is at hand and no failure has to be played.
    engine::GameObject* burst = engine.Instantiate(*gamePlay->hitAnimation, {0, 0, 0}, 0);
    burst->SetActive(true);
    auto* sprite = burst->GetComponent<engine::SpriteRenderer>();
    engine.RunFor(0.25);
    EXPECT_GT(sprite->alpha(), 0);
    EXPECT_LT(sprite->alpha(), 1);
    EXPECT_LT(burst->transform().localScale.x, 1);
    EXPECT_GT(burst->transform().localScale.x, 0.5f);
    // Stops one frame before the fade ends at 0.5 s, because the burst then removes itself and the
    // pointers could no longer be read.
    engine.RunFor(0.25 - 1.0 / 60);
    EXPECT_NEAR(burst->transform().localScale.x, 0.5f, 0.02f);
    EXPECT_NEAR(sprite->alpha(), 0, 0.05f);
}

}  // namespace
