/*
 * Replaces the global operator new and delete and, outside AddressSanitizer builds, glibc's C
 * allocation functions, so that calls between Start and Stop are tallied. An allocation passes
 * through Note, which bumps a counter, then the underlying allocator, then Hold, which adds the
 * block's bytes; a free runs Hold before the block goes. The state is plain globals without locks,
 * so the tally is exact only if a single thread allocates while counting.
 */
#include "AllocationCounter.h"

#include <execinfo.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define GYRELANCE_COUNT_C_ALLOCATIONS 0
#else
#define GYRELANCE_COUNT_C_ALLOCATIONS 1
extern "C" {
// glibc's own entry points. Calling them gets memory without entering the replacements below,
// which would otherwise call themselves without end, and keeps an operator new from being counted
// again as a malloc.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}
#endif

namespace {

bool counting = false;
// Set while Note takes a stack. Anything backtrace allocates then is ignored by Note and Hold, so
// it neither disturbs the tally nor starts another backtrace.
bool inBacktrace = false;
AllocationCounter::Tally tally;
void* firstStack[32];
int firstDepth = 0;

// Net bytes since Start. It goes below zero when older blocks are freed: losing a 64-byte block
// and gaining a 32-byte one leaves -32, and the peak stays 0.
long heldBytes = 0;

// The bytes of a block coming (+1) or going (-1).
void Hold(void* pointer, long sign) {
    if (!counting || inBacktrace || !pointer) return;
    // The size can only be asked of a live block, so callers add after allocating and subtract
    // before freeing. It may exceed the size requested, but the same measure is used both ways.
    heldBytes += sign * static_cast<long>(malloc_usable_size(pointer));
    tally.peakBytes = std::max(tally.peakBytes, heldBytes);
}

void Note(long& counter) {
    if (!counting || inBacktrace) return;
    ++counter;
    // The first operator new is the one worth a stack: the drivers' C allocations and frees come and go
    // each frame and are not the game's.
    if (firstDepth == 0 && &counter == &tally.news) {
        inBacktrace = true;
        firstDepth = backtrace(firstStack, 32);
        inBacktrace = false;
    }
}

#if GYRELANCE_COUNT_C_ALLOCATIONS
void* RawMalloc(std::size_t size) { return __libc_malloc(size); }
void* RawAligned(std::size_t alignment, std::size_t size) { return __libc_memalign(alignment, size); }
void RawFree(void* pointer) { __libc_free(pointer); }
#else
void* RawMalloc(std::size_t size) { return std::malloc(size); }
void* RawAligned(std::size_t alignment, std::size_t size) {
    // aligned_alloc is given a multiple of the alignment, so the size is rounded up: 100 bytes at
    // alignment 64 become (100 + 63) / 64 * 64 = 128.
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}
void RawFree(void* pointer) { std::free(pointer); }
#endif

void* New(std::size_t size) {
    Note(tally.news);
    // A zero-byte new must still return a non-null pointer, so it asks for one byte, and null
    // means failure alone.
    if (void* p = RawMalloc(size ? size : 1)) {
        Hold(p, 1);
        return p;
    }
    throw std::bad_alloc();
}
void* NewAligned(std::size_t size, std::align_val_t alignment) {
    Note(tally.news);
    if (void* p = RawAligned(static_cast<std::size_t>(alignment), size ? size : 1)) {
        Hold(p, 1);
        return p;
    }
    throw std::bad_alloc();
}
// Serves aligned and plain blocks alike, since free accepts both. Null returns before Note, so
// only real blocks count as frees.
void Delete(void* pointer) {
    if (!pointer) return;
    Note(tally.frees);
    Hold(pointer, -1);
    RawFree(pointer);
}

}  // namespace

void AllocationCounter::Start() {
    // backtrace loads its unwinder on first use; let that happen outside the count.
    void* warm[4];
    backtrace(warm, 4);
    tally = {};
    heldBytes = 0;
    // Lets Note take a new stack in this run.
    firstDepth = 0;
    counting = true;
}

AllocationCounter::Tally AllocationCounter::Stop() {
    // The tally and the stack stay as they are until the next Start, so PrintFirstStack still
    // works after Stop.
    counting = false;
    return tally;
}

bool AllocationCounter::countsCAllocations() { return GYRELANCE_COUNT_C_ALLOCATIONS != 0; }

void AllocationCounter::PrintFirstStack() {
    // backtrace_symbols_fd writes straight to the descriptor without calling malloc, unlike
    // backtrace_symbols.
    if (firstDepth > 0) backtrace_symbols_fd(firstStack, firstDepth, STDERR_FILENO);
}

// ---------------------------------------------------------------- replaced operators

void* operator new(std::size_t size) { return New(size); }
void* operator new[](std::size_t size) { return New(size); }
// The nothrow forms turn New's exception into null. A failed attempt is still counted, because
// Note runs before the allocation.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return New(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return New(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment) { return NewAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return NewAligned(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return NewAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return NewAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void* pointer) noexcept { Delete(pointer); }
void operator delete[](void* pointer) noexcept { Delete(pointer); }
// Size and alignment arguments can be ignored: Hold asks the allocator for the block's size.
void operator delete(void* pointer, std::size_t) noexcept { Delete(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Delete(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { Delete(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { Delete(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { Delete(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { Delete(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept { Delete(pointer); }
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept { Delete(pointer); }
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { Delete(pointer); }
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { Delete(pointer); }

// ---------------------------------------------------------------- C allocation functions

#if GYRELANCE_COUNT_C_ALLOCATIONS
extern "C" {
void* malloc(std::size_t size) noexcept {
    Note(tally.cAllocs);
    void* p = __libc_malloc(size);
    Hold(p, 1);
    return p;
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    Note(tally.cAllocs);
    void* p = __libc_calloc(count, size);
    Hold(p, 1);
    return p;
}
void* realloc(void* pointer, std::size_t size) noexcept {
    Note(tally.cAllocs);
    // Read before the call, since realloc may free the old block. The condition matches Hold's, so
    // bytes are never taken off without the new ones being added.
    const long before = pointer && counting && !inBacktrace ? static_cast<long>(malloc_usable_size(pointer)) : 0;
    void* p = __libc_realloc(pointer, size);
    // A failed realloc leaves the old block alive, so its bytes stay held; with size 0 glibc frees
    // it and returns null. Subtracting first keeps old and new from both entering the peak: 24
    // usable bytes grown to 104 add 80.
    if (p || size == 0) heldBytes -= before;
    Hold(p, 1);
    return p;
}
void free(void* pointer) noexcept {
    if (pointer) Note(tally.frees);
    Hold(pointer, -1);
    __libc_free(pointer);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
    Note(tally.cAllocs);
    void* p = __libc_memalign(alignment, size);
    Hold(p, 1);
    return p;
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    Note(tally.cAllocs);
    void* p = __libc_memalign(alignment, size);
    Hold(p, 1);
    return p;
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    // The alignment must be a power of two no smaller than a pointer: 32 & 31 is 0 and passes, 24
    // & 23 is 16 and is refused. Errors are returned, with the caller's pointer left untouched.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    Note(tally.cAllocs);
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    Hold(p, 1);
    *out = p;
    return 0;
}
}
#endif
