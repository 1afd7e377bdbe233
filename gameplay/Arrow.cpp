/*
 * Moves a thrown arrow each frame and decides from its contacts whether it stuck or failed.
 * Touching the disc hands the arrow to the rotator and starts a short settling wait; the throw
 * counts only if no strike comes meanwhile and play is still on. Touching a standing arrow reports
 * the failure and returns this one to the pool. hasThrown gates both contact handlers, so a
 * waiting or settled arrow does not react.
 */
#include "gameplay/Arrow.h"

#include "engine/Collider2D.h"
#include "engine/Ease.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "gameplay/ArrowPool.h"
#include "gameplay/DotRotator.h"
#include "gameplay/GamePlay.h"
#include "gameplay/PlayField.h"

engine::Transform& Arrow::Own() {
    if (!thisTransform) thisTransform = &transform();
    return *thisTransform;
}

void Arrow::Awake() { thisTransform = &transform(); }

void Arrow::Start() {
    thisTransform = &transform();
    arrowThrowSpeed = static_cast<float>(GamePlay::Instance()->arrowThrowSpeed);
}

void Arrow::Update() {
    if (!doThrow) return;
    engine::Transform& t = Own();
    const engine::Vec2 up = engine::Rotate(engine::Vec2{0, 1}, t.rotation());
    // Scaling by frame time keeps the speed independent of frame rate: at speed 25, a 0.02 s frame
    // moves the arrow 0.5 units.
    const float step = engine::Time::deltaTime() * arrowThrowSpeed;
    t.SetPosition(t.position() + engine::Vec3{up.x * step, up.y * step, 0});
}

void Arrow::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!hasThrown || other.gameObject().name() != kDotCircleName) return;
    GamePlay* gamePlay = GamePlay::Instance();
    if (gamePlay->dotRotator) gamePlay->dotRotator->SetArrowAsChild(this);
    // From here on this arrow is an obstacle for later ones, yet its own hasThrown stays set until
    // it settles, so it can still fail.
    gameObject().SetName(kOnDotName);
    StartCoroutine(ResetThrownStatus());
    gamePlay->ShowArrowHitEffect();
}

void Arrow::OnCollisionEnter2D(engine::Collider2D& other) {
    if (other.gameObject().name() != kOnDotName || !hasThrown || hasCollided) return;
    hasCollided = true;
    GamePlay* gamePlay = GamePlay::Instance();
    gamePlay->OnArrowCollided();
    // The flags are cleared here because ArrowPool::CoolDown does not touch them, and the next
    // user expects a resting arrow.
    ResetArrow();
    if (gamePlay->arrowPool) gamePlay->arrowPool->CoolDown(this);
}

void Arrow::ResetArrow() {
    hasCollided = false;
    doThrow = false;
    hasThrown = false;
    SetEnabled(false);
}

// BowControl::ThrowArrow sets these same two flags directly, so keep both places in step.
void Arrow::Shoot() {
    doThrow = true;
    hasThrown = true;
}

void Arrow::TakePosition() {
    engine::DOLocalMoveY(Own(), PlayField::bowArrowLocalY, kTakePositionSeconds).SetEase(engine::Ease::Linear);
}

engine::Routine Arrow::ResetThrownStatus() {
    co_await engine::WaitForSeconds{kSettleSeconds};
    doThrow = false;
    hasThrown = false;
    GamePlay* gamePlay = GamePlay::Instance();
    if (gamePlay->isGamePlay && !hasCollided) gamePlay->OnArrowThrowSuccess();
}
