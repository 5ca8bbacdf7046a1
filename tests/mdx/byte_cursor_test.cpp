#include "mdx/byte_cursor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

ByteCursor Over(std::vector<uint8_t>& bytes, uint32_t position = 0) {
    return ByteCursor{bytes.data(), position, uint32_t(bytes.size())};
}

TEST(ByteCursor, ReadU32IsLittleEndianAndFailsWithoutMovingWhenShort) {
    std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7};
    ByteCursor cursor = Over(bytes);
    uint32_t value = 99;
    ASSERT_EQ(ReadU32(cursor, value), 1);
    EXPECT_EQ(value, 0x04030201u);
    EXPECT_EQ(cursor.position, 4u);

    // Three bytes left: fails, stores 0, stays put.
    value = 99;
    EXPECT_EQ(ReadU32(cursor, value), 0);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(cursor.position, 4u);

    // Exactly four left: succeeds and ends at the size.
    cursor.position = 3;
    EXPECT_EQ(ReadU32(cursor, value), 1);
    EXPECT_EQ(cursor.position, cursor.size);
}

TEST(ByteCursor, ZeroLengthReadsSucceedUpToTheEnd) {
    std::vector<uint8_t> bytes = {1, 2, 3};
    for (uint32_t position = 0; position <= 3; ++position) {
        ByteCursor cursor = Over(bytes, position);
        uint8_t sink = 0;
        EXPECT_EQ(ReadBytes(cursor, &sink, 0), 1) << position;
        EXPECT_EQ(SkipBytes(cursor, 0), 1) << position;
        EXPECT_EQ(cursor.position, position);
    }
}

TEST(ByteCursor, HugeCountsFailInsteadOfWrapping) {
    std::vector<uint8_t> bytes(16, 0xEE);
    uint8_t sink[16] = {};
    for (uint32_t n : {0xFFFFFFFFu, 0xFFFFFFF4u, 0x80000000u, 17u}) {
        ByteCursor cursor = Over(bytes, 4);
        EXPECT_EQ(SkipBytes(cursor, n), 0) << n;
        EXPECT_EQ(ReadBytes(cursor, sink, n), 0) << n;
        EXPECT_EQ(cursor.position, 4u);
    }
    // A position beyond the size (left by the walker at a chunk end) fails every read.
    ByteCursor beyond = Over(bytes, 20);
    uint32_t value = 7;
    EXPECT_EQ(ReadU32(beyond, value), 0);
    EXPECT_EQ(SkipU32(beyond), 0);
    EXPECT_EQ(ReadBytes(beyond, sink, 0), 0);
    EXPECT_EQ(beyond.position, 20u);
}

TEST(ByteCursor, EmptyCursorFailsEveryRead) {
    ByteCursor cursor{nullptr, 0, 0};
    uint32_t value = 5;
    uint8_t sink = 0;
    EXPECT_EQ(ReadU32(cursor, value), 0);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(SkipU32(cursor), 0);
    EXPECT_EQ(SkipBytes(cursor, 0), 0);
    EXPECT_EQ(ReadBytes(cursor, &sink, 0), 0);
}

TEST(ByteCursor, ReadBytesNeedsADestinationAndCopiesExactly) {
    std::vector<uint8_t> bytes = {9, 8, 7, 6};
    ByteCursor cursor = Over(bytes);
    EXPECT_EQ(ReadBytes(cursor, nullptr, 2), 0);
    EXPECT_EQ(cursor.position, 0u);
    uint8_t out[3] = {0, 0, 0x55};
    ASSERT_EQ(ReadBytes(cursor, out, 2), 1);
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(out[1], 8);
    EXPECT_EQ(out[2], 0x55);
    EXPECT_EQ(cursor.position, 2u);
}

} // namespace
