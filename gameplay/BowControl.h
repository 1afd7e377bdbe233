#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"

class Arrow;

namespace engine {
class SpriteRenderer;
}

// The bow at the bottom of the field: the arrow on the string, the next one below it, and how many more
// the bow may throw in this level. Bow arrows stand inside the pool's container.
class BowControl : public engine::Component {
public:
    engine::SpriteRenderer* bowStringNormal = nullptr;    // the string at rest, just after a throw
    engine::SpriteRenderer* bowStringPrepared = nullptr;  // the drawn string
    Arrow* arrowActive = nullptr;
    Arrow* arrowUpcoming = nullptr;
    int arrowsTobeThrown = 0;

    void PrepareLevel();
    void PrepareUpcomingArrow();
    // Throws the arrow on the string; on an empty bow, gives the bow one arrow a moment later instead.
    void ThrowArrow();
    void AddAdditionalArrow();
    void ResetBowControl();
    engine::Routine PlayThrowAnimation();

    static constexpr float kRefillDelay = 0.3f;
    static constexpr float kReleasedStringSeconds = 0.1f;

private:
    // Takes an arrow from the pool and stands it at this local height in the container, ready.
    Arrow* LoadArrow(float localY);
};
