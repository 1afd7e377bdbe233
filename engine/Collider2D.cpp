#include "engine/Collider2D.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Physics2D.h"

namespace engine {

Collider2D::~Collider2D() = default;

bool Collider2D::takesPart() const { return isActiveAndEnabled() && !gameObject().isDestroyed(); }

void Collider2D::OnEnable() { Physics2D::Of(gameObject().engine()).Activate(*this); }

void Collider2D::OnDisable() {
    // Never enabled on an active object: there is no body to switch off (and no reason to create the system).
    if (slot_ >= 0) Physics2D::Of(gameObject().engine()).Deactivate(*this);
}

}  // namespace engine
