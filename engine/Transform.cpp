/*
 * Converts between local and world space by walking the chain of parents, and moves objects
 * between the lists that own them. Only the local position, rotation and scale are stored; world
 * values are worked out on each call, so a change to a parent shows at once in its descendants. An
 * object's unique_ptr sits in its parent's children_ or, without a parent, in the engine's roots_,
 * and the order of that list is the sibling order. Reparenting and reordering move this pointer,
 * so the object itself keeps its address.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/BitCast.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace engine {

Transform* Transform::parent() const { return owner_->parent_ ? &owner_->parent_->transform_ : nullptr; }

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale;
    // Multiplied axis by axis without regard to rotation, so for an object turned under an
    // unevenly scaled parent the result is an approximation.
    for (const GameObject* p = owner_->parent_; p; p = p->parent_) {
        s.x *= p->transform_.localScale.x;
        s.y *= p->transform_.localScale.y;
        s.z *= p->transform_.localScale.z;
    }
    return s;
}

float Transform::rotation() const {
    float r = localRotation;
    for (const GameObject* p = owner_->parent_; p; p = p->parent_) r += p->transform_.localRotation;
    return r;
}

Vec2 Transform::Turned(Vec2 v) const {
    // Compared bit for bit, so that -0 and NaN angles get their own values too; the same arithmetic as Rotate.
    if (BitCast<std::uint32_t>(localRotation) != BitCast<std::uint32_t>(turnDegrees_)) {
        const float r = localRotation * Mathf::Deg2Rad;
        turnCos_ = std::cos(r);
        turnSin_ = std::sin(r);
        turnDegrees_ = localRotation;
    }
    return {v.x * turnCos_ - v.y * turnSin_, v.x * turnSin_ + v.y * turnCos_};
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 p = local;
    // At each level the point is scaled, then turned, then moved, from this transform up to the
    // root. With scale 2, rotation 90 and position (5, 0), the point (1, 0) becomes (2, 0), then
    // (0, 2), then (5, 2).
    for (const Transform* t = this; t; t = t->parent()) {
        Vec2 scaled{p.x * t->localScale.x, p.y * t->localScale.y};
        Vec2 turned = t->Turned(scaled);
        p = Vec3{turned.x + t->localPosition.x, turned.y + t->localPosition.y, p.z * t->localScale.z + t->localPosition.z};
    }
    return p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // Undo from the root down to this transform.
    const Transform* chain[64];
    int n = 0;
    for (const Transform* t = this; t && n < 64; t = t->parent()) chain[n++] = t;
    Vec3 p = world;
    for (int i = n - 1; i >= 0; --i) {
        const Transform* t = chain[i];
        // The steps of TransformPoint in reverse: with the same values (5, 2) goes back to (0, 2),
        // (2, 0) and (1, 0).
        Vec2 moved{p.x - t->localPosition.x, p.y - t->localPosition.y};
        Vec2 turned = Rotate(moved, -t->localRotation);
        // A scale of 0 cannot be undone; that axis answers 0 instead of dividing by zero.
        const float sx = t->localScale.x == 0 ? 0 : 1 / t->localScale.x;
        const float sy = t->localScale.y == 0 ? 0 : 1 / t->localScale.y;
        const float sz = t->localScale.z == 0 ? 0 : 1 / t->localScale.z;
        p = Vec3{turned.x * sx, turned.y * sy, (p.z - t->localPosition.z) * sz};
    }
    return p;
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 world) {
    const Transform* p = parent();
    localPosition = p ? p->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(float worldDegrees) {
    const Transform* p = parent();
    // Angles are plain sums and are not wrapped: 30 degrees under a parent at 370 is stored as
    // -340.
    localRotation = worldDegrees - (p ? p->rotation() : 0.0f);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject& self = *owner_;
    GameObject* target = newParent ? &newParent->gameObject() : nullptr;
    if (target == self.parent_) return;
    for (GameObject* p = target; p; p = p->parent_)
        if (p == &self) return;  // no cycles

    // Read before the move, since all three depend on the old parent.
    const Vec3 worldPos = position();
    const float worldRot = rotation();
    const Vec3 worldScale = lossyScale();

    Engine& engine = self.engine();
    auto& from = self.parent_ ? self.parent_->children_ : engine.roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& c) { return c.get() == &self; });
    if (it == from.end()) return;
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.erase(it);
    auto& to = target ? target->children_ : engine.roots_;
    to.push_back(std::move(owned));
    self.parent_ = target;

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vec3 ps = target ? target->transform_.lossyScale() : Vec3::one();
        // Divides the new parent's world scale out: 2 under a parent of 4 becomes 0.5.
        localScale = {ps.x == 0 ? 0 : worldScale.x / ps.x, ps.y == 0 ? 0 : worldScale.y / ps.y,
                      ps.z == 0 ? 0 : worldScale.z / ps.z};
    }
    // The new parent may be inactive where the old one was not; a root counts as having an active
    // parent.
    self.RefreshHierarchy(target ? target->activeInHierarchy_ : true);
}

int Transform::childCount() const { return owner_->childCount(); }

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= owner_->childCount()) return nullptr;
    return &owner_->child(index).transform_;
}

int Transform::GetSiblingIndex() const {
    const auto& list = owner_->parent_ ? owner_->parent_->children_ : owner_->engine().roots_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == owner_) return static_cast<int>(i);
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    auto& list = owner_->parent_ ? owner_->parent_->children_ : owner_->engine().roots_;
    const int current = GetSiblingIndex();
    if (current < 0) return;
    // The index is the place after removal: in A, B, C, D, moving A to 2 gives B, C, A, D. The
    // list holds at least this object, so the upper bound is not negative.
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    std::unique_ptr<GameObject> owned = std::move(list[static_cast<std::size_t>(current)]);
    list.erase(list.begin() + current);
    list.insert(list.begin() + index, std::move(owned));
}

void Transform::SetAsLastSibling() {
    const auto& list = owner_->parent_ ? owner_->parent_->children_ : owner_->engine().roots_;
    SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

Transform* Transform::Find(std::string_view path) const {
    GameObject* found = owner_->Find(path);
    return found ? &found->transform_ : nullptr;
}

}  // namespace engine
