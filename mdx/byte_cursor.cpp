/*
 * Releases the cursor's buffer and reports reads that would pass its end.
 */
#include "mdx/byte_cursor.h"

#include "common/failure.h"
#include "mdx/model_memory.h"

namespace tarnvel {

void FreeBuffer(ByteCursor& cursor) {
    ReleaseMemory(cursor.data);
    // With data null, HasBytes refuses every later read, even one of 0 bytes.
    cursor.data = nullptr;
    cursor.position = 0;
    cursor.size = 0;
}

int NoteReadPastEnd(const ByteCursor& cursor, uint64_t n) {
    const uint64_t size = cursor.data != nullptr ? cursor.size : 0;
    // The sum is 64-bit: position 8 plus n 0xFFFFFFFF gives 0x100000007, not 7.
    return NoteFailure(FailureKind::FileEnds, size, uint64_t(cursor.position) + n);
}

} // namespace tarnvel
