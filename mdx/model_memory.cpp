/*
 * Hands out zeroed heap blocks and keeps a running total of the bytes held, refusing a request
 * that would take the total past the current bound. A header in front of each block stores its
 * size, so a release needs only the pointer to lower the total. Setting or clearing the bound
 * leaves the total alone, so blocks already held count against a new bound.
 */
#include "mdx/model_memory.h"

#include <cstdlib>

#include "common/failure.h"

namespace tarnvel {

namespace {

// Each block carries its size in front so that releases can be accounted for.
struct alignas(std::max_align_t) BlockHeader {
    uint64_t bytes;
};

uint64_t gLiveBytes = 0;
uint64_t gBound = 0;
uint64_t gBoundFileSize = 0;

#if defined(TARNVEL_ALLOCATION_HOOKS)
AllocationStats gStats;
#endif

} // namespace

#if defined(TARNVEL_ALLOCATION_HOOKS)
AllocationStats& GetAllocationStats() {
    return gStats;
}

void ResetAllocationStats() {
    gStats = AllocationStats{};
}
#endif

void SetMemoryBound(uint64_t fileSize) {
    gBound = kMemoryBytesPerFileByte * fileSize + kMemorySlack;
    gBoundFileSize = fileSize;
}

void ClearMemoryBound() {
    gBound = 0;
    gBoundFileSize = 0;
}

uint64_t MemoryBound() {
    return gBound;
}

uint64_t MemoryBoundFileSize() {
    return gBoundFileSize;
}

uint64_t LiveBytes() {
    return gLiveBytes;
}

int CheckMemoryRoom(uint64_t bytes) {
    // Comparing with the room left avoids a sum that could wrap, and the clamp gives zero room
    // when the total already exceeds the bound. A 1000-byte file gives a bound of 1112576; with
    // 1112000 live, 576 bytes pass and 577 fail.
    if (gBound == 0 || bytes <= gBound - (gLiveBytes < gBound ? gLiveBytes : gBound)) return 1;
    return NoteFailure(FailureKind::MemoryPastBound, gLiveBytes + bytes, gBound, gBoundFileSize);
}

void* AllocateZeroed(int64_t count, size_t elementSize) {
    if (count <= 0 || elementSize == 0) return nullptr;
    // Reject a byte size that size_t cannot hold (on 32-bit targets this bites long before 2^63).
    if (uint64_t(count) > (SIZE_MAX - sizeof(BlockHeader)) / elementSize) {
        const bool wraps = uint64_t(count) > UINT64_MAX / elementSize;
        NoteFailure(FailureKind::OutOfMemory, wraps ? UINT64_MAX : uint64_t(count) * elementSize);
        return nullptr;
    }
    const size_t bytes = size_t(count) * elementSize;
    if (!CheckMemoryRoom(bytes)) return nullptr;
#if defined(TARNVEL_ALLOCATION_HOOKS)
    // Requests refused above are not counted, so they do not shift failAtCall.
    ++gStats.calls;
    if (gStats.failAtCall != 0 && gStats.calls == gStats.failAtCall) {
        NoteFailure(FailureKind::OutOfMemory, gLiveBytes + bytes);
        return nullptr;
    }
#endif
    auto* header = static_cast<BlockHeader*>(std::calloc(1, sizeof(BlockHeader) + bytes));
    if (header == nullptr) {
        NoteFailure(FailureKind::OutOfMemory, gLiveBytes + bytes);
        return nullptr;
    }
    header->bytes = bytes;
    gLiveBytes += bytes;
#if defined(TARNVEL_ALLOCATION_HOOKS)
    gStats.liveBytes += bytes;
    if (gStats.liveBytes > gStats.peakBytes) gStats.peakBytes = gStats.liveBytes;
#endif
    // The header's size is a multiple of its alignment, so the caller's pointer suits any ordinary
    // type.
    return header + 1;
}

namespace {

// The block's bytes leave the count of live bytes, once.
BlockHeader* Uncounted(void* block) {
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    gLiveBytes -= header->bytes;
#if defined(TARNVEL_ALLOCATION_HOOKS)
    gStats.liveBytes -= header->bytes;
#endif
    // With zero left here, releasing an exempted block later subtracts nothing more.
    header->bytes = 0;
    return header;
}

} // namespace

void ReleaseMemory(void* block) {
    if (block == nullptr) return;
    std::free(Uncounted(block));
}

void ExemptFromBound(void* block) {
    if (block != nullptr) Uncounted(block);
}

} // namespace tarnvel
