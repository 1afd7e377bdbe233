#pragma once

#include <string_view>

#include "engine/Math.h"

namespace engine {

class GameObject;

// Position, rotation (degrees about the screen's normal; positive turns anticlockwise) and scale of an object
// relative to its parent. Every object has exactly one, owned by the object.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const;

    Vec3 localPosition{};
    float localRotation = 0;  // degrees
    Vec3 localScale{1, 1, 1};

    Vec3 position() const;
    void SetPosition(Vec3 world);
    float rotation() const;  // world angle in degrees
    void SetRotation(float worldDegrees);
    Vec3 lossyScale() const;

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    // Reparents the object; with worldPositionStays the world position, rotation and scale are kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    // Sibling order is draw order: the last sibling draws on top.
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A descendant by path of names ("Panel/Title"), active or not.
    Transform* Find(std::string_view path) const;

private:
    // v turned by localRotation. The cosine and sine are kept for the angle they were taken at: a frame
    // asks for the same ones many times (every child of a turning disc walks up through it), and most
    // objects never turn.
    Vec2 Turned(Vec2 v) const;

    GameObject* owner_;
    mutable float turnDegrees_ = 0;
    mutable float turnCos_ = 1;
    mutable float turnSin_ = 0;
};

}  // namespace engine
