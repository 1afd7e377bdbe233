/*
 * Turns the disc each frame and holds arrows as children of its transform, so that they turn with
 * it. StartDotRotation copies the level's settings into the component and sets the timers'
 * deadlines; Update then runs the timers and applies the turn, but only while hasInitialised is
 * set and play is on. The level is read from GamePlay, so currentLevel must be set before anything
 * is prepared here.
 */
#include "gameplay/DotRotator.h"

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "gameplay/Arrow.h"
#include "gameplay/ArrowPool.h"
#include "gameplay/Direction.h"
#include "gameplay/GamePlay.h"
#include "gameplay/Level.h"

namespace {
constexpr int kClockWise = static_cast<int>(Direction::ClockWise);
constexpr int kAntiClockWise = static_cast<int>(Direction::AntiClockWise);

float Now() { return static_cast<float>(engine::Time::time()); }
}  // namespace

void DotRotator::Awake() { thisTransform = &transform(); }

void DotRotator::PrepareLevel() {
    PrepareInitialDots();
    StartDotRotation();
}

void DotRotator::PrepareInitialDots() {
    // Covers a call that comes before Awake has filled the field.
    if (!thisTransform) thisTransform = &transform();
    GamePlay* gamePlay = GamePlay::Instance();
    const Level* level = gamePlay->currentLevel;
    if (!level || !gamePlay->arrowPool) return;
    const int n = level->initialDot;
    if (n < 1) return;
    // With initialDot 8 the step is 45 degrees and the angles run 0, 45 and so on up to 315. The
    // check above keeps zero out of the division.
    const float step = 360.0f / static_cast<float>(n);
    float angle = 0;
    for (int i = 0; i < n; ++i) {
        Arrow* arrow = gamePlay->arrowPool->GetArrow();
        if (!arrow) return;
        engine::Transform& t = arrow->transform();
        t.SetParent(thisTransform, false);
        // Every arrow sits at the disc's own origin; only localRotation sets them apart.
        t.localPosition = engine::Vec3{0, 0, 0};
        t.localRotation = angle;
        arrow->gameObject().SetName(Arrow::kOnDotName);
        arrow->gameObject().SetActive(true);
        angle += step;
    }
}

void DotRotator::StartDotRotation() {
    const Level* level = GamePlay::Instance()->currentLevel;
    if (!level) return;
    // One clock reading serves both timers, so equal intervals begin with equal deadlines.
    const float now = Now();
    rotationCurrentDirection = static_cast<int>(DirectionFromLevel(level->initialDirection));
    isDirectionalChange = level->isDirectionChange;
    if (isDirectionalChange) {
        timeForDirectionChange = level->timeAfterDirectionIsChange;
        timeToDirectionChange = now + timeForDirectionChange;
    }
    rotationalSpeed = level->rotationalSpeed;
    isRotationalSpeedChange = level->isRotationalSpeedChange;
    if (isRotationalSpeedChange) {
        timeForRotationalSpeedChange = level->timeAfterRotationalSpeedIsChange;
        timeToRotationalSpeedChange = now + timeForRotationalSpeedChange;
    }
    LevelRotationalSpeed = level->rotationalSpeed;
    LevelNewRotationalSpeed = level->newRotationalSpeed;
    hasInitialised = true;
}

void DotRotator::ResetDotRatator() { hasInitialised = false; }

void DotRotator::SetArrowAsChild(Arrow* thisArrow) {
    if (!thisArrow) return;
    if (!thisTransform) thisTransform = &transform();
    engine::Transform& t = thisArrow->transform();
    t.SetParent(thisTransform, true);
    t.localPosition = engine::Vec3{0, 0, 0};
    thisArrow->SetEnabled(false);
}

void DotRotator::Update() {
    // Deadlines are game-clock times and keep running out while play is stopped; one that passes
    // meanwhile takes effect in the first frame of play.
    if (!hasInitialised || !GamePlay::Instance()->isGamePlay) return;
    if (isDirectionalChange) CheckForDirectionChange();
    if (isRotationalSpeedChange) CheckForRotationalSpeedChange();
    engine::Transform& t = thisTransform ? *thisTransform : transform();
    // Clockwise at 90 degrees per second, a frame of 0.02 seconds gives 0.02 x -1 x 90 = -1.8
    // degrees.
    const float turn = engine::Time::deltaTime() * static_cast<float>(rotationCurrentDirection) * rotationalSpeed;
    // Kept within one turn so that hours of play lose no precision.
    t.localRotation = engine::Mathf::Repeat360(t.localRotation + turn);
}

void DotRotator::CheckForDirectionChange() {
    const float now = Now();
    if (now > timeToDirectionChange) {
        rotationCurrentDirection = rotationCurrentDirection == kClockWise ? kAntiClockWise : kClockWise;
        // Counted from now, not from the old deadline, so a long frame causes one reversal rather
        // than several in a row.
        timeToDirectionChange = now + timeForDirectionChange;
    }
}

void DotRotator::CheckForRotationalSpeedChange() {
    const float now = Now();
    if (now > timeToRotationalSpeedChange) {
        // The exact comparison holds because rotationalSpeed is assigned only copies of these two
        // fields' values.
        rotationalSpeed = rotationalSpeed == LevelRotationalSpeed ? LevelNewRotationalSpeed : LevelRotationalSpeed;
        timeToRotationalSpeedChange = now + timeForRotationalSpeedChange;
    }
}
