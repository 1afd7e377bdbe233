/*
 * Shrinks and fades its object at the same time once enabled, and destroys it when the fade
 * completes, or after the same half second when there is no sprite to fade.
 */
#include "gameplay/HitAnimation.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "engine/UiTweens.h"

void HitAnimation::OnEnable() {
    engine::DOScale(transform(), kEndScale, kSeconds);
    engine::SpriteRenderer* sprite = gameObject().GetComponentInChildren<engine::SpriteRenderer>(true);
    engine::GameObject* self = &gameObject();
    if (!sprite) {
        // Nothing to fade: go when the shrinking ends.
        self->engine().Destroy(*self, kSeconds);
        return;
    }
    engine::DOFade(*sprite, 0, kSeconds).OnComplete([self] { self->engine().Destroy(*self); });
}
