// Every allocation of the plug-in goes through here: one zero-filled block per array, its byte
// size checked for overflow before anything is asked of the allocator.
#pragma once

#include <cstddef>
#include <cstdint>

// A zero-filled block of count elements of elementSize bytes, or null when count is not
// positive, when the byte size cannot be represented, or when the allocation fails.
void* AllocateZeroed(int64_t count, size_t elementSize);
void ReleaseMemory(void* block);

template <typename T>
T* AllocateArray(int64_t count) {
    return static_cast<T*>(AllocateZeroed(count, sizeof(T)));
}

// Frees an owned array and marks it absent.
template <typename T>
void ReleaseArray(T*& array) {
    ReleaseMemory(array);
    array = nullptr;
}

#if defined(TARNVEL_ALLOCATION_HOOKS)
// Test builds only: observe and fail the plug-in's allocations.
struct AllocationStats {
    uint64_t calls;      // allocation requests seen
    uint64_t liveBytes;  // bytes currently held
    uint64_t peakBytes;  // most bytes held at once
    uint64_t failAtCall; // 1-based request number to fail; 0 for none
};
AllocationStats& GetAllocationStats();
void ResetAllocationStats();
#endif
