#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class GameObject;
class Physics2D;

// A shape that takes part in 2D contacts. Objects are moved by code: physics only notices overlaps, it never
// pushes anything. A new overlap with another enabled collider on an active object is reported to every
// component of both objects (OnTriggerEnter2D when either collider is a trigger, else OnCollisionEnter2D), and
// again only after the pair has separated or been switched off; the matching ...Exit2D follows the same way.
// The component's enabled flag is the collider's: a disabled collider takes part in nothing.
class Collider2D : public Component {
public:
    // A world-space circle, as the physics step sees it.
    struct Circle {
        Vec2 center;
        float radius = 0;
    };

    ~Collider2D() override;

    bool isTrigger = false;
    Vec2 offset{};  // in the object's own space, so it turns and scales with the object

    GameObject& attachedObject() const { return gameObject(); }
    // Enabled, on an object active in the hierarchy and not being destroyed.
    bool takesPart() const;
    // Where the collider is now, from the current transforms.
    virtual Circle WorldCircle() const = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics2D;
    int slot_ = -1;  // its body in Physics2D; -1 until first enabled on an active object
};

}  // namespace engine
