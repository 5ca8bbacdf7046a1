// Counts chosen so that count x item size wraps to a small number in 32-bit arithmetic, with
// just as many bytes behind them as the wrapped size asks for. A reader that multiplied first
// would take the small size for the truth on a 32-bit target; every one of these must fail
// cleanly there as on 64 bits.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/parsed_file.h"

namespace {

// n x itemSize, kept to its low 32 bits as a 32-bit multiplication would.
uint32_t Wrapped(uint32_t n, uint32_t itemSize) {
    return uint32_t(uint64_t(n) * itemSize);
}

TEST(SizeWrap, CountsWhoseByteSizeWrapsIn32BitsFail) {
    struct Case {
        const char* what;
        uint32_t count;
        uint32_t itemSize;
        std::function<void(MdxWriter&, const ByteWriter&)> build;
    };
    const auto subChunk = [](const char* tag) {
        return [tag](MdxWriter& w, const ByteWriter& body) {
            AddMinimalGeoset(w).SubChunk(tag, body);
        };
    };
    const auto track = [](const char* tag) {
        return [tag](MdxWriter& w, const ByteWriter& body) {
            AddMinimalGeoset(w);
            w.Bone("b", 0).RawTrack(ByteWriter().Tag(tag).Bytes(body));
        };
    };
    const Case cases[] = {
        {"VRTX", 0x15555556u, 12, subChunk("VRTX")}, // x 12 wraps to 8
        {"NRMS", 0x15555556u, 12, subChunk("NRMS")}, // x 12 wraps to 8
        {"UVBS", 0x20000001u, 8, subChunk("UVBS")},  // x 8 wraps to 8
        {"MTGC", 0x40000002u, 4, subChunk("MTGC")},  // x 4 wraps to 8
        {"PVTX", 0x80000004u, 2, subChunk("PVTX")},  // x 2 wraps to 8
        {"MATS", 0x40000002u, 4, subChunk("MATS")},  // x 4 wraps to 8
        {"KGTR", 0x10000001u, 16, track("KGTR")},    // linear keys: x 16 wraps to 16
        {"KGRT", 0x0CCCCCCDu, 20, track("KGRT")},    // linear keys: x 20 wraps to 4
    };
    for (const Case& c : cases) {
        const uint32_t wrapped = Wrapped(c.count, c.itemSize);
        ASSERT_LT(wrapped, 64u) << c.what;
        ByteWriter body;
        body.U32(c.count);
        const bool isTrack = std::string(c.what).rfind("KG", 0) == 0;
        if (isTrack) body.U32(0).U32(0xFFFFFFFFu); // interpolation type, global sequence
        body.Zeros(wrapped + 64);
        MdxWriter w;
        c.build(w, body);
        ParsedFile parsed(w);
        EXPECT_EQ(0, parsed.result) << c.what;
        EXPECT_LE(parsed.peakBytes, 16 * parsed.FileSize() + 4096) << c.what;
    }
}

} // namespace

// A geoset's end is computed as a chunk's is, in 64 bits: a size that would wrap to a point before
// the geoset in 32 bits does not make it an empty geoset after which its own sub-chunks are taken
// for the next geosets: it is a size past the chunk, and the reason names it.
TEST(SizeWrap, AGeosetSizeThatWouldWrapIn32BitsIsNoEmptyGeoset) {
    MdxWriter w;
    w.Version(800);
    w.Geoset().Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).Triangles({0, 1, 2}).Size(0xFFFFFFF8u);
    ParsedFile parsed(w);
    EXPECT_EQ(0, parsed.result);
    EXPECT_EQ("Chunk 'GEOS' at byte 16, geoset 0: declares 4,294,967,288 bytes, up to byte "
              "4,294,967,312, past the end of its chunk at byte 86.",
              parsed.message());
}
