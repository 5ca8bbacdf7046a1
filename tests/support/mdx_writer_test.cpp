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

    EXPECT_EQ(TagAt(bytes, 0), "MDLX");
    EXPECT_EQ(TagAt(bytes, 4), "VERS");
    EXPECT_EQ(WordAt(bytes, 8), 4u);
    EXPECT_EQ(WordAt(bytes, 12), 800u);

    // MTLS: material = size, priority, flags, LAYS, count, one layer of 28 + a 24-byte track.
    EXPECT_EQ(TagAt(bytes, 16), "MTLS");
    EXPECT_EQ(WordAt(bytes, 20), 72u);
    EXPECT_EQ(WordAt(bytes, 24), 72u);
    EXPECT_EQ(TagAt(bytes, 36), "LAYS");
    EXPECT_EQ(WordAt(bytes, 40), 1u);
    EXPECT_EQ(WordAt(bytes, 44), 52u);
    EXPECT_EQ(WordAt(bytes, 56), 3u);
    EXPECT_EQ(TagAt(bytes, 72), "KMTA");

    // BONE: node of 96 + a 56-byte track with tangents (16 + 40), then the two trailing words.
    const size_t bone = 16 + 8 + 72;
    EXPECT_EQ(TagAt(bytes, bone), "BONE");
    EXPECT_EQ(WordAt(bytes, bone + 4), 96u + 56u + 8u);
    EXPECT_EQ(WordAt(bytes, bone + 8), 152u);
    EXPECT_EQ(WordAt(bytes, bone + 8 + 84), 7u);
    EXPECT_EQ(WordAt(bytes, bone + 8 + 88), 0xFFFFFFFFu);
    EXPECT_EQ(TagAt(bytes, bone + 8 + 96), "KGTR");
    EXPECT_EQ(bytes.size(), bone + 8 + 160);
}

TEST(MdxWriter, ItemsOfOneKindShareAChunkUntilToldOtherwise) {
    MdxWriter w("");
    w.Sequence("a", 0, 1).Sequence("b", 2, 3).NextChunk().Sequence("c", 4, 5);
    w.Geoset().Size(2);
    w.ChunkSize(0xFFFFFFF0u);
    const std::vector<uint8_t> bytes = w.Bytes();
    EXPECT_EQ(TagAt(bytes, 0), "SEQS");
    EXPECT_EQ(WordAt(bytes, 4), 264u);
    EXPECT_EQ(TagAt(bytes, 8 + 264), "SEQS");
    EXPECT_EQ(WordAt(bytes, 8 + 264 + 4), 132u);
    const size_t geos = 8 + 264 + 8 + 132;
    EXPECT_EQ(TagAt(bytes, geos), "GEOS");
    EXPECT_EQ(WordAt(bytes, geos + 4), 0xFFFFFFF0u);
    EXPECT_EQ(WordAt(bytes, geos + 8), 2u);
}

TEST(MdxWriter, NameFieldsAreCutAndPadded) {
    ByteWriter w;
    w.Name(std::string(90, 'x'), 80).Name("ab", 4);
    ASSERT_EQ(w.Size(), 84u);
    EXPECT_EQ(w.bytes[79], 'x');
    EXPECT_EQ(w.bytes[81], 'b');
    EXPECT_EQ(w.bytes[82], 0);
}

} // namespace
