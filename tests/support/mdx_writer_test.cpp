#include "tools/mdx_writer/mdx_writer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

std::string TagAt(const std::vector<uint8_t>& bytes, size_t offset) {
    return std::string(reinterpret_cast<const char*>(bytes.data() + offset), 4);
}

// The size words the writer computes are what every fixture relies on.
TEST(MdxWriter, ComputesSizeWordsAsTheFormatLaysThemOut) {
    MdxWriter w;
    w.Version(800);
    w.Material().Layer(3).AlphaTrack(0, {{0, 1.0f}});
    w.Bone("b", 7).Translation(2, {{0, {1, 2, 3}}});
    const std::vector<uint8_t> bytes = w.Bytes();

    EXPECT_EQ("MDLX", TagAt(bytes, 0));
    EXPECT_EQ("VERS", TagAt(bytes, 4));
    EXPECT_EQ(4u, WordAt(bytes, 8));
    EXPECT_EQ(800u, WordAt(bytes, 12));

    // MTLS: material = size, priority, flags, LAYS, count, one layer of 28 + a 24-byte track.
    EXPECT_EQ("MTLS", TagAt(bytes, 16));
    EXPECT_EQ(72u, WordAt(bytes, 20));
    EXPECT_EQ(72u, WordAt(bytes, 24));
    EXPECT_EQ("LAYS", TagAt(bytes, 36));
    EXPECT_EQ(1u, WordAt(bytes, 40));
    EXPECT_EQ(52u, WordAt(bytes, 44));
    EXPECT_EQ(3u, WordAt(bytes, 56));
    EXPECT_EQ("KMTA", TagAt(bytes, 72));

    // BONE: node of 96 + a 56-byte track with tangents (16 + 40), then the two trailing words.
    const size_t bone = 16 + 8 + 72;
    EXPECT_EQ("BONE", TagAt(bytes, bone));
    EXPECT_EQ(96u + 56u + 8u, WordAt(bytes, bone + 4));
    EXPECT_EQ(152u, WordAt(bytes, bone + 8));
    EXPECT_EQ(7u, WordAt(bytes, bone + 8 + 84));
    EXPECT_EQ(0xFFFFFFFFu, WordAt(bytes, bone + 8 + 88));
    EXPECT_EQ("KGTR", TagAt(bytes, bone + 8 + 96));
    EXPECT_EQ(bone + 8 + 160, bytes.size());
}

TEST(MdxWriter, ItemsOfOneKindShareAChunkUntilToldOtherwise) {
    MdxWriter w("");
    w.Sequence("a", 0, 1).Sequence("b", 2, 3).NextChunk().Sequence("c", 4, 5);
    w.Geoset().Size(2);
    w.ChunkSize(0xFFFFFFF0u);
    const std::vector<uint8_t> bytes = w.Bytes();
    EXPECT_EQ("SEQS", TagAt(bytes, 0));
    EXPECT_EQ(264u, WordAt(bytes, 4));
    EXPECT_EQ("SEQS", TagAt(bytes, 8 + 264));
    EXPECT_EQ(132u, WordAt(bytes, 8 + 264 + 4));
    const size_t geos = 8 + 264 + 8 + 132;
    EXPECT_EQ("GEOS", TagAt(bytes, geos));
    EXPECT_EQ(0xFFFFFFF0u, WordAt(bytes, geos + 4));
    EXPECT_EQ(2u, WordAt(bytes, geos + 8));
}

TEST(MdxWriter, NameFieldsAreCutAndPadded) {
    ByteWriter w;
    w.Name(std::string(90, 'x'), 80).Name("ab", 4);
    ASSERT_EQ(84u, w.Size());
    EXPECT_EQ('x', w.bytes[79]);
    EXPECT_EQ('b', w.bytes[81]);
    EXPECT_EQ(0, w.bytes[82]);
}

} // namespace
