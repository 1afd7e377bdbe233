#pragma once

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

// The single-instance base of the game's managers. Instance() answers the one component of type T: the one
// that registered itself at creation, else the first found in the scene (inactive objects too, so that a
// manager whose object is switched off is not created twice), else a new one on a new object named
// "Controller". A second T created while another is the instance has its whole object destroyed at the end
// of the frame. Subclasses with a creation step of their own override Awake and skip that check.
template <class T>
class Singleton : public engine::Component {
public:
    static T* Instance() {
        if (instance_ && instance_->gameObject().isDestroyed()) instance_ = nullptr;
        if (!instance_) {
            engine::Engine& engine = engine::Engine::current();
            instance_ = engine.FindObjectOfType<T>(true);
            if (!instance_) {
                engine::GameObject& holder = engine.CreateObject("Controller");
                instance_ = &holder.AddComponent<T>();
            }
        }
        return instance_;
    }
    // The instance when there is one, without finding or creating.
    static T* InstanceIfAny() { return instance_; }

    ~Singleton() override {
        // Compared as addresses: by now the T part is gone, and casting this down to T would be undefined.
        if (static_cast<const void*>(instance_) == static_cast<const void*>(this)) instance_ = nullptr;
    }

    void Awake() override {
        if (instance_ && instance_ != static_cast<T*>(this) && !instance_->gameObject().isDestroyed()) {
            engine::Engine::current().Destroy(gameObject());
            return;
        }
        instance_ = static_cast<T*>(this);
    }

protected:
    // For subclasses with their own creation step: take the instance place without the duplicate check.
    void RegisterInstance() {
        if (!instance_) instance_ = static_cast<T*>(this);
    }

private:
    static inline T* instance_ = nullptr;
};
