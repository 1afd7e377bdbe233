#include "gameplay/Arrow.h"

#include <cmath>

#include "engine/CircleCollider2D.h"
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

void Arrow::Awake() {
    thisTransform = &transform();
    head_ = gameObject().GetComponent<engine::CircleCollider2D>();
}

void Arrow::Start() {
    thisTransform = &transform();
    GamePlay* gamePlay = GamePlay::Instance();
    arrowThrowSpeed = static_cast<float>(gamePlay->arrowThrowSpeed);
    if (gamePlay->dotRotator)
        if (engine::GameObject* region = gamePlay->dotRotator->gameObject().Find(kDotCircleName))
            dotCircle_ = region->GetComponent<engine::CircleCollider2D>();
}

void Arrow::Update() {
    if (!doThrow) return;
    engine::Transform& t = Own();
    const engine::Vec2 up = engine::Rotate(engine::Vec2{0, 1}, t.rotation());
    const float step = StepTowardsDisc(up, engine::Time::deltaTime() * arrowThrowSpeed);
    t.SetPosition(t.position() + engine::Vec3{up.x * step, up.y * step, 0});
}

// Physics looks at where things stand once a frame, so a long frame (a stall) could carry the head across
// the disc between two looks. The flight stops instead just past the point where the head first touches the
// disc's region, as far in as a steady frame's flight ends, and the next step reports the entry. No standing
// arrow can be passed on the way: their heads all lie on the circle the thrown head touches there, and that
// point of the path is the nearest to each of them.
float Arrow::StepTowardsDisc(engine::Vec2 direction, float step) const {
    if (!head_ || !dotCircle_ || !dotCircle_->takesPart() || step <= 0) return step;
    const engine::Collider2D::Circle head = head_->WorldCircle();
    const engine::Collider2D::Circle disc = dotCircle_->WorldCircle();
    const float reach = head.radius + disc.radius;
    const engine::Vec2 toDisc = disc.center - head.center;
    const float distanceSquared = engine::Vec2::Dot(toDisc, toDisc);
    if (distanceSquared <= reach * reach) return step;  // already touching: the entry is reported this frame
    const float along = engine::Vec2::Dot(toDisc, direction);
    const float missSquared = distanceSquared - along * along;
    if (along <= 0 || missSquared >= reach * reach) return step;  // the path never meets the disc
    const float toTouch = along - std::sqrt(reach * reach - missSquared);
    const float stop = toTouch + PlayField::rimOvershoot;
    return step < stop ? step : stop;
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
