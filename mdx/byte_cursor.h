// A bounded forward reader over the whole model file held in one buffer. Every read checks that
// all of its bytes are there before it takes any, and fails without moving otherwise.
#pragma once

#include <cstdint>
#include <cstring>

namespace tarnvel {

struct ByteCursor {
    uint8_t* data;     // owned; null when the cursor is empty
    uint32_t position; // offset of the next read
    uint32_t size;     // bytes in the buffer
};

// Records that a read of n bytes at the position passes the end of the file. Answers 0.
int NoteReadPastEnd(const ByteCursor& cursor, uint64_t n);

// Written as n > size - position so that a huge n taken from the file cannot wrap the sum. Only
// asks; the reads below also record why they fail.
inline bool HasBytes(const ByteCursor& cursor, uint32_t n) {
    return cursor.data != nullptr && cursor.position <= cursor.size &&
           n <= cursor.size - cursor.position;
}

inline int ReadBytes(ByteCursor& cursor, void* destination, uint32_t n) {
    if (destination == nullptr || !HasBytes(cursor, n)) return NoteReadPastEnd(cursor, n);
    if (n != 0) std::memcpy(destination, cursor.data + cursor.position, n);
    cursor.position += n;
    return 1;
}

// The little-endian word at p, whatever the machine's byte order.
inline uint32_t LoadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline int ReadU32(ByteCursor& cursor, uint32_t& result) {
    if (!HasBytes(cursor, 4)) {
        result = 0;
        return NoteReadPastEnd(cursor, 4);
    }
    result = LoadU32(cursor.data + cursor.position);
    cursor.position += 4;
    return 1;
}

inline int SkipBytes(ByteCursor& cursor, uint32_t n) {
    if (!HasBytes(cursor, n)) return NoteReadPastEnd(cursor, n);
    cursor.position += n;
    return 1;
}

inline int SkipU32(ByteCursor& cursor) {
    return SkipBytes(cursor, 4);
}

// Bytes left after the position (0 when the position lies beyond the end).
inline uint32_t RemainingBytes(const ByteCursor& cursor) {
    return cursor.data != nullptr && cursor.position <= cursor.size ? cursor.size - cursor.position
                                                                    : 0;
}

void FreeBuffer(ByteCursor& cursor);

} // namespace tarnvel
