/*
 * Backs the coroutine types with a pool for their frames, task completion, and the hand-over of a
 * suspended coroutine to the current engine's scheduler. The free lists are shared by all
 * coroutines and have no lock, so frames must be created and destroyed on one thread.
 */
#include "engine/Routine.h"

#include <array>
#include <cstdlib>
#include <new>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine::detail {

namespace {
// Frames are recycled by size class (64-byte steps up to 4 KiB); larger ones go to the heap.
constexpr std::size_t kStep = 64;
// The index is the block size in steps, so the largest pooled class is 63, or 4032 bytes.
constexpr std::size_t kClasses = 64;

struct FreeNode {
    FreeNode* next;
};

std::array<FreeNode*, kClasses>& FreeLists() {
    static std::array<FreeNode*, kClasses> lists{};
    return lists;
}
}  // namespace

void* PromiseBase::operator new(std::size_t size) {
    // Rounds up: 200 bytes give class 4, and the block gets all 256 so any frame of that class can
    // reuse it.
    const std::size_t cls = (size + kStep - 1) / kStep;
    if (cls >= kClasses) {
        void* p = std::malloc(size);
        if (!p) throw std::bad_alloc();
        return p;
    }
    FreeNode*& head = FreeLists()[cls];
    if (head) {
        FreeNode* n = head;
        head = n->next;
        return n;
    }
    void* p = std::malloc(cls * kStep);
    if (!p) throw std::bad_alloc();
    return p;
}

void PromiseBase::operator delete(void* pointer, std::size_t size) {
    if (!pointer) return;
    const std::size_t cls = (size + kStep - 1) / kStep;
    if (cls >= kClasses) {
        std::free(pointer);
        return;
    }
    auto* n = static_cast<FreeNode*>(pointer);
    n->next = FreeLists()[cls];
    FreeLists()[cls] = n;
}

TaskStateBase::~TaskStateBase() {
    if (error && !observed) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& ex) {
            Log::Error(std::string("unobserved task failure: ") + ex.what());
        } catch (...) {
            Log::Error("unobserved task failure");
        }
    }
}

void TaskStateBase::Complete() {
    done = true;
    // Moved out so that the loop walks a private list; done is already set, so ContinueWith called
    // from a callback runs at once instead of queueing.
    auto pending = std::move(continuations);
    continuations.clear();
    for (auto& run : pending) Engine::Guard("task continuation", run);
}

void BeginWait(std::coroutine_handle<> handle, PromiseBase& promise, Wait wait) {
    Engine* e = Engine::currentOrNull();
    wait.frame = e ? e->clock().frameCount : 0;
    // Stored before adoption, so the scheduler receives a promise whose wait is filled in.
    promise.wait = std::move(wait);
    if (!promise.adopted) {
        if (!e) {
            Log::Error("a task waited with no engine running; it will not resume");
            return;
        }
        e->scheduler().Adopt(handle, promise);
    }
}

double GameTime() {
    Engine* e = Engine::currentOrNull();
    return e ? e->clock().time : 0.0;
}

double RealTime() {
    Engine* e = Engine::currentOrNull();
    return e ? e->clock().unscaledTime : 0.0;
}

std::int64_t FrameCount() {
    Engine* e = Engine::currentOrNull();
    return e ? e->clock().frameCount : 0;
}

// Takes over the frame: the awaiter forgets its handle after this call, so without an engine it
// must be destroyed here. The 0 lets the parent go on without suspending.
std::uint64_t StartNested(Component* owner, std::coroutine_handle<> handle, PromiseBase& promise) {
    Engine* e = Engine::currentOrNull();
    if (!e) {
        handle.destroy();
        return 0;
    }
    return e->scheduler().Start(owner, handle, promise);
}

bool IsRoutineRunning(std::uint64_t id) {
    Engine* e = Engine::currentOrNull();
    return e && e->scheduler().IsRunning(id);
}

}  // namespace engine::detail
