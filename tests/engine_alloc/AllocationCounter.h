#pragma once

// Counts the heap allocations of this test program while switched on: every form of operator new (plain,
// array, nothrow, aligned, and their deletes), and the C allocation functions that libraries call directly
// (Box2D allocates with malloc). Under AddressSanitizer, which owns malloc, only operator new is counted.
class AllocationCounter {
public:
    struct Tally {
        long news = 0;     // operator new, any form
        long cAllocs = 0;  // malloc, calloc, realloc, aligned_alloc, posix_memalign, memalign
        long frees = 0;    // operator delete and free
        // The most bytes held at once by what was allocated while counting (as the allocator sizes the blocks),
        // less what was freed meanwhile of blocks from before.
        long peakBytes = 0;
        long total() const { return news + cAllocs; }
    };

    static void Start();
    static Tally Stop();
    static bool countsCAllocations();
    // The stack of the first operator new since Start, to standard error (addresses; addr2line reads them).
    static void PrintFirstStack();
};
