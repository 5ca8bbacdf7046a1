#include <cstring>

#include "tests/support/parsed_file.h"

using namespace tarnvel;

namespace {

uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

TEST(ModelHeader, NameIsCutAtItsFirstNulOrAfterEightyCharacters) {
    struct Case {
        std::string written;
        std::string stored;
    } cases[] = {
        {"Footman", "Footman"},
        {std::string(80, 'm'), std::string(80, 'm')},
        {std::string("abcde\0fgh", 9), "abcde"},
    };
    for (const Case& c : cases) {
        MdxWriter w;
        w.Model(c.written);
        AddMinimalGeoset(w);
        ParsedFile parsed(w);
        ASSERT_EQ(1, parsed.result);
        EXPECT_EQ(c.stored, Text(parsed.model.modelName));
    }
}

// The header is 372 bytes whatever the chunk declares; the walk resumes at the declared end.
TEST(ModelHeader, ReadsFixedLengthWhateverTheChunkDeclares) {
    MdxWriter w;
    w.Chunk("MODL", ByteWriter().Name80("Short").Zeros(20)); // declares 100
    AddMinimalGeoset(w);
    w.Chunk("PADS", ByteWriter().Zeros(300));
    ParsedFile parsed(w);
    ASSERT_EQ(1, parsed.result);
    EXPECT_EQ("Short", Text(parsed.model.modelName));
    EXPECT_EQ(1, parsed.model.geosetCount);

    // Without the padding the file ends before the header's 372 bytes.
    MdxWriter cut;
    cut.Chunk("MODL", ByteWriter().Name80("Short").Zeros(20));
    AddMinimalGeoset(cut);
    EXPECT_EQ(0, ParsedFile(cut).result);
}

TEST(Sequences, EachEntryKeepsItsNameAndInterval) {
    MdxWriter w;
    w.Sequence("Stand", 0, 1000).Sequence(std::string(80, 's'), 3000, 2000);
    AddMinimalGeoset(w);
    ParsedFile parsed(w);
    ASSERT_EQ(1, parsed.result);
    ASSERT_EQ(2, parsed.model.sequenceCount);
    const SequenceRecord& a = parsed.model.sequences[0];
    const SequenceRecord& b = parsed.model.sequences[1];
    EXPECT_EQ("Stand", Text(a.name));
    EXPECT_EQ(0u, a.intervalStart);
    EXPECT_EQ(1000u, a.intervalEnd);
    EXPECT_EQ(std::string(80, 's'), Text(b.name));
    EXPECT_EQ(3000u, b.intervalStart); // start after end is kept as read
    EXPECT_EQ(2000u, b.intervalEnd);
}

TEST(Sequences, EmptyChunkGivesNoArray) {
    MdxWriter w;
    w.Chunk("SEQS", ByteWriter());
    AddMinimalGeoset(w);
    ParsedFile parsed(w);
    ASSERT_EQ(1, parsed.result);
    EXPECT_EQ(0, parsed.model.sequenceCount);
    EXPECT_EQ(nullptr, parsed.model.sequences);
}

// A chunk of 140 bytes holds one entry and the first 8 bytes of a second, which is read whole
// from the bytes after the chunk; the walk then resumes 140 bytes after the body start.
TEST(Sequences, EntryRunningPastTheChunkEndIsReadFromTheBytesAfterIt) {
    MdxWriter w;
    w.Chunk("SEQS", ByteWriter().Name80("Stand").U32(1).U32(2).Zeros(44).Name("WalkFast", 8));
    // The second entry's other 124 bytes: a chunk the walker passes over, whose header continues
    // the name ("PADS", then the size 116 = 't' and a NUL) and whose body holds the interval.
    w.Chunk("PADS", ByteWriter().Zeros(64).U32(7).U32(9).Zeros(44));
    AddMinimalGeoset(w);
    ParsedFile parsed(w);
    ASSERT_EQ(1, parsed.result);
    ASSERT_EQ(2, parsed.model.sequenceCount);
    EXPECT_EQ("WalkFastPADSt", Text(parsed.model.sequences[1].name));
    EXPECT_EQ(7u, parsed.model.sequences[1].intervalStart);
    EXPECT_EQ(9u, parsed.model.sequences[1].intervalEnd);
    EXPECT_EQ(1, parsed.model.geosetCount);

    // The same chunk at the end of the file: the second entry does not fit.
    MdxWriter last;
    AddMinimalGeoset(last);
    last.Chunk("SEQS", ByteWriter().Name80("Stand").U32(1).U32(2).Zeros(44).Name("WalkFast", 8));
    EXPECT_EQ(0, ParsedFile(last).result);
}

TEST(Pivots, KeptInFileOrderBitForBit) {
    MdxWriter w;
    w.Pivot({1, 2, 3}).Pivot({-0.0f, -1e28f, 1e-40f}).Pivot({4, 5, 6});
    AddMinimalGeoset(w);
    ParsedFile parsed(w);
    ASSERT_EQ(1, parsed.result);
    ASSERT_EQ(3, parsed.model.pivotCount);
    const PivotPoint* p = parsed.model.pivots;
    EXPECT_EQ(1.0f, p[0].x);
    EXPECT_EQ(6.0f, p[2].z);
    EXPECT_EQ(Bits(-0.0f), Bits(p[1].x));
    EXPECT_EQ(Bits(-1e28f), Bits(p[1].y)); // the largest magnitude a coordinate may have
    EXPECT_EQ(Bits(1e-40f), Bits(p[1].z));
}

} // namespace
