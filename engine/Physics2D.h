#pragma once

#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/Math.h"

namespace engine {

class Collider2D;
class Component;

// Contacts between the colliders of one engine (see Collider2D for what is reported and when).
//
// Objects are moved by code, so physics never moves anything: before each step every collider's body is put
// where the scene has it, the step finds which pairs began and stopped overlapping, and the reports are
// delivered after it, each through Engine::Guard. Box2D does the broad phase and the overlap tests; no header
// shows it. Steady frames allocate nothing: the buffers are reserved and reused.
//
// Rules worth knowing:
// - A report is delivered after the step of the frame in which the overlap is first seen; ended pairs (exits)
//   come before new ones (entries) in a batch.
// - An entry is checked again just before it is delivered: when an earlier report of the same batch switched
//   one of the two colliders off, it is dropped (and the pair counts as never reported).
// - An object whose destruction has been asked for hears nothing more, and a destroyed collider's pairs end
//   without exit reports (there is no collider left to name as the other).
// - While the clock stands (time scale 0) physics stands too; what happened meanwhile is reported once it
//   runs again.
class Physics2D : public EngineSystem {
public:
    explicit Physics2D(Engine& engine);
    ~Physics2D() override;
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    static Physics2D& Of(Engine& engine);

    // The first collider taking part that overlaps this world-space circle, measured on the current
    // transforms (not where the last step saw them); null when there is none.
    Collider2D* OverlapCircle(Vec2 point, float radius) const;
    // Every such collider, appended to `results`; answers how many were found.
    int OverlapCircleAll(Vec2 point, float radius, std::vector<Collider2D*>& results) const;

    // Colliders that hold a body: enabled on an active object at some time, and not destroyed.
    int bodyCount() const;
    // Pairs whose entry has been delivered and whose exit has not.
    int reportedPairCount() const;

    void StepPhysics(float deltaTime) override;
    void OnComponentDestroyed(Component& component) override;

    // Called by Collider2D when it starts and stops taking part.
    void Activate(Collider2D& collider);
    void Deactivate(Collider2D& collider);

private:
    struct World;
    std::unique_ptr<World> world_;
};

}  // namespace engine
