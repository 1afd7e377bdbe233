#pragma once

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Template.h"

class Arrow;

namespace engine {
class Transform;
}

// Recycles arrows so that throws, strikes and level starts create and destroy nothing once the pool has
// grown to a level's needs. Idle arrows wait inactive under the container; the list is a queue (take from
// the front, return to the back) that grows when empty and never shrinks.
class ArrowPool : public engine::Component {
public:
    std::shared_ptr<engine::Template> arrowTemplate;
    engine::Transform* arrowContainer = nullptr;
    engine::Vec3 arrowOriginalPostion{0, 1.5f, 0};
    std::vector<Arrow*> arrowPool;

    void Awake() override;

    // The oldest idle arrow, or a new one. Null only when there is no template to copy.
    Arrow* GetArrow();
    Arrow* SpawnArrow();
    void CoolDown(Arrow* thisArrow);

    // Arrows made by this pool so far (idle or in use).
    int spawnedCount() const { return spawned_; }

private:
    int spawned_ = 0;
};
