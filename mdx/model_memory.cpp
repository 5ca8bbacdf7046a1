#include "mdx/model_memory.h"

#include <cstdlib>

#if defined(TARNVEL_ALLOCATION_HOOKS)
namespace {
AllocationStats gStats;

// Each block carries its size in front so that releases can be accounted for.
struct alignas(std::max_align_t) BlockHeader {
    uint64_t bytes;
};
} // namespace

AllocationStats& GetAllocationStats() {
    return gStats;
}

void ResetAllocationStats() {
    gStats = AllocationStats{};
}
#endif

void* AllocateZeroed(int64_t count, size_t elementSize) {
    if (count <= 0 || elementSize == 0) return nullptr;
    // Reject a byte size that size_t cannot hold (on 32-bit targets this bites long before 2^63).
    if (uint64_t(count) > SIZE_MAX / elementSize) return nullptr;
    const size_t bytes = size_t(count) * elementSize;
#if defined(TARNVEL_ALLOCATION_HOOKS)
    ++gStats.calls;
    if (gStats.failAtCall != 0 && gStats.calls == gStats.failAtCall) return nullptr;
    if (bytes > SIZE_MAX - sizeof(BlockHeader)) return nullptr;
    auto* header = static_cast<BlockHeader*>(std::calloc(1, sizeof(BlockHeader) + bytes));
    if (header == nullptr) return nullptr;
    header->bytes = bytes;
    gStats.liveBytes += bytes;
    if (gStats.liveBytes > gStats.peakBytes) gStats.peakBytes = gStats.liveBytes;
    return header + 1;
#else
    return std::calloc(1, bytes);
#endif
}

void ReleaseMemory(void* block) {
    if (block == nullptr) return;
#if defined(TARNVEL_ALLOCATION_HOOKS)
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    gStats.liveBytes -= header->bytes;
    std::free(header);
#else
    std::free(block);
#endif
}
