/*
 * Checks the bounds rules of the cursor reads and skips on small byte vectors. Each call answers 1
 * or 0, and the tests look at the position as well: a success moves it by the bytes taken, a
 * failure leaves it alone. The tests share no state, as each one makes its own bytes and cursors.
 */
#include "mdx/byte_cursor.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tarnvel;

namespace {

// The cursor points into the vector's own storage, so the vector must outlive it and must not be
// resized while it is in use.
ByteCursor Over(std::vector<uint8_t>& bytes, uint32_t position = 0) {
    return ByteCursor{bytes.data(), position, uint32_t(bytes.size())};
}

TEST(ByteCursor, ReadU32IsLittleEndianAndFailsWithoutMovingWhenShort) {
    std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7};
    ByteCursor cursor = Over(bytes);
    uint32_t value = 99;
    ASSERT_EQ(1, ReadU32(cursor, value));
    EXPECT_EQ(0x04030201u, value);
    EXPECT_EQ(4u, cursor.position);

    // Three bytes left: fails, stores 0, stays put.
    value = 99;
    EXPECT_EQ(0, ReadU32(cursor, value));
    EXPECT_EQ(0u, value);
    EXPECT_EQ(4u, cursor.position);

    // Exactly four left: succeeds and ends at the size.
    cursor.position = 3;
    EXPECT_EQ(1, ReadU32(cursor, value));
    EXPECT_EQ(cursor.size, cursor.position);
}

TEST(ByteCursor, ZeroLengthReadsSucceedUpToTheEnd) {
    std::vector<uint8_t> bytes = {1, 2, 3};
    // Position 3 equals the size and is included: nothing is left there, yet taking nothing still
    // succeeds.
    for (uint32_t position = 0; position <= 3; ++position) {
        ByteCursor cursor = Over(bytes, position);
        uint8_t sink = 0;
        EXPECT_EQ(1, ReadBytes(cursor, &sink, 0)) << position;
        EXPECT_EQ(1, SkipBytes(cursor, 0)) << position;
        EXPECT_EQ(position, cursor.position);
    }
}

TEST(ByteCursor, HugeCountsFailInsteadOfWrapping) {
    std::vector<uint8_t> bytes(16, 0xEE);
    uint8_t sink[16] = {};
    // Position 4 of 16 leaves 12 bytes. In 32 bits 4 + 0xFFFFFFFF wraps to 3, which would pass a
    // check of the sum against the size; 17 is simply too many.
    for (uint32_t n : {0xFFFFFFFFu, 0xFFFFFFF4u, 0x80000000u, 17u}) {
        ByteCursor cursor = Over(bytes, 4);
        EXPECT_EQ(0, SkipBytes(cursor, n)) << n;
        EXPECT_EQ(0, ReadBytes(cursor, sink, n)) << n;
        EXPECT_EQ(4u, cursor.position);
    }
    // A position beyond the size (left by the walker at a chunk end) fails every read.
    ByteCursor beyond = Over(bytes, 20);
    uint32_t value = 7;
    EXPECT_EQ(0, ReadU32(beyond, value));
    EXPECT_EQ(0, SkipU32(beyond));
    EXPECT_EQ(0, ReadBytes(beyond, sink, 0));
    EXPECT_EQ(20u, beyond.position);
}

TEST(ByteCursor, EmptyCursorFailsEveryRead) {
    // The position equals the size here too, but with null data and size 0 even zero-length calls
    // fail.
    ByteCursor cursor{nullptr, 0, 0};
    uint32_t value = 5;
    uint8_t sink = 0;
    EXPECT_EQ(0, ReadU32(cursor, value));
    EXPECT_EQ(0u, value);
    EXPECT_EQ(0, SkipU32(cursor));
    EXPECT_EQ(0, SkipBytes(cursor, 0));
    EXPECT_EQ(0, ReadBytes(cursor, &sink, 0));
}

TEST(ByteCursor, ReadBytesNeedsADestinationAndCopiesExactly) {
    std::vector<uint8_t> bytes = {9, 8, 7, 6};
    ByteCursor cursor = Over(bytes);
    EXPECT_EQ(0, ReadBytes(cursor, nullptr, 2));
    EXPECT_EQ(0u, cursor.position);
    // The third byte is a marker: it must survive a read of two.
    uint8_t out[3] = {0, 0, 0x55};
    ASSERT_EQ(1, ReadBytes(cursor, out, 2));
    EXPECT_EQ(9, out[0]);
    EXPECT_EQ(8, out[1]);
    EXPECT_EQ(0x55, out[2]);
    EXPECT_EQ(2u, cursor.position);
}

} // namespace
