/*
 * Keeps two arrows at the bow, one on the string and one waiting, and throws on request. A throw
 * launches the active arrow, moves the waiting one up and loads another from the pool, while a
 * coroutine swaps the string sprites. PrepareLevel has to run first to load both arrows and take
 * the throw count from GamePlay.
 */
#include "gameplay/BowControl.h"

#include "engine/CircleCollider2D.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "feedback/AudioController.h"
#include "gameplay/Arrow.h"
#include "gameplay/ArrowPool.h"
#include "gameplay/GamePlay.h"
#include "gameplay/PlayField.h"

namespace {
void Show(engine::SpriteRenderer* sprite, bool shown) {
    if (sprite) sprite->SetEnabled(shown);
}
}  // namespace

Arrow* BowControl::LoadArrow(float localY) {
    ArrowPool* pool = GamePlay::Instance()->arrowPool;
    if (!pool) return nullptr;
    Arrow* arrow = pool->GetArrow();
    if (!arrow) return nullptr;
    // Position is set before activation, so the arrow does not appear at the pool's resting place.
    arrow->transform().localPosition = engine::Vec3{0, localY, 0};
    // Arrow::ResetArrow leaves a struck arrow disabled, so reuse has to enable it again.
    arrow->SetEnabled(true);
    if (auto* collider = arrow->GetComponent<engine::CircleCollider2D>()) collider->SetEnabled(true);
    arrow->gameObject().SetActive(true);
    return arrow;
}

void BowControl::PrepareLevel() {
    arrowActive = LoadArrow(PlayField::bowArrowLocalY);
    PrepareUpcomingArrow();
    arrowsTobeThrown = GamePlay::Instance()->arrowRemaining;
}

void BowControl::PrepareUpcomingArrow() { arrowUpcoming = LoadArrow(PlayField::upcomingArrowLocalY); }

void BowControl::ThrowArrow() {
    if (arrowsTobeThrown >= 1) {
        --arrowsTobeThrown;
        AudioController::Instance()->PlayArrowShootSound();
        if (arrowActive) {
            arrowActive->doThrow = true;
            arrowActive->hasThrown = true;
        }
        if (arrowUpcoming) arrowUpcoming->TakePosition();
        // The waiting arrow must become the active one before the next load overwrites
        // arrowUpcoming, or the bow would lose track of it.
        arrowActive = arrowUpcoming;
        PrepareUpcomingArrow();
        StartCoroutine(PlayThrowAnimation());
        return;
    }
    // With none left, a throw turns 0 into -1 and schedules a refill; further tries find it
    // pending and add no second one. When it fires the count becomes 1, which allows one more
    // throw.
    if (arrowsTobeThrown == 0) arrowsTobeThrown = -1;
    if (!IsInvoking("AddAdditionalArrow")) Invoke("AddAdditionalArrow", [this] { AddAdditionalArrow(); }, kRefillDelay);
}

void BowControl::AddAdditionalArrow() { arrowsTobeThrown = 1; }

// Only drops the pointers; the arrows are not returned to the pool here.
void BowControl::ResetBowControl() {
    arrowActive = nullptr;
    arrowUpcoming = nullptr;
}

engine::Routine BowControl::PlayThrowAnimation() {
    Show(bowStringPrepared, false);
    Show(bowStringNormal, true);
    co_await engine::WaitForSeconds{kReleasedStringSeconds};
    Show(bowStringNormal, false);
    Show(bowStringPrepared, true);
}
