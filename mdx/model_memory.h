// Every allocation of the plug-in goes through here: one zero-filled block per array, its byte
// size checked for overflow before anything is asked of the allocator. The live bytes are counted
// in every build, and while a model file is read and imported they are held below a bound that
// grows with the file: no file, whatever it declares, can make the plug-in take more.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarnvel {

// A zero-filled block of count elements of elementSize bytes, or null when count is not
// positive, when the byte size cannot be represented, when the block would take the live bytes
// past the bound, or when the allocation fails; the last three record why.
void* AllocateZeroed(int64_t count, size_t elementSize);
void ReleaseMemory(void* block);
// Takes a block out of the live bytes as if it had been released, for a block that leaves the
// plug-in's hands still held (a program that looks at the file's bytes after the read command);
// it is released with ReleaseMemory all the same.
void ExemptFromBound(void* block);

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

// The bound while a file of fileSize bytes is read and imported: 64 times its size plus 1 MiB,
// its own buffer included. Real models take a few times their size.
constexpr uint64_t kMemoryBytesPerFileByte = 64;
constexpr uint64_t kMemorySlack = uint64_t(1) << 20;
void SetMemoryBound(uint64_t fileSize);
void ClearMemoryBound();
uint64_t MemoryBound();         // 0 when there is none
uint64_t MemoryBoundFileSize(); // the size the bound was set for
uint64_t LiveBytes();
// Whether bytes more can be allocated without passing the bound; records why not. Answers 1 or
// 0.
int CheckMemoryRoom(uint64_t bytes);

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

} // namespace tarnvel
