#include "engine/Engine.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <limits>

#include "engine/Backend.h"
#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Prefs.h"

namespace engine {
namespace {
Engine*& CurrentEngine() {
    static Engine* current = nullptr;
    return current;
}

// Logs the error being handled as raised by `what` ("Awake", "Start", ...) of this component.
void ReportCaught(const Component& c, const char* what) {
    try {
        throw;
    } catch (const std::exception& ex) {
        Log::Error("error in " + c.typeName() + "." + what + ": " + ex.what());
    } catch (...) {
        Log::Error("error in " + c.typeName() + "." + what);
    }
}

// One notification of a component, whose error is logged instead of leaving the engine. Called for every
// component of every object that is made, switched on or off and destroyed, so it is a plain call: no
// function objects to build, no name unless something was raised.
template <class Work>
void Notify(const Component& c, const char* what, Work&& work) {
    try {
        work();
    } catch (...) {
        ReportCaught(c, what);
    }
}
}  // namespace

// Engines nest: each remembers the one that was current before it, and the destructor puts that
// one back.
Engine::Engine() : previous_(CurrentEngine()) {
    CurrentEngine() = this;
    components_.reserve(256);
    updaters_.reserve(256);
    pendingStart_.reserve(64);
    pendingDestroy_.reserve(64);
}

Engine::~Engine() {
    // Objects go before systems, because NotifyDestroy calls into systems_ and a component's
    // OnDestroy may use one, as Dropdown does to unregister.
    Clear();
    systems_.clear();
    // An engine destroyed while another is current leaves that other one in place.
    if (CurrentEngine() == this) CurrentEngine() = previous_;
}

Engine& Engine::current() {
    Engine* e = CurrentEngine();
    if (!e) {
        // Game code that runs without an engine is a programming error; keep one so nothing dereferences null.
        static Engine fallback;
        // Its constructor makes it the current engine, so later calls find it at the check above.
        return fallback;
    }
    return *e;
}

Engine* Engine::currentOrNull() { return CurrentEngine(); }

void Engine::Guard(std::string_view where, const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& ex) {
        Log::Error("error in " + std::string(where) + ": " + ex.what());
    } catch (...) {
        Log::Error("error in " + std::string(where));
    }
}

// Takes the place as a function, so the text is put together only when something was thrown and
// not on every callback.
void Engine::Guard(const std::function<std::string()>& where, const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& ex) {
        Log::Error("error in " + where() + ": " + ex.what());
    } catch (...) {
        Log::Error("error in " + where());
    }
}

// ---------------------------------------------------------------- scene

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    // Taken before the move, which leaves owned empty. The parent or roots_ owns the object from
    // then on, and the reference holds until it is destroyed.
    GameObject& object = *owned;
    object.parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(owned));
    } else {
        roots_.push_back(std::move(owned));
    }
    // The flag is stored, not worked out on demand, so an object made under an inactive parent has
    // to start inactive.
    object.activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    return object;
}

bool Engine::VisitUntil(const std::function<bool(GameObject&)>& visit, bool includeInactive) const {
    // Iterative depth-first walk in sibling order; no allocation for shallow trees.
    struct Frame {
        // A pointer to the vector plus an index, with the size read again each time, so visit may
        // append siblings even if the vector reallocates.
        const std::vector<std::unique_ptr<GameObject>>* list;
        std::size_t next;
    };
    Frame stack[64];
    int depth = 0;
    stack[0] = {&roots_, 0};
    while (depth >= 0) {
        Frame& f = stack[depth];
        if (f.next >= f.list->size()) {
            --depth;
            continue;
        }
        GameObject& o = *(*f.list)[f.next++];
        // Skips the whole subtree too, since nothing below an inactive object is active in the
        // hierarchy.
        if (!includeInactive && !o.activeInHierarchy_) continue;
        if (visit(o)) return true;
        // The stack has room for 64 levels; objects on the last are visited, but the walk goes no
        // deeper.
        if (!o.children_.empty() && depth + 1 < 64) stack[++depth] = {&o.children_, 0};
    }
    return false;
}

void Engine::ForEachObject(const std::function<void(GameObject&)>& visit, bool includeInactive) const {
    VisitUntil(
        [&](GameObject& o) {
            visit(o);
            return false;
        },
        includeInactive);
}

GameObject* Engine::Find(std::string_view name, bool includeInactive) const {
    GameObject* found = nullptr;
    VisitUntil(
        [&](GameObject& o) {
            // With duplicate names, the first in depth-first order wins.
            if (o.name() == name) found = &o;
            return found != nullptr;
        },
        includeInactive);
    return found;
}

GameObject* Engine::Instantiate(const Template& source, Vec3 position, float rotation, GameObject* parent) {
    if (!source.build) {
        Log::Error("cannot create a copy of template '" + source.name + "': it has no builder");
        return nullptr;
    }
    GameObject* made = nullptr;
    Guard([&source] { return "template " + source.name; }, [&] { made = source.build(parent); });
    if (!made) return nullptr;
    made->transform().SetPosition(position);
    made->transform().SetRotation(rotation);
    return made;
}

// The object stays usable until EndOfFrame. A due time of -1 means "this frame"; with a delay of 2
// at time 10 it is 12. A delayed call leaves destroyPending_ unset, so a later immediate Destroy
// still takes effect first.
void Engine::Destroy(GameObject& object, float delay) {
    if (object.destroyPending_) return;
    if (delay <= 0) {
        object.destroyPending_ = true;
        pendingDestroy_.push_back({&object, -1});
    } else {
        pendingDestroy_.push_back({&object, clock_.time + delay});
    }
}

void Engine::Clear() {
    destroying_ = true;
    // Looks at roots_ afresh each round, because OnDestroy handlers may change it.
    while (!roots_.empty()) {
        GameObject& last = *roots_.back();
        DestroyNow(last);
    }
    pendingDestroy_.clear();
    // Unregister has already nulled the entries of destroyed components, so a pointer still here
    // can be followed.
    for (Component* c : pendingStart_)
        if (c) c->queuedStart_ = false;
    pendingStart_.clear();
    destroying_ = false;
}

// ---------------------------------------------------------------- lifecycle

void Engine::Register(Component& component, bool updates) {
    // The component keeps its own position, which lets Unregister reach the slot without a search.
    component.registryIndex_ = components_.size();
    components_.push_back(&component);
    if (updates) {
        component.updateIndex_ = updaters_.size();
        updaters_.push_back(&component);
    }
}

void Engine::Unregister(Component& component) {
    const std::size_t r = component.registryIndex_;
    if (r < components_.size() && components_[r] == &component) {
        components_[r] = nullptr;
        ++closedComponents_;
    }
    const std::size_t u = component.updateIndex_;
    if (u < updaters_.size() && updaters_[u] == &component) {
        updaters_[u] = nullptr;
        ++closedUpdaters_;
    }
    component.registryIndex_ = component.updateIndex_ = Component::kNone;
    if (component.queuedStart_) {
        std::replace(pendingStart_.begin(), pendingStart_.end(), &component, static_cast<Component*>(nullptr));
        component.queuedStart_ = false;
    }
}

// The two flags keep a component in the queue at most once and let Start run at most once.
void Engine::QueueStart(Component& component) {
    if (component.started_ || component.queuedStart_) return;
    component.queuedStart_ = true;
    pendingStart_.push_back(&component);
}

bool Engine::Activate(Component& c) {
    GameObject& object = *c.gameObject_;
    if (!object.activeInHierarchy_) return false;  // switched off again by an earlier notification
    if (!c.awoken_) {
        c.awoken_ = true;
        Notify(c, "Awake", [&] { c.Awake(); });
    }
    if (c.enabled_ && !c.enabledNotified_ && object.activeInHierarchy_) {
        c.enabledNotified_ = true;
        Notify(c, "OnEnable", [&] { c.OnEnable(); });
    }
    QueueStart(c);
    return true;
}

void Engine::NotifyAdded(Component& component) {
    if (!component.destroyed_) Activate(component);
}

void Engine::NotifyActivation(GameObject& object, bool nowActive) {
    // Index loop: a notification may add components to this object.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.destroyed_) continue;
        if (nowActive) {
            if (!Activate(c)) return;
        } else {
            if (c.enabledNotified_) {
                c.enabledNotified_ = false;
                Notify(c, "OnDisable", [&] { c.OnDisable(); });
            }
            scheduler_.StopAll(&c);
        }
    }
}

void Engine::NotifyComponentEnabled(Component& c, bool enabled) {
    GameObject& object = *c.gameObject_;
    if (!object.activeInHierarchy_) return;
    if (enabled && !c.enabledNotified_) {
        if (!c.awoken_) {
            c.awoken_ = true;
            Notify(c, "Awake", [&] { c.Awake(); });
        }
        c.enabledNotified_ = true;
        Notify(c, "OnEnable", [&] { c.OnEnable(); });
        QueueStart(c);
    } else if (!enabled && c.enabledNotified_) {
        c.enabledNotified_ = false;
        Notify(c, "OnDisable", [&] { c.OnDisable(); });
    }
}

void Engine::RunStarts() {
    // Starts may queue further starts; those run in this same pass, before any Update of theirs.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->queuedStart_ = false;
        pendingStart_[i] = nullptr;
        Notify(*c, "Start", [c] { c->Start(); });
    }
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                       [](Component* c) {
                                           if (c && c->started_) c->queuedStart_ = false;
                                           return c == nullptr || c->started_;
                                       }),
                        pendingStart_.end());
}

void Engine::RunUpdates() {
    // The count is fixed up front: components registered during this pass get their first Update
    // next frame.
    const std::size_t count = updaters_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = updaters_[i];
        if (!c || !c->started_ || !c->isActiveAndEnabled()) continue;
        try {
            c->Update();
        } catch (const std::exception& ex) {
            Log::Error("error in " + c->typeName() + ".Update: " + ex.what());
        } catch (...) {
            Log::Error("error in " + c->typeName() + ".Update");
        }
    }
}

void Engine::NotifyDestroy(GameObject& object) {
    // Children first, then the object itself; only components that were awoken hear OnDestroy.
    for (auto& child : object.children_) NotifyDestroy(*child);
    for (auto& owned : object.components_) {
        Component& c = *owned;
        if (c.destroyed_) continue;
        if (c.enabledNotified_) {
            c.enabledNotified_ = false;
            Notify(c, "OnDisable", [&] { c.OnDisable(); });
        }
        if (c.awoken_) Notify(c, "OnDestroy", [&] { c.OnDestroy(); });
        c.destroyed_ = true;
        scheduler_.OnComponentDestroyed(&c);
        for (auto& s : systems_) s.system->OnComponentDestroyed(c);
        Unregister(c);
    }
    for (auto& s : systems_) s.system->OnObjectDestroyed(object);
}

void Engine::DestroyNow(GameObject& object) {
    NotifyDestroy(object);
    // Forget pending destroys of anything inside the subtree that is about to go.
    for (PendingDestroy& p : pendingDestroy_) {
        // Walks up from each queued object to see whether it lies in this subtree. It reads
        // parent_ links, so it must come before the erase below frees them.
        for (GameObject* o = p.object; o; o = o->parent_)
            if (o == &object) {
                p.object = nullptr;
                break;
            }
    }
    auto& list = object.parent_ ? object.parent_->children_ : roots_;
    // From the back: what goes is most often the newest (a pooled copy, the end of a list).
    auto it = std::find_if(list.rbegin(), list.rend(), [&](const auto& c) { return c.get() == &object; });
    // A reverse iterator's base() is one element further on, so stepping once more first yields
    // the same element: for the last one, next(it).base() is end - 1.
    if (it != list.rend()) list.erase(std::next(it).base());  // frees the whole subtree
}

void Engine::CloseUpLists() {
    // The slots of destroyed components are closed up once they are a quarter of their list: a frame that
    // destroys one object beside a hundred thousand buttons renumbers none of them, and the walks over the
    // lists skip the empty slots meanwhile.
    if (closedComponents_ > 0 && closedComponents_ * 4 >= components_.size()) {
        components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
        for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->registryIndex_ = i;
        closedComponents_ = 0;
    }
    if (closedUpdaters_ > 0 && closedUpdaters_ * 4 >= updaters_.size()) {
        updaters_.erase(std::remove(updaters_.begin(), updaters_.end(), nullptr), updaters_.end());
        for (std::size_t i = 0; i < updaters_.size(); ++i) updaters_[i]->updateIndex_ = i;
        closedUpdaters_ = 0;
    }
}

void Engine::EndOfFrame() {
    scheduler_.RunDueRoutines(true);

    // Due destroys. A delayed destroy becomes due on the game clock.
    for (PendingDestroy& p : pendingDestroy_)
        if (p.object && p.due >= 0 && clock_.time + 1e-7 >= p.due) {
            p.due = -1;
            p.object->destroyPending_ = true;
        }
    // Destroying one object may free others that are also listed (its children): collect roots of the
    // marked set and skip anything whose ancestor is marked.
    for (std::size_t i = 0; i < pendingDestroy_.size(); ++i) {
        GameObject* o = pendingDestroy_[i].object;
        if (!o || pendingDestroy_[i].due >= 0) continue;
        bool ancestorMarked = false;
        for (GameObject* p = o->parent_; p; p = p->parent_)
            if (p->destroyPending_) ancestorMarked = true;
        if (ancestorMarked) {
            pendingDestroy_[i].object = nullptr;
            continue;
        }
        DestroyNow(*o);
    }
    pendingDestroy_.erase(std::remove_if(pendingDestroy_.begin(), pendingDestroy_.end(),
                                         [](const PendingDestroy& p) { return p.object == nullptr; }),
                          pendingDestroy_.end());

    CloseUpLists();

    if (Prefs::store().dirty()) Prefs::Save();
}

// ---------------------------------------------------------------- frame loop

double EngineSystem::SecondsToNextChange(const Clock& /*clock*/) const { return std::numeric_limits<double>::infinity(); }

double Engine::SecondsToNextChange() const {
    for (const Component* c : pendingStart_)
        if (c) return 0;
    double next = scheduler_.SecondsToNextChange(clock_);
    for (const PendingDestroy& p : pendingDestroy_) {
        if (!p.object) continue;
        if (p.due < 0) return 0;
        if (clock_.timeScale > 0) next = std::min(next, (p.due - clock_.time) / clock_.timeScale);
    }
    for (const SystemEntry& entry : systems_) next = std::min(next, entry.system->SecondsToNextChange(clock_));
    return std::max(next, 0.0);
}

void Engine::Step() { Advance(std::numeric_limits<double>::infinity()); }

bool Engine::Advance(double limit) {
    if (paused_ && backend_ && backend_->HoldsFramesInBackground()) {
        // No frame runs in the background: the backend lets that time pass (a window waits for its events,
        // the headless backend moves on to its script's return), and the first frame back follows at once.
        Engine* outer = CurrentEngine();
        CurrentEngine() = this;
        const double passed = backend_->AwaitForeground(*this, limit);
        CurrentEngine() = outer;
        if (passed > 0) backgroundSeconds_ += passed;
        if (paused_) return passed > 0;
        if (!(limit > passed)) return true;
    }
    if (backend_ && !paused_ && backend_->AtRest()) {
        // Nothing on screen changed in the last frame: wait for input or the next timed change. The frame
        // after covers the time waited.
        const double until = std::min(SecondsToNextChange(), limit);
        if (until > 0) {
            Engine* outer = CurrentEngine();
            CurrentEngine() = this;
            backend_->AwaitChange(*this, until);
            CurrentEngine() = outer;
        }
    }
    Step(backend_ ? backend_->FrameSeconds() : fixedFrameSeconds_);
    return true;
}

void Engine::Step(double realSeconds) {
    // Put back at the end, so stepping one engine from code run by another leaves the outer one
    // current.
    Engine* outer = CurrentEngine();
    CurrentEngine() = this;

    clock_.frameCount++;
    clock_.unscaledDeltaTime = static_cast<float>(realSeconds);
    clock_.unscaledTime += realSeconds;
    // A frame of 0.02 s at timeScale 0.5 adds 0.01 to game time. At 0 game time stands still,
    // along with delayed destroys, while unscaledTime goes on.
    clock_.deltaTime = static_cast<float>(realSeconds * clock_.timeScale);
    clock_.time += realSeconds * clock_.timeScale;

    if (backend_) backend_->PollInput(*this, input_);
    input_.BeginFrame();

    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->StepPhysics(clock_.deltaTime);

    // Starts come before updates, so a component is started before its first Update, often in the
    // same frame.
    RunStarts();
    RunUpdates();
    scheduler_.RunDueInvocations(clock_.time);
    scheduler_.RunDueRoutines(false);
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->StepTweens(clock_.deltaTime);
    EndOfFrame();

    // Follows EndOfFrame, so objects destroyed in this frame are not shown.
    if (backend_) backend_->Present(*this);
    CurrentEngine() = outer;
}

void Engine::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step();
}

void Engine::RunFor(double realSeconds) {
    const double end = runSeconds() + realSeconds - 1e-9;
    // A stay in the background that nothing can end (the player quit meanwhile) passes no time: stop there.
    while (runSeconds() < end)
        if (!Advance(end - runSeconds())) break;
}

bool Engine::RunUntil(const std::function<bool()>& condition, double maxSeconds) {
    const double end = runSeconds() + maxSeconds;
    while (runSeconds() < end) {
        if (!Advance(end - runSeconds())) break;
        if (condition()) return true;
    }
    return condition();
}

void Engine::SendApplicationPause(bool paused) {
    paused_ = paused;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c || c->destroyed_ || !c->gameObject_->activeInHierarchy()) continue;
        Notify(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
    }
    if (paused && Prefs::store().dirty()) Prefs::Save();
}

void Engine::SendApplicationFocus(bool focused) {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c || c->destroyed_ || !c->gameObject_->activeInHierarchy()) continue;
        Notify(*c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
    }
}

void Engine::SendApplicationQuit() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c || c->destroyed_ || !c->awoken_) continue;
        Notify(*c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
    }
    if (Prefs::store().dirty()) Prefs::Save();
}

}  // namespace engine
