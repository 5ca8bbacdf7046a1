/*
 * Replaces the C allocation functions with wrappers that pass each request to glibc and book the
 * block's usable size in shared atomic counters. Allocations add through Handed, free subtracts,
 * and realloc books the difference. A measurement calls StartCountingPeak before the work and
 * PeakBytesSinceStart after it.
 */
#include "tests/textures/peak/counting_allocator.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

// glibc's own allocator under its exported names; the functions below replace the public ones
// for the whole program, shared libraries included.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace {

std::atomic<int64_t> gHeld{0};
std::atomic<int64_t> gPeak{0};
std::atomic<int64_t> gStart{0};

void Counted(int64_t change) {
    const int64_t held = gHeld.fetch_add(change, std::memory_order_relaxed) + change;
    int64_t peak = gPeak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once this total is stored or another thread
    // has recorded one at least as high.
    while (held > peak && !gPeak.compare_exchange_weak(peak, held, std::memory_order_relaxed)) {
    }
}

int64_t SizeOf(void* block) {
    return block != nullptr ? int64_t(malloc_usable_size(block)) : 0;
}

// A null block counts as 0 bytes, so a failed allocation passes through without changing the
// totals.
void* Handed(void* block) {
    Counted(SizeOf(block));
    return block;
}

} // namespace

int64_t HeldBytes() {
    return gHeld.load(std::memory_order_relaxed);
}

void StartCountingPeak() {
    gStart = HeldBytes();
    // With 100 bytes held here, a rise to 150 and a fall back to 100 still reports 50.
    gPeak = gStart.load();
}

int64_t PeakBytesSinceStart() {
    return gPeak.load(std::memory_order_relaxed) - gStart.load(std::memory_order_relaxed);
}

extern "C" {

void* malloc(size_t size) {
    return Handed(__libc_malloc(size));
}

void* calloc(size_t count, size_t size) {
    return Handed(__libc_calloc(count, size));
}

void* realloc(void* block, size_t size) {
    // Read before the call, since realloc may free the old block.
    const int64_t before = SizeOf(block);
    void* moved = __libc_realloc(block, size);
    // Null: either the block was freed (a size of 0) or it was left as it was.
    if (moved != nullptr)
        Counted(SizeOf(moved) - before);
    else if (size == 0)
        Counted(-before);
    return moved;
}

void free(void* block) {
    Counted(-SizeOf(block));
    __libc_free(block);
}

void* memalign(size_t alignment, size_t size) {
    return Handed(__libc_memalign(alignment, size));
}

void* aligned_alloc(size_t alignment, size_t size) {
    return Handed(__libc_memalign(alignment, size));
}

int posix_memalign(void** block, size_t alignment, size_t size) {
    // A power of two shares no bit with its predecessor: 32 & 31 is 0, but 24 & 23 is 16, so 24 is
    // refused.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* aligned = Handed(__libc_memalign(alignment, size));
    if (aligned == nullptr) return ENOMEM;
    *block = aligned;
    return 0;
}

void* valloc(size_t size) {
    return Handed(__libc_memalign(4096, size));
}

void* pvalloc(size_t size) {
    // Rounds up to whole 4096-byte pages: 5000 becomes 8192.
    return Handed(__libc_memalign(4096, (size + 4095) / 4096 * 4096));
}

} // extern "C"
