#pragma once

#include <cstdint>
#include <functional>
#include <cstddef>
#include <string>

#include "engine/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
class Engine;

// A piece of behaviour attached to a scene object. The engine creates and notifies it:
//   Awake           once, when its object is first active in the hierarchy
//   OnEnable        object becomes active in the hierarchy while the component is enabled, or the component is
//                   enabled while the object is active
//   OnDisable       the reverse of OnEnable (also before destruction)
//   Start           once, before its first Update
//   Update          each frame while enabled and active in the hierarchy
//   OnApplicationPause(true/false), OnApplicationQuit
//   OnDestroy       when its object is destroyed (only for components that were awoken)
// Physics reports reach every component of both objects, enabled or not.
class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Timed invocation by operation name. Invocations follow the game clock, keep running while the object is
    // inactive or the component disabled, and end with the component.
    void Invoke(const char* name, std::function<void()> operation, float delay);
    void InvokeRepeating(const char* name, std::function<void()> operation, float delay, float rate);
    bool IsInvoking(const char* name) const;
    bool IsInvoking() const;
    void CancelInvoke(const char* name);
    void CancelInvoke();

    // Routines belong to this component: they stop when stopped, when the object becomes inactive in the
    // hierarchy, or when it is destroyed. Starting one on an inactive object logs an error and does nothing.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(Coroutine& handle);
    void StopAllCoroutines();

    // Notifications; the engine calls them, game code overrides them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter2D(Collider2D& /*other*/) {}
    virtual void OnCollisionExit2D(Collider2D& /*other*/) {}

    // The type's readable name, for log lines.
    std::string typeName() const;

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledNotified_ = false;  // OnEnable sent and not yet matched by OnDisable
    bool destroyed_ = false;
    bool queuedStart_ = false;  // listed in the engine's pending starts
    // Places in the engine's lists, so that leaving them is no search (kNone: not in the update order).
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t registryIndex_ = kNone;
    std::size_t updateIndex_ = kNone;
};

}  // namespace engine

#include "engine/GameObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
}  // namespace engine
