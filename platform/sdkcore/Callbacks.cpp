#include "platform/sdkcore/Callbacks.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/Engine.h"

namespace sdk {
namespace {

struct Posted {
    Callbacks::Id id;
    double due;
    std::int64_t postedFrame;
    std::function<void()> callback;
    std::string where;
};

// Runs with the tweens, after routines: what a callback starts (a routine, a tween) takes its first step on the
// next frame, as it would after a real SDK's callback.
class CallbackSystem : public engine::EngineSystem {
public:
    explicit CallbackSystem(engine::Engine& engine) : engine_(engine) {}

    Callbacks::Id Post(double delay, std::function<void()> callback, std::string where) {
        const engine::Clock& clock = engine_.clock();
        const Callbacks::Id id = ++lastId_;
        queue_.push_back({id, clock.unscaledTime + std::max(0.0, delay), clock.frameCount, std::move(callback),
                          std::move(where)});
        return id;
    }

    void Cancel(Callbacks::Id id) {
        queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [id](const Posted& p) { return p.id == id; }),
                     queue_.end());
    }

    int pending() const { return static_cast<int>(queue_.size()); }

    // A window at rest wakes for the next answer due.
    double SecondsToNextChange(const engine::Clock& clock) const override {
        double next = std::numeric_limits<double>::infinity();
        for (const Posted& p : queue_) next = std::min(next, p.due - clock.unscaledTime);
        return std::max(next, 0.0);
    }

    void StepTweens(float) override {
        const engine::Clock& clock = engine_.clock();
        // Pick the earliest due callback each time: one may post or cancel others while it runs.
        for (;;) {
            auto next = queue_.end();
            for (auto it = queue_.begin(); it != queue_.end(); ++it) {
                if (it->postedFrame >= clock.frameCount || it->due > clock.unscaledTime + 1e-9) continue;
                if (next == queue_.end() || it->due < next->due) next = it;
            }
            if (next == queue_.end()) return;
            Posted posted = std::move(*next);
            queue_.erase(next);
            engine::Engine::Guard(posted.where, posted.callback);
        }
    }

private:
    engine::Engine& engine_;
    std::vector<Posted> queue_;
    Callbacks::Id lastId_ = 0;
};

CallbackSystem& System() { return engine::Engine::current().System<CallbackSystem>(); }

}  // namespace

Callbacks::Id Callbacks::Post(double delay, std::function<void()> callback, std::string where) {
    return System().Post(delay, std::move(callback), std::move(where));
}

void Callbacks::Cancel(Id id) {
    if (engine::Engine::currentOrNull()) System().Cancel(id);
}

int Callbacks::pending() { return engine::Engine::currentOrNull() ? System().pending() : 0; }

}  // namespace sdk
