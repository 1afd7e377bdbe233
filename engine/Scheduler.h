#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Routine.h"

namespace engine {

class Component;
struct Clock;

// Timed invocations and running routines of one engine. Game code reaches it through Component.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void Invoke(Component* owner, const char* name, std::function<void()> operation, double due, double rate);
    // name == nullptr: any invocation of the owner.
    bool IsInvoking(const Component* owner, const char* name) const;
    void CancelInvoke(const Component* owner, const char* name);
    void RunDueInvocations(double now);

    // Runs the routine at once up to its first wait; answers its id (0 when it finished at once).
    std::uint64_t Start(Component* owner, std::coroutine_handle<> handle, detail::PromiseBase& promise);
    // Takes a suspended task's frame.
    void Adopt(std::coroutine_handle<> handle, detail::PromiseBase& promise);
    void Stop(std::uint64_t id);
    void StopAll(const Component* owner);
    bool IsRunning(std::uint64_t id) const;
    // Resumes the routines whose waits are over; with endOfFrame, those waiting for the end of the frame.
    void RunDueRoutines(bool endOfFrame);
    void OnComponentDestroyed(const Component* owner);
    // Real seconds from the clock's now to the next due invocation or routine wait (Engine::SecondsToNextChange);
    // a routine waiting for a condition counts as due in kConditionRestSeconds.
    static constexpr double kConditionRestSeconds = 0.25;
    double SecondsToNextChange(const Clock& clock) const;
    std::size_t routineCount() const { return routines_.size(); }
    std::size_t invocationCount() const { return invocations_.size(); }

private:
    struct Invocation {
        Component* owner;
        const char* name;
        std::function<void()> operation;
        double due;
        double rate;  // < 0: once
        bool cancelled;
    };
    struct Entry {
        std::uint64_t id;
        std::coroutine_handle<> handle;
        detail::PromiseBase* promise;
        bool stopped;
        bool running;
    };

    bool Ready(const Entry& entry, bool endOfFrame) const;
    void Resume(std::size_t index);
    void Finish(Entry& entry);
    void Compact();

    std::vector<Invocation> invocations_;
    std::vector<Entry> routines_;
    std::uint64_t nextId_ = 1;
    int invokeDepth_ = 0;
    int routineDepth_ = 0;
};

}  // namespace engine
