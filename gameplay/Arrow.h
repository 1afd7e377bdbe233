#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"

#include "engine/Math.h"

namespace engine {
class CircleCollider2D;
class Collider2D;
class Transform;
}  // namespace engine

// One arrow: waits at the bow, flies straight up when thrown, sticks in the disc or fails on an arrow that
// already stands there. Its origin is the end that sits at the disc's centre once it stands in the disc;
// its picture and collider lie along its local -y (PlayField).
class Arrow : public engine::Component {
public:
    bool doThrow = false;    // flying: the per-frame step moves it
    bool hasThrown = false;  // from the throw until it has settled in the disc
    engine::Transform* thisTransform = nullptr;
    bool hasCollided = false;  // struck an obstacle: no second report, never counted
    float arrowThrowSpeed = 25;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnCollisionEnter2D(engine::Collider2D& other) override;

    void ResetArrow();
    void Shoot();
    // Moves up onto the string.
    void TakePosition();
    // Settles the arrow a moment after it entered the disc; a strike meanwhile still fails it.
    engine::Routine ResetThrownStatus();

    // Objects of this name stand in the disc; a thrown arrow that touches one fails.
    static constexpr const char* kOnDotName = "Arrow-OnDot";
    static constexpr const char* kDotCircleName = "DotCircle";
    static constexpr float kSettleSeconds = 0.02f;
    static constexpr float kTakePositionSeconds = 0.1f;

private:
    engine::Transform& Own();
    // How far the flight goes this frame: `step`, or less where it would carry the head into the disc.
    float StepTowardsDisc(engine::Vec2 direction, float step) const;

    engine::CircleCollider2D* head_ = nullptr;
    engine::CircleCollider2D* dotCircle_ = nullptr;  // the disc's region, whose entry sticks the arrow
};
