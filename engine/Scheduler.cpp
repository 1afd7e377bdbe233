/*
 * Keeps two lists, timed callbacks and suspended coroutines, and runs from each what has come due
 * when the run methods are called. A coroutine enters through Start, which runs it to its first
 * wait, or through Adopt, which only queues it; RunDueRoutines then asks Ready about its wait and
 * lets Resume continue it. The list owns the coroutine frames and destroys them once they finish
 * or are stopped. Callbacks and routines may call back into the scheduler, so cancelling and
 * stopping only set flags, and depth counters hold back removal until the outermost pass ends.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {
namespace {
// Slack in seconds for rounding: a time reached by adding up frame steps may fall a hair short of
// the due time, which would otherwise cost a whole extra frame.
constexpr double kEpsilon = 1e-7;

// The pointer test settles the common case of one literal passed twice, and also makes two null
// names equal. A null and a real name never match.
bool SameName(const char* a, const char* b) { return a == b || (a && b && std::string_view(a) == b); }

std::string Where(const Component* owner) {
    if (!owner) return "task";
    return owner->typeName() + " on '" + owner->gameObject().name() + "'";
}
}  // namespace

Scheduler::Scheduler() {
    invocations_.reserve(64);
    routines_.reserve(64);
}

Scheduler::~Scheduler() {
    // Routines still waiting hold live frames, and nobody else destroys them. Entries already
    // finished have an empty handle.
    for (Entry& e : routines_)
        if (e.handle) e.handle.destroy();
}

void Scheduler::Invoke(Component* owner, const char* name, std::function<void()> operation, double due,
                       double rate) {
    invocations_.push_back(Invocation{owner, name, std::move(operation), due, rate, false});
}

bool Scheduler::IsInvoking(const Component* owner, const char* name) const {
    return std::any_of(invocations_.begin(), invocations_.end(), [&](const Invocation& i) {
        return !i.cancelled && i.owner == owner && (name == nullptr || SameName(i.name, name));
    });
}

void Scheduler::CancelInvoke(const Component* owner, const char* name) {
    // Entries are only marked, because this may be called from an operation while
    // RunDueInvocations walks the list by index. Its outermost pass erases them.
    for (Invocation& i : invocations_)
        if (i.owner == owner && (name == nullptr || SameName(i.name, name))) i.cancelled = true;
}

void Scheduler::RunDueInvocations(double now) {
    ++invokeDepth_;
    // Invocations added while running wait for the next frame; the list may grow meanwhile.
    const std::size_t count = invocations_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // An operation that ran earlier in this pass may have cancelled this entry, so the flag is
        // read afresh each time.
        if (invocations_[i].cancelled || invocations_[i].due > now + kEpsilon) continue;
        // Settled before the call, so that inside a one-time operation IsInvoking already answers
        // false for it and a new Invoke under the same name stands on its own. A repeat counts
        // from its due time, not from now, and so does not drift: due 1.0, rate 0.5, run at 2.2
        // gives 1.5, which is due again in the next pass. Each pass runs an entry at most once.
        if (invocations_[i].rate < 0) invocations_[i].cancelled = true;
        else invocations_[i].due += invocations_[i].rate;
        // Copy: the operation may invoke again and move the list.
        std::function<void()> op = invocations_[i].operation;
        // Taken before the call for the same reason as the operation: afterwards index i is still
        // right, but a reference into the list might not be.
        const Component* owner = invocations_[i].owner;
        const char* name = invocations_[i].name;
        // The text is built only on error: invocations run every frame.
        Engine::Guard([&] { return std::string("invocation of ") + (name ? name : "?") + " on " + Where(owner); }, op);
    }
    // An operation may itself run a nested pass; erasing there would shift the entries under the
    // outer loop.
    --invokeDepth_;
    if (invokeDepth_ == 0)
        invocations_.erase(std::remove_if(invocations_.begin(), invocations_.end(),
                                          [](const Invocation& i) { return i.cancelled; }),
                           invocations_.end());
}

std::uint64_t Scheduler::Start(Component* owner, std::coroutine_handle<> handle, detail::PromiseBase& promise) {
    promise.owner = owner;
    // Marks the frame as owned by this list, so that a later Adopt of the same promise does not
    // enter it a second time, which would destroy it twice.
    promise.adopted = true;
    const std::uint64_t id = nextId_++;
    routines_.push_back(Entry{id, handle, &promise, false, false});
    Resume(routines_.size() - 1);
    // Finished (or stopped) at once: no handle worth keeping.
    auto it = std::find_if(routines_.begin(), routines_.end(), [&](const Entry& e) { return e.id == id; });
    if (it == routines_.end() || !it->handle) return 0;
    return id;
}

void Scheduler::Adopt(std::coroutine_handle<> handle, detail::PromiseBase& promise) {
    if (promise.adopted) return;
    promise.adopted = true;
    // Not resumed here: the routine is already suspended on its wait, and a later RunDueRoutines
    // decides when it goes on.
    routines_.push_back(Entry{nextId_++, handle, &promise, false, false});
}

// A routine may stop itself or another from inside a pass. Its frame must not be destroyed while
// it executes, so within a pass this only marks it and the removal waits for the end.
void Scheduler::Stop(std::uint64_t id) {
    for (Entry& e : routines_)
        if (e.id == id) e.stopped = true;
    if (routineDepth_ == 0) Compact();
}

void Scheduler::StopAll(const Component* owner) {
    for (Entry& e : routines_)
        if (e.promise && e.promise->owner == owner && owner) e.stopped = true;
    if (routineDepth_ == 0) Compact();
}

// True also for a routine that is merely waiting. It turns false at the stop mark, before the
// frame is gone, and is false for id 0, since ids start at 1.
bool Scheduler::IsRunning(std::uint64_t id) const {
    return std::any_of(routines_.begin(), routines_.end(),
                       [&](const Entry& e) { return e.id == id && e.handle && !e.stopped; });
}

bool Scheduler::Ready(const Entry& entry, bool endOfFrame) const {
    const detail::Wait& w = entry.promise->wait;
    // The end-of-frame pass and the normal pass share no waits: each kind is answered in just one
    // of them.
    if (w.kind == detail::WaitKind::EndOfFrame) return endOfFrame;
    if (endOfFrame) return false;
    const Engine* e = Engine::currentOrNull();
    const std::int64_t frame = e ? e->clock().frameCount : 0;
    // A wait holds at least until the frame count passes the one recorded in it: recorded in frame
    // 10, it can end in frame 11 at the earliest, even if its time or condition is met sooner.
    if (frame <= w.frame) return false;
    switch (w.kind) {
        case detail::WaitKind::None:
        case detail::WaitKind::NextFrame: return true;
        case detail::WaitKind::Seconds: return (e ? e->clock().time : 0) + kEpsilon >= w.until;
        case detail::WaitKind::RealSeconds: return (e ? e->clock().unscaledTime : 0) + kEpsilon >= w.until;
        // Without a condition, Until never ends and While ends at the first look.
        case detail::WaitKind::Until: return w.condition && w.condition();
        case detail::WaitKind::While: return !(w.condition && w.condition());
        case detail::WaitKind::Routine: return !IsRunning(w.routine);
        case detail::WaitKind::Task: return !w.task || w.task->done;
        case detail::WaitKind::EndOfFrame: return false;
    }
    return true;
}

void Scheduler::Resume(std::size_t index) {
    ++routineDepth_;
    // Keeps a nested pass from resuming this coroutine again while it executes, and Compact from
    // destroying it.
    routines_[index].running = true;
    std::coroutine_handle<> h = routines_[index].handle;
    detail::PromiseBase* promise = routines_[index].promise;
    const Component* owner = promise->owner;
    // Cleared before resuming, not after, since the routine sets its next wait while it runs.
    promise->wait = detail::Wait{};
    h.resume();
    // The list may have grown (routines started inside): find the entry again by position.
    Entry& entry = routines_[index];
    entry.running = false;
    if (h.done()) {
        // The error lives in the promise, which is part of the frame, so it has to be reported
        // before Finish destroys that frame. It is logged and goes no further, so the other
        // routines carry on.
        if (promise->error) {
            try {
                std::rethrow_exception(promise->error);
            } catch (const std::exception& ex) {
                Log::Error("error in routine of " + Where(owner) + ": " + ex.what());
            } catch (...) {
                Log::Error("error in routine of " + Where(owner));
            }
        }
        Finish(entry);
    }
    --routineDepth_;
}

// The entry stays in the list with an empty handle, so positions held by a running pass remain
// right; Compact takes it out later.
void Scheduler::Finish(Entry& entry) {
    if (entry.handle) entry.handle.destroy();
    entry.handle = {};
    entry.stopped = true;
}

void Scheduler::RunDueRoutines(bool endOfFrame) {
    ++routineDepth_;
    // Routines started during the pass have already run to their first wait, so they are left for
    // the next one.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = routines_[i];
        if (e.stopped || !e.handle || e.running) continue;
        bool ready = false;
        // Not through Guard: a std::function of this capture would allocate for every routine, every frame.
        try {
            // A condition that throws leaves the routine waiting; it is logged and asked again in
            // the next pass.
            ready = Ready(e, endOfFrame);
        } catch (const std::exception& ex) {
            Log::Error(std::string("error in routine wait: ") + ex.what());
        } catch (...) {
            Log::Error("error in routine wait");
        }
        if (ready) Resume(i);
    }
    --routineDepth_;
    if (routineDepth_ == 0) Compact();
}

double Scheduler::SecondsToNextChange(const Clock& clock) const {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    // Game seconds come at the time scale's pace, and never while it is 0.
    const auto gameSeconds = [&](double until) {
        // With time 10, until 12 and a time scale of 0.5, the wait is 4 real seconds.
        return clock.timeScale > 0 ? (until - clock.time) / clock.timeScale : kNever;
    };
    double next = kNever;
    for (const Invocation& i : invocations_)
        if (!i.cancelled) next = std::min(next, gameSeconds(i.due));
    for (const Entry& e : routines_) {
        if (e.stopped || !e.handle) continue;
        const detail::Wait& w = e.promise->wait;
        switch (w.kind) {
            case detail::WaitKind::Seconds: next = std::min(next, gameSeconds(w.until)); break;
            case detail::WaitKind::RealSeconds: next = std::min(next, w.until - clock.unscaledTime); break;
            // Another routine's end or a task's comes in a frame something else makes due.
            case detail::WaitKind::Routine:
            case detail::WaitKind::Task: break;
            // A condition is looked at every frame, but what makes it true mostly comes with input or a timed
            // change of its own; at rest it is looked at now and then.
            case detail::WaitKind::Until:
            case detail::WaitKind::While: next = std::min(next, kConditionRestSeconds); break;
            // A frame, or the end of one.
            default: return 0;
        }
    }
    // Something overdue gives a negative number, which becomes 0. With nothing timed pending the
    // answer stays infinity.
    return std::max(next, 0.0);
}

void Scheduler::OnComponentDestroyed(const Component* owner) {
    CancelInvoke(owner, nullptr);
    StopAll(owner);
    // Outside a pass the entries go at once, and with them whatever their operations captured;
    // inside one, the cancel marks are enough until it ends.
    if (invokeDepth_ == 0)
        invocations_.erase(std::remove_if(invocations_.begin(), invocations_.end(),
                                          [&](const Invocation& i) { return i.owner == owner; }),
                           invocations_.end());
}

void Scheduler::Compact() {
    // Called only at routine depth 0, as erasing moves entries. Stopped frames are destroyed
    // first, which empties their handles, and then every entry with an empty handle is dropped.
    for (Entry& e : routines_)
        if (e.stopped && e.handle && !e.running) Finish(e);
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const Entry& e) { return !e.handle && !e.running; }),
                    routines_.end());
}

}  // namespace engine
