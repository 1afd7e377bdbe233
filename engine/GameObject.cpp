#include "engine/GameObject.h"

#include "engine/Component.h"
#include "engine/Engine.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

// Defined here because deleting the components needs the complete Component type.
GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, GameObject* parent) {
    return Engine::current().CreateObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const auto& c : children_) {
        if (c->name_ != head) continue;
        if (slash == std::string_view::npos) return c.get();
        // Siblings may share a name: for "A/B", a first A without B doesn't end the search, and
        // the next A is tried.
        if (GameObject* deeper = c->Find(path.substr(slash + 1))) return deeper;
    }
    return nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> component, bool updates, bool starts) {
    Component& c = *component;
    c.gameObject_ = this;
    // Nothing to start and no Update to hold back until then: it counts as started from the first.
    if (!starts) c.started_ = true;
    // Most objects carry a few components: one allocation for them rather than one per doubling.
    if (components_.empty()) components_.reserve(4);
    components_.push_back(std::move(component));
    engine_->Register(c, updates);
    // The others heard of the object's activation already; only the newcomer is told.
    if (activeInHierarchy_) engine_->NotifyAdded(c);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::RefreshHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    const bool changed = now != activeInHierarchy_;
    activeInHierarchy_ = now;
    // Parents hear of it before their children when activating, after them when deactivating.
    if (changed && now) engine_->NotifyActivation(*this, true);
    // Goes by index and rereads the size, as callbacks may add children during the walk.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshHierarchy(now);
    if (changed && !now) engine_->NotifyActivation(*this, false);
}

}  // namespace engine
