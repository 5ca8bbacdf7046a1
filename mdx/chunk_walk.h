// Small helpers that the chunk walks share. A walk runs once per pass; in the counting pass, and
// for a record the reading pass has no room for, its target record is null and the walk only
// steps over the bytes. So both passes take the same steps by construction.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "common/failure.h"
#include "mdx/byte_cursor.h"
#include "mdx/chunk_readers.h"
#include "mdx/model_memory.h"

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "arrays of words and floats are copied from the file as they stand: little-endian only"
#endif

namespace tarnvel {

// Record k of an array of count records, or null when the pass stores nothing there: the
// counting pass, an absent array, or a surplus record of an earlier chunk of the same kind.
template <typename T>
T* RecordAt(T* array, int32_t count, uint32_t k) {
    return k < uint32_t(CountIn(array, count)) ? &array[k] : nullptr;
}

// Whether n items of itemSize bytes each can still be in the file, and n is a count the model
// can hold. Divided rather than multiplied, so that nothing wraps on a 32-bit target.
inline bool ItemsFit(const ByteCursor& cursor, uint64_t n, uint32_t itemSize) {
    return n <= uint64_t(INT32_MAX) && n <= RemainingBytes(cursor) / itemSize;
}

// Records why n items of itemSize bytes cannot be taken at the position, naming the count when
// the file gave it. Answers 0.
inline int NoteItemsPastEnd(const ByteCursor& cursor, uint64_t n, uint32_t itemSize,
                            CountedItem item) {
    if (n > uint64_t(INT32_MAX) && n <= RemainingBytes(cursor) / itemSize)
        return NoteFailure(FailureKind::TooManyItems, n, uint64_t(item));
    if (item == CountedItem::None) return NoteReadPastEnd(cursor, n * itemSize);
    const uint64_t size = cursor.data != nullptr ? cursor.size : 0;
    return NoteFailure(FailureKind::CountPastEnd, n, uint64_t(item),
                       uint64_t(cursor.position) + n * itemSize, size);
}

// The ways to take bytes with one bounds check, each answering the first byte taken (or null,
// without moving, when the file ends first, and recording why):
//   TakeBytes         one record of n bytes;
//   TakeItems         n items of a fixed size (a track's keys);
//   TakeCountedItems  a count word, then that many items (geoset sub-chunks; geoset_chunks.cpp);
//   TakeChunkEntries  as many fixed-size entries as start before the chunk end (SEQS, PIVT, TEXS).
inline const uint8_t* TakeBytes(ByteCursor& cursor, uint32_t n) {
    if (!HasBytes(cursor, n)) return NoteReadPastEnd(cursor, n), nullptr;
    const uint8_t* start = cursor.data + cursor.position;
    cursor.position += n;
    return start;
}

// A track, a node's or a layer's "KMTF", opens with its tag, key count, interpolation type and
// global sequence id.
constexpr uint32_t kTrackHeaderSize = 16;
constexpr uint32_t kTrackTagSize = 4;

inline float LoadF32(const uint8_t* p) {
    const uint32_t bits = LoadU32(p);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// The coordinates a position may have: the upright turn about the centre of the vertices' box
// computes (max + min) / 2, p - centre, the turned point (|y cos| + |z sin|, cos about -4.4e-8)
// and adds the centre back, all in 32-bit floats: with every |coordinate| at most L that stays
// below about 3L. A bone without a pivot point takes the mean of its vertices, a float sum of at
// most 2^31 of them (the most the host numbers), below 2^31 L. With L = 1e28 both stay far below
// the largest float (3.4e38), so no turn or mean of an imported model overflows.
constexpr float kLargestCoordinate = 1e28f;

constexpr uint32_t FloatBits(float value) {
    return std::bit_cast<uint32_t>(value);
}

// Whether each of n floats at p is a number whose magnitude is at most that of the float whose
// bits are limitBits: the bits of non-negative floats order as their values do, infinity and NaN
// above every finite one. One compare per word and no branch, so that the pass over a geoset's
// arrays costs little beside their copy.
inline bool AllWithin(const uint8_t* p, uint64_t n, uint32_t limitBits) {
    uint32_t outside = 0;
    for (uint64_t i = 0; i < n; ++i) {
        uint32_t word;
        std::memcpy(&word, p + 4 * i, 4); // little-endian only, as the arrays copied whole
        outside |= (word & 0x7FFFFFFFu) > limitBits ? 1u : 0u;
    }
    return outside == 0;
}

constexpr uint32_t kLargestFiniteBits = 0x7F7FFFFFu;

inline bool AllFinite(const uint8_t* p, uint64_t n) {
    return AllWithin(p, n, kLargestFiniteBits);
}

inline bool AllCoordinatesFit(const uint8_t* p, uint64_t n) {
    return AllWithin(p, n, FloatBits(kLargestCoordinate));
}

// A name field of width bytes into a text field of fieldSize bytes (> width): the characters up
// to the first NUL or all width of them, terminated, the rest of the field zero.
inline void CopyName(char* field, size_t fieldSize, const uint8_t* name, size_t width) {
    std::memset(field, 0, fieldSize);
    size_t length = 0;
    while (length < width && name[length] != 0)
        ++length;
    std::memcpy(field, name, length);
}

// Entries of entrySize bytes that a loop "while the position is below the chunk end" reads, each
// read whole, from the current position.
inline uint64_t EntriesBefore(const ByteCursor& cursor, uint64_t chunkEnd, uint32_t entrySize) {
    if (chunkEnd <= cursor.position) return 0;
    return (chunkEnd - cursor.position + entrySize - 1) / entrySize;
}

// n items of itemSize bytes with one bounds check: the first item's byte, or null when the file
// cannot hold them or n is not a count the model can hold. item says what a count read from the
// file counts (None when n was worked out from a size).
inline const uint8_t* TakeItems(ByteCursor& cursor, uint64_t n, uint32_t itemSize,
                                CountedItem item) {
    if (!ItemsFit(cursor, n, itemSize)) return NoteItemsPastEnd(cursor, n, itemSize, item), nullptr;
    return TakeBytes(cursor, uint32_t(n) * itemSize);
}

// Steps over n items with one bounded skip.
inline int SkipItems(ByteCursor& cursor, uint64_t n, uint32_t itemSize, CountedItem item) {
    return TakeItems(cursor, n, itemSize, item) != nullptr;
}

// Every entry is read whole, so the entries a chunk holds are known before the first one is
// taken: one bounds check covers them all, and a chunk whose last entry the file does not hold
// fails before anything is stored.
inline const uint8_t* TakeChunkEntries(ByteCursor& cursor, uint64_t chunkEnd, uint32_t entrySize,
                                       uint32_t& n) {
    const uint64_t entries = EntriesBefore(cursor, chunkEnd, entrySize);
    const uint8_t* first = TakeItems(cursor, entries, entrySize, CountedItem::None);
    if (first != nullptr) n = uint32_t(entries);
    return first;
}

// The walk over a chunk of fixed-size entries (SEQS, PIVT, TEXS), in either pass: the counting
// pass sets count to the entries the chunk holds; the reading pass hands fill(record, entry) each
// entry that has a record, in file order.
template <typename Record, typename Fill>
int WalkFixedEntries(ByteCursor& cursor, uint64_t chunkEnd, uint32_t entrySize, Pass pass,
                     Record* records, int32_t& count, Fill fill) {
    uint32_t n = 0;
    const uint8_t* entries = TakeChunkEntries(cursor, chunkEnd, entrySize, n);
    TARNVEL_CHECK(entries != nullptr);
    if (pass == Pass::Count) {
        count = int32_t(n);
        return 1;
    }
    const uint32_t held = uint32_t(CountIn(records, count));
    for (uint32_t k = 0; k < n && k < held; ++k)
        fill(records[k], entries + size_t(k) * entrySize);
    return 1;
}

// Moves to an offset computed from sizes in the file. An offset past the file is kept past it
// (clamped to what a position can hold), so that the next read fails as it should.
inline void MoveTo(ByteCursor& cursor, uint64_t target) {
    cursor.position = target > UINT32_MAX ? UINT32_MAX : uint32_t(target);
}

// Puts a new array of n zero-filled elements in place of an owned array, releasing the old one.
// n must already have been checked against the file. Answers 0 when the allocation fails.
template <typename T>
int ReplaceArray(T*& array, int32_t& count, uint32_t n) {
    T* fresh = AllocateArray<T>(n);
    if (fresh == nullptr) return 0;
    ReleaseArray(array);
    array = fresh;
    count = int32_t(n);
    return 1;
}

} // namespace tarnvel
