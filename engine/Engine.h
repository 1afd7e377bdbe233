#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Scheduler.h"
#include "engine/Template.h"

namespace engine {

class Backend;
class Component;
class Engine;

// A part of the engine that takes its own steps in the frame (physics, tweens, ...). Created on first use
// through Engine::System<S>(), so the frame loop knows none of them by name.
struct Clock;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void StepPhysics(float /*deltaTime*/) {}  // after input, before per-frame steps
    virtual void StepTweens(float /*deltaTime*/) {}   // after routines
    virtual void OnObjectDestroyed(GameObject& /*object*/) {}
    virtual void OnComponentDestroyed(Component& /*component*/) {}
    // Real (unscaled) seconds from the clock's now to this system's next step that changes anything: 0 when
    // it moves something every frame, infinity when nothing of its own is due (a window at rest sleeps that
    // long, see Engine::SecondsToNextChange).
    virtual double SecondsToNextChange(const Clock& /*clock*/) const;
};

struct Clock {
    double time = 0;
    float deltaTime = 0;
    double unscaledTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    std::int64_t frameCount = 0;
};

// The engine: the scene tree, the frame loop, the clocks and the scheduler. One is current at a time
// (the newest one constructed); the statics of Time, Input and friends speak of it.
//
// Frame order: clocks advance; input is read; physics steps and its reports are delivered; Start, then
// Update; due invocations; due routines; tweens; end of frame (end-of-frame routines, due destroys,
// preference flush when something changed); draw.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static Engine* currentOrNull();

    // --- scene ---
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    int rootCount() const { return static_cast<int>(roots_.size()); }
    GameObject& root(int index) const { return *roots_[static_cast<std::size_t>(index)]; }
    // The first object with this name, active in the hierarchy (or any, when asked).
    GameObject* Find(std::string_view name, bool includeInactive = false) const;
    // Every object, depth first in sibling order.
    void ForEachObject(const std::function<void(GameObject&)>& visit, bool includeInactive = true) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        VisitUntil([&](GameObject& o) { return (found = o.GetComponent<T>()) != nullptr; }, includeInactive);
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        VisitUntil([&](GameObject& o) { o.GetComponents<T>(found); return false; }, includeInactive);
        return found;
    }
    // A copy of a template at a world position and rotation, under an optional parent.
    GameObject* Instantiate(const Template& source, Vec3 position, float rotation, GameObject* parent = nullptr);
    // Takes effect at the end of the frame (or after `delay` game seconds).
    void Destroy(GameObject& object, float delay = 0);
    // Destroys everything now (a new scene, the end of a test).
    void Clear();

    // --- frame loop ---
    void SetBackend(Backend* backend) { backend_ = backend; }
    Backend* backend() const { return backend_; }
    // The real seconds of a frame when no backend gives them (1/60 s).
    void SetFixedFrameSeconds(double seconds) { fixedFrameSeconds_ = seconds; }
    double fixedFrameSeconds() const { return fixedFrameSeconds_; }
    // One frame of the backend's frame time (or the fixed frame time). While the application is in the
    // background of a backend that holds its frames there (HoldsFramesInBackground), no frame runs: the
    // backend passes that time first (AwaitForeground) and the first frame back follows.
    void Step();
    // The same, passing at most `limit` real seconds in the background; false when nothing happened (still
    // away, no time passed: the player quit meanwhile).
    bool Advance(double limit);
    // One frame covering these real seconds.
    void Step(double realSeconds);
    void StepFrames(int frames);
    // Frames until this many real seconds of the run have passed (time in the background counts, and runs
    // no frame).
    void RunFor(double realSeconds);
    // Frames until the condition holds (tested after each frame) or maxSeconds of the run's real time passed.
    bool RunUntil(const std::function<bool()>& condition, double maxSeconds);
    // Application notifications, sent to every component of every active object.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();
    bool applicationPaused() const { return paused_; }
    // Real (unscaled) seconds from this frame to the next change the engine knows to be due: a timed
    // invocation, a routine's wait, a delayed destroy, a system's own (a tween, a stand-in's answer); 0 when
    // something runs every frame (a start to come, a routine waiting a frame or a condition), infinity when
    // nothing is due. A backend whose screen is at rest (Backend::AtRest) runs no frame before then unless
    // input comes.
    double SecondsToNextChange() const;
    // Real seconds spent in the background without frames, and the run's real seconds: those of its frames
    // and those. The game's clocks know nothing of the background; the wall clock does.
    double backgroundSeconds() const { return backgroundSeconds_; }
    double runSeconds() const { return clock_.unscaledTime + backgroundSeconds_; }

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    Input& input() { return input_; }
    // Runs `work` and logs any error it raises instead of letting it leave this boundary.
    static void Guard(std::string_view where, const std::function<void()>& work);
    // The same for paths taken every frame: `where` is built only when an error was caught, so passing
    // through allocates nothing.
    static void Guard(const std::function<std::string()>& where, const std::function<void()>& work);

    template <class S>
    S& System() {
        for (auto& entry : systems_)
            if (entry.type == std::type_index(typeid(S))) return static_cast<S&>(*entry.system);
        auto created = std::make_unique<S>(*this);
        S& system = *created;
        systems_.push_back({std::type_index(typeid(S)), std::move(created)});
        return system;
    }

    // Called by GameObject and Component; not for game code.
    void Register(Component& component, bool updates = true);
    void NotifyActivation(GameObject& object, bool nowActive);
    // A component added to an object that is already active in the hierarchy.
    void NotifyAdded(Component& component);
    void NotifyComponentEnabled(Component& component, bool enabled);
    void QueueStart(Component& component);

private:
    friend class Transform;
    struct SystemEntry {
        std::type_index type;
        std::unique_ptr<EngineSystem> system;
    };
    struct PendingDestroy {
        GameObject* object;
        double due;
    };

    // Awake, OnEnable and the queued Start of one component of an object now active; false when a
    // notification switched the object off again.
    bool Activate(Component& component);
    bool VisitUntil(const std::function<bool(GameObject&)>& visit, bool includeInactive) const;
    void RunStarts();
    void RunUpdates();
    void EndOfFrame();
    void DestroyNow(GameObject& object);
    void NotifyDestroy(GameObject& object);
    void Unregister(Component& component);
    // Removes the empty slots from the component lists once they are many (at the end of a frame).
    void CloseUpLists();

    Clock clock_;
    Scheduler scheduler_;
    Input input_;
    Backend* backend_ = nullptr;
    double fixedFrameSeconds_ = 1.0 / 60.0;
    bool paused_ = false;
    double backgroundSeconds_ = 0;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Component*> components_;  // creation order
    std::vector<Component*> updaters_;    // those that declare Update, in creation order: the order of Update
    std::vector<Component*> pendingStart_;
    std::vector<PendingDestroy> pendingDestroy_;
    std::vector<SystemEntry> systems_;
    Engine* previous_ = nullptr;
    bool destroying_ = false;
    std::size_t closedComponents_ = 0;  // empty slots left in components_ by destroyed components
    std::size_t closedUpdaters_ = 0;    // and in updaters_
};

}  // namespace engine
