#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Transform.h"

namespace engine {

class Canvas;
class Component;
class Engine;
class RectTransform;

// A scene object: a name, its own active flag, a parent, children (which move, activate and die with it) and
// components. It is active in the hierarchy when it and all its parents are. Objects belong to an Engine;
// create them through Engine::CreateObject or GameObject::Create.
class GameObject {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // A new active object in the current engine, under a parent or at the root.
    static GameObject& Create(std::string name, GameObject* parent = nullptr);

    Engine& engine() const { return *engine_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::string tag;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    // Marked for destruction at the end of the frame (still found and counted until then).
    bool isDestroyed() const { return destroyPending_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject& child(int index) const { return *children_[static_cast<std::size_t>(index)]; }
    // A direct or deeper child by path of names ("Panel/Title"), active or not.
    GameObject* Find(std::string_view path) const;

    // Whether T (or a class between it and Component) declares Update: only those take part in the
    // frame's updates, so that a thousand labels cost a frame nothing. One declared out of sight (private)
    // is taken to exist.
    template <class T>
    static constexpr bool HasOwnUpdate() {
        if constexpr (requires { &T::Update; }) return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        else return true;
    }
    // The same for Start. A component with neither has nothing to start: it is not queued for the frame's
    // starts (a list of a hundred thousand labels and faces would otherwise wait in it).
    template <class T>
    static constexpr bool HasOwnStart() {
        if constexpr (requires { &T::Start; }) return !std::is_same_v<decltype(&T::Start), void (Component::*)()>;
        else return true;
    }
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& component = *owned;
        // The layout asks every object for these two many times a frame: they are kept at hand (both
        // classes are final, so no other type is one of them).
        if constexpr (std::is_same_v<T, RectTransform>) {
            if (!rect_) rect_ = &component;
        } else if constexpr (std::is_same_v<T, Canvas>) {
            if (!canvas_) canvas_ = &component;
        }
        Attach(std::move(owned), HasOwnUpdate<T>(), HasOwnUpdate<T>() || HasOwnStart<T>());
        return component;
    }
    template <class T>
    T* GetComponent() const {
        if constexpr (std::is_same_v<std::remove_cv_t<T>, RectTransform>) {
            return rect_;
        } else if constexpr (std::is_same_v<std::remove_cv_t<T>, Canvas>) {
            return canvas_;
        } else if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>) {
            // Nothing derives from T: comparing the type is the whole test, and cheaper than a cast.
            // Named through T so that the type is looked at where T is known and Component is complete.
            using Base = std::conditional_t<sizeof(T) != 0, Component, T>;
            for (const auto& c : components_) {
                Base* const component = c.get();
                if (typeid(*component) == typeid(T)) return static_cast<T*>(component);
            }
            return nullptr;
        } else {
            for (const auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
            return nullptr;
        }
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // This object first, then its descendants depth first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents<T>(out);
        for (const auto& child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Transform;
    friend class Engine;
    void Attach(std::unique_ptr<Component> component, bool updates, bool starts);
    void RefreshHierarchy(bool parentActive);

    Engine* engine_;
    std::string name_;
    Transform transform_{*this};
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    RectTransform* rect_ = nullptr;  // the first of each, in components_
    Canvas* canvas_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set when attached to the engine's tree
    bool destroyPending_ = false;
};

}  // namespace engine
