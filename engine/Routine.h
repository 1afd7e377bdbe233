#pragma once

// Timed routines and tasks: C++20 coroutines that run on the main thread and are resumed by the engine's
// scheduler once per frame, after the due invocations.
//
//   Routine Blink() {
//       co_await WaitForSeconds{0.5f};      // game seconds (stand still at time scale 0)
//       co_await NextFrame{};               // one frame
//       co_await WaitUntil{[&] { return ready; }};
//       co_await OtherRoutine();            // runs it under the same component and waits for its end
//   }
//   StartCoroutine(Blink());
//
// A task is the same machinery for an operation that answers later; it starts at once, belongs to no
// component, and carries a value or an error to whoever awaits it (or to the log when nobody observes it).

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Component;

namespace detail {

enum class WaitKind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, Until, While, Routine, Task };

struct TaskStateBase {
    bool done = false;
    bool observed = false;
    std::exception_ptr error;
    std::vector<std::function<void()>> continuations;

    virtual ~TaskStateBase();
    void Complete();  // marks done and runs the continuations
};

struct Wait {
    WaitKind kind = WaitKind::None;
    double until = 0;
    std::int64_t frame = 0;  // the frame in which the wait began; nothing resumes in that same frame
    std::function<bool()> condition;
    std::uint64_t routine = 0;
    std::shared_ptr<TaskStateBase> task;
};

struct PromiseBase {
    Wait wait;
    Component* owner = nullptr;
    bool adopted = false;  // held by the scheduler
    std::exception_ptr error;

    // Coroutine frames come from a recycling pool, so that steady play allocates nothing.
    static void* operator new(std::size_t size);
    static void operator delete(void* pointer, std::size_t size);
};

// Sets the wait of a suspending coroutine; for an ownerless one (a task) the scheduler adopts it.
void BeginWait(std::coroutine_handle<> handle, PromiseBase& promise, Wait wait);
double GameTime();
double RealTime();
std::int64_t FrameCount();
std::uint64_t StartNested(Component* owner, std::coroutine_handle<> handle, PromiseBase& promise);
bool IsRoutineRunning(std::uint64_t id);

}  // namespace detail

// Wait game seconds (scaled).
struct WaitForSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const {
        detail::Wait w;
        w.kind = detail::WaitKind::Seconds;
        w.until = detail::GameTime() + seconds;
        detail::BeginWait(h, h.promise(), std::move(w));
    }
    void await_resume() const noexcept {}
};

// Wait real seconds (unscaled): for what must go on while the game is paused.
struct WaitForSecondsRealtime {
    double seconds;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const {
        detail::Wait w;
        w.kind = detail::WaitKind::RealSeconds;
        w.until = detail::RealTime() + seconds;
        detail::BeginWait(h, h.promise(), std::move(w));
    }
    void await_resume() const noexcept {}
};

// A task's delay of real milliseconds.
inline WaitForSecondsRealtime Delay(int milliseconds) { return WaitForSecondsRealtime{milliseconds / 1000.0}; }

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const {
        detail::Wait w;
        w.kind = detail::WaitKind::NextFrame;
        detail::BeginWait(h, h.promise(), std::move(w));
    }
    void await_resume() const noexcept {}
};

// Resumes at the end of this frame, after every per-frame step, before destroys are carried out.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const {
        detail::Wait w;
        w.kind = detail::WaitKind::EndOfFrame;
        detail::BeginWait(h, h.promise(), std::move(w));
    }
    void await_resume() const noexcept {}
};

// The condition is tested once per frame, from the next frame on.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        detail::Wait w;
        w.kind = detail::WaitKind::Until;
        w.condition = std::move(condition);
        detail::BeginWait(h, h.promise(), std::move(w));
    }
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        detail::Wait w;
        w.kind = detail::WaitKind::While;
        w.condition = std::move(condition);
        detail::BeginWait(h, h.promise(), std::move(w));
    }
    void await_resume() const noexcept {}
};

// The handle of a started routine. A null handle (from a refused start) awaits as one frame.
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(std::uint64_t id) : id_(id) {}
    std::uint64_t id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    bool running() const { return id_ != 0 && detail::IsRoutineRunning(id_); }
    void reset() { id_ = 0; }

    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const {
        detail::Wait w;
        w.kind = id_ ? detail::WaitKind::Routine : detail::WaitKind::NextFrame;
        w.routine = id_;
        detail::BeginWait(h, h.promise(), std::move(w));
    }
    void await_resume() const noexcept {}

private:
    std::uint64_t id_ = 0;
};

template <class T>
class Task;

// The body of a timed routine. Start it with Component::StartCoroutine.
class Routine {
public:
    struct promise_type : detail::PromiseBase {
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        template <class A>
        decltype(auto) await_transform(A&& awaitable) {
            return std::forward<A>(awaitable);
        }
        // Awaiting a routine body runs it under the same component and waits for its end.
        struct NestedAwaiter {
            std::coroutine_handle<promise_type> child;
            std::uint64_t id = 0;
            bool await_ready() const noexcept { return false; }
            bool await_suspend(std::coroutine_handle<promise_type> h) {
                auto& parent = h.promise();
                id = detail::StartNested(parent.owner, child, child.promise());
                child = {};
                if (id == 0 || !detail::IsRoutineRunning(id)) return false;
                detail::Wait w;
                w.kind = detail::WaitKind::Routine;
                w.routine = id;
                detail::BeginWait(h, parent, std::move(w));
                return true;
            }
            void await_resume() const noexcept {}
            ~NestedAwaiter() {
                if (child) child.destroy();
            }
        };
        NestedAwaiter await_transform(Routine&& nested) { return NestedAwaiter{nested.Release()}; }
    };

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    std::coroutine_handle<promise_type> handle_;
};

namespace detail {

template <class T>
struct TaskState : TaskStateBase {
    std::optional<T> value;
};
template <>
struct TaskState<void> : TaskStateBase {};

template <class T>
struct TaskAwaiter {
    std::shared_ptr<TaskState<T>> state;
    bool await_ready() const noexcept { return state->done; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        Wait w;
        w.kind = WaitKind::Task;
        w.task = state;
        BeginWait(h, h.promise(), std::move(w));
    }
    T await_resume() {
        state->observed = true;
        if (state->error) std::rethrow_exception(state->error);
        if constexpr (!std::is_void_v<T>) return std::move(*state->value);
    }
};

template <class T, class Derived>
struct TaskPromiseBase : PromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();

    std::suspend_never initial_suspend() noexcept { return {}; }
    // A task that finished without ever waiting was never adopted: its frame goes at once.
    struct FinalAwaiter {
        bool adopted;
        bool await_ready() const noexcept { return !adopted; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept {
        state->Complete();
        return FinalAwaiter{adopted};
    }
    void unhandled_exception() noexcept { state->error = std::current_exception(); }
};

}  // namespace detail

// An operation that answers later with a T (or void), or fails with an error.
template <class T = void>
class Task {
public:
    struct promise_type;

    Task() = default;
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

    bool valid() const { return state_ != nullptr; }
    bool IsCompleted() const { return state_ && state_->done; }
    bool IsFaulted() const { return state_ && state_->done && state_->error != nullptr; }
    std::exception_ptr Exception() const {
        if (state_) state_->observed = true;
        return state_ ? state_->error : nullptr;
    }
    // The value of a completed task; rethrows its error.
    decltype(auto) Result() const {
        state_->observed = true;
        if (state_->error) std::rethrow_exception(state_->error);
        if constexpr (!std::is_void_v<T>) return (*state_->value);
    }
    // Runs on the main thread once the task is done (at once when it already is). The callback observes
    // the task, so a failure it handles is not logged as unobserved.
    void ContinueWith(std::function<void(const Task&)> callback) const {
        if (state_->done) {
            state_->observed = true;
            callback(Task(state_));
            return;
        }
        // Held weakly: the state keeps its continuations, and a task that never completes (its engine ended
        // first) must not keep itself alive through them.
        std::weak_ptr<detail::TaskState<T>> weak = state_;
        state_->continuations.push_back([weak, callback = std::move(callback)] {
            const auto state = weak.lock();
            if (!state) return;
            state->observed = true;
            callback(Task(state));
        });
    }

    detail::TaskAwaiter<T> operator co_await() const { return detail::TaskAwaiter<T>{state_}; }

    static Task FromException(std::exception_ptr error) {
        auto state = std::make_shared<detail::TaskState<T>>();
        state->error = std::move(error);
        state->done = true;
        return Task(std::move(state));
    }
    template <class U = T>
        requires(!std::is_void_v<U>)
    static Task FromResult(U value) {
        auto state = std::make_shared<detail::TaskState<T>>();
        state->value = std::move(value);
        state->done = true;
        return Task(std::move(state));
    }
    static Task CompletedTask()
        requires std::is_void_v<T>
    {
        auto state = std::make_shared<detail::TaskState<T>>();
        state->done = true;
        return Task(std::move(state));
    }

    const std::shared_ptr<detail::TaskState<T>>& state() const { return state_; }

private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

template <class T>
struct Task<T>::promise_type : detail::TaskPromiseBase<T, promise_type> {
    Task get_return_object() { return Task(this->state); }
    template <class U>
    void return_value(U&& value) {
        this->state->value = std::forward<U>(value);
    }
};

template <>
struct Task<void>::promise_type : detail::TaskPromiseBase<void, promise_type> {
    Task get_return_object() { return Task(this->state); }
    void return_void() noexcept {}
};

// The producing side of a task whose answer comes from a callback (an SDK stand-in, a timer).
template <class T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource() : state_(std::make_shared<detail::TaskState<T>>()) {}
    Task<T> task() const { return Task<T>(state_); }
    bool done() const { return state_->done; }
    template <class U = T>
        requires(!std::is_void_v<U>)
    void SetResult(U value) {
        if (state_->done) return;
        state_->value = std::move(value);
        state_->Complete();
    }
    void SetResult()
        requires std::is_void_v<T>
    {
        if (!state_->done) state_->Complete();
    }
    void SetException(std::exception_ptr error) {
        if (state_->done) return;
        state_->error = std::move(error);
        state_->Complete();
    }

private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

}  // namespace engine
