/*
 * Starts two parallel tweens when the component wakes, and a delayed call that destroys the object
 * one second after both have run out.
 */
#include "gameplay/DummyArrow.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/Tween.h"

void DummyArrow::Awake() {
    engine::Transform& t = transform();
    engine::DORotate(t, kTurnDegrees, kTumbleSeconds, engine::RotateMode::FastBeyond360).OnComplete([] {});
    engine::DOMoveX(t, kEndX, kTumbleSeconds);
    Invoke("DestroyThis", [this] { DestroyThis(); }, kLifeSeconds);
}

void DummyArrow::DestroyThis() { gameObject().engine().Destroy(gameObject()); }
