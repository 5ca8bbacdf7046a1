#include "mdx/parse_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/parsed_file.h"

using namespace tarnvel;

namespace {

// The smallest file that parses: one geoset with one vertex.
MdxWriter OneGeoset() {
    MdxWriter w;
    w.Version(800);
    w.Geoset().Vertices({{1, 2, 3}});
    return w;
}

TEST(ParseModel, MagicAloneHasNoGeometry) {
    ParsedFile p(MdxWriter().Bytes());
    EXPECT_EQ(0, p.result);
    EXPECT_EQ("No geometry found.", p.message());
}

TEST(ParseModel, RejectsShortFilesAndOtherMagicsWithTheirReason) {
    const std::string notAModel = "Not a model file: it does not start with MDLX.";
    const std::pair<std::vector<uint8_t>, std::string> files[] = {
        {{}, "The file is empty."},
        {{'M', 'D', 'L'}, "The file is only 3 bytes long: too short for a model file."},
        {{'M', 'D', 'L', 'x'}, notAModel},
        {{'X', 'D', 'L', 'M'}, notAModel},
        {MdxWriter("MDL ").Bytes(), notAModel}};
    for (const auto& [file, reason] : files) {
        ParsedFile p(file);
        EXPECT_EQ(0, p.result) << file.size();
        EXPECT_EQ(reason, p.message()) << file.size();
    }
}

TEST(ParseModel, OneGeosetParsesWithOneDefaultMaterial) {
    ParsedFile p(OneGeoset().Bytes());
    ASSERT_EQ(1, p.result);
    EXPECT_EQ(800u, p.model.version);
    EXPECT_EQ(1, p.model.geosetCount);
    ASSERT_EQ(1, p.model.materialCount);
    EXPECT_EQ(-1, p.model.materials[0].textureIds[0]);
    EXPECT_EQ(-1, p.model.materials[0].textureIds[1]);
    EXPECT_EQ(0.0f, p.model.materials[0].alpha);
    EXPECT_EQ(0, p.model.geosets[0].materialId);
    EXPECT_EQ(nullptr, p.model.sequences);
    EXPECT_EQ(nullptr, p.model.bones);
    EXPECT_EQ(nullptr, p.model.helpers);
    EXPECT_EQ(nullptr, p.model.pivots);
    EXPECT_EQ(nullptr, p.model.textures);
}

TEST(ParseModel, TrailingBytesAfterTheLastChunkFail) {
    const std::vector<uint8_t> exact = OneGeoset().Bytes();
    EXPECT_EQ(1, ParsedFile(exact).result);
    for (size_t extra = 1; extra <= 7; ++extra) {
        std::vector<uint8_t> file = exact;
        file.resize(file.size() + extra, 0);
        EXPECT_EQ(0, ParsedFile(file).result) << extra;
    }
}

TEST(ParseModel, SkippedChunksArePassedOverByTheirSize) {
    // Bodies that would fail any reader: the walker must not look at them.
    ByteWriter junk;
    junk.U32(0xFFFFFFFF).U32(0x12345678).Tag("KGTR");
    for (const char* tag : {"ATCH", "CAMS", "EVTS", "TXAN", "ZZZZ", "geos", "Geos"}) {
        MdxWriter w;
        w.Chunk(tag, junk);
        w.Chunk("EMPT", ByteWriter()); // body size 0: the next header follows at once
        w.Geoset().Vertices({{0, 0, 0}});
        ParsedFile p(w.Bytes());
        EXPECT_EQ(1, p.result) << tag;
        EXPECT_EQ(1, p.model.geosetCount) << tag;
    }
}

// A chunk that claims more bytes than the file holds is damage, whether its size is wrong or the
// file was cut: the walk would otherwise land in its data, or drop every chunk after it.
TEST(ParseModel, AChunkPastTheEndOfTheFileIsRefused) {
    const std::vector<uint8_t> whole = OneGeoset().Bytes();
    MdxWriter huge = OneGeoset();
    // A size close to 2^32 that would wrap to an earlier position in 32 bits.
    huge.Chunk("JUNK", ByteWriter().U32(1)).ChunkSize(0xFFFFFFF0u);
    huge.Raw(ByteWriter().Tag("GEOS"));
    const std::vector<uint8_t> hugeBytes = huge.Bytes();
    const std::string hugeAt = std::to_string(whole.size());
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string message;
    } cases[] = {
        // No chunk of the format is called "JUNK": the size before it is the likely fault.
        {"a huge size on a tag the format does not have", hugeBytes,
         "The file is damaged after chunk 'GEOS' at byte 16, which declares " +
             std::to_string(whole.size() - 24) + " bytes: the bytes at " + hugeAt +
             " are not the start of a chunk."},
        {"the last byte cut", std::vector<uint8_t>(whole.begin(), whole.end() - 1),
         "The file is cut or damaged: chunk 'GEOS' at byte 16 declares " +
             std::to_string(whole.size() - 24) + " bytes, but the file ends at byte " +
             std::to_string(whole.size() - 1) + "."},
    };
    for (const auto& c : cases) {
        ParsedFile p(c.bytes);
        EXPECT_EQ(0, p.result) << c.what;
        EXPECT_EQ(c.message, p.message()) << c.what;
    }
    EXPECT_EQ(1, ParsedFile(whole).result) << "the last chunk ends exactly at the end of the file";
}

// The records of a second chunk of a kind would replace or pass those of the first: such a file
// is refused, once its chunks are known to lie inside it. A first chunk without records loses
// nothing, and neither does a second model header.
TEST(ParseModel, ASecondChunkOfAKindWithRecordsIsRefused) {
    const struct {
        const char* tag;
        void (*add)(MdxWriter&);
    } kinds[] = {
        {"SEQS", [](MdxWriter& w) { w.Sequence("a", 1, 2); }},
        {"PIVT",
         [](MdxWriter& w) {
             w.Pivot({1, 2, 3});
         }},
        {"MTLS", [](MdxWriter& w) { w.Material().Layer(0); }},
        {"TEXS", [](MdxWriter& w) { w.Texture("a.blp"); }},
        {"GEOS", [](MdxWriter& w) { AddMinimalGeoset(w); }},
        {"BONE", [](MdxWriter& w) { w.Bone("b", 0); }},
        {"HELP", [](MdxWriter& w) { w.Helper("h", 1); }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.tag);
        MdxWriter w;
        w.Version(800);
        kind.add(w);
        const size_t second = w.Bytes().size();
        w.NextChunk();
        kind.add(w);
        if (std::string(kind.tag) != "GEOS") AddMinimalGeoset(w);
        ParsedFile parsed(w);
        EXPECT_EQ(0, parsed.result);
        EXPECT_EQ("The file is damaged: chunk '" + std::string(kind.tag) + "' at byte " +
                      std::to_string(second) +
                      " repeats the one at byte 16, and a model holds one of each.",
                  parsed.message());
    }

    MdxWriter emptyFirst;
    emptyFirst.Chunk("SEQS", ByteWriter());
    emptyFirst.Sequence("Stand", 1, 2);
    emptyFirst.Model("a").NextChunk().Model("b");
    AddMinimalGeoset(emptyFirst);
    ParsedFile kept(emptyFirst);
    ASSERT_EQ(1, kept.result);
    ASSERT_EQ(1, kept.model.sequenceCount);
    EXPECT_EQ("Stand", Text(kept.model.sequences[0].name));
    EXPECT_EQ("b", Text(kept.model.modelName));
}

TEST(ParseModel, CutChunkHeaderFails) {
    for (int cut = 1; cut <= 7; ++cut) {
        std::vector<uint8_t> file = OneGeoset().Bytes();
        const std::vector<uint8_t> header = {'P', 'I', 'V', 'T', 12, 0, 0};
        file.insert(file.end(), header.begin(), header.begin() + cut);
        EXPECT_EQ(0, ParsedFile(file).result) << cut;
    }
}

TEST(ParseModel, VersionWordMustBeInTheFile) {
    // "VERS" with a body size of 4 but only 3 bytes left: the pre-scan fails.
    MdxWriter w = OneGeoset();
    w.Raw(ByteWriter().Tag("VERS").U32(4).U8(1).U8(2).U8(3));
    EXPECT_EQ(0, ParsedFile(w.Bytes()).result);

    // The same for "GLBS" (checked in the counting pass).
    MdxWriter g = OneGeoset();
    g.Raw(ByteWriter().Tag("GLBS").U32(0).U16(0));
    EXPECT_EQ(0, ParsedFile(g.Bytes()).result);
}

TEST(ParseModel, LastVersionChunkWins) {
    MdxWriter w = OneGeoset();
    w.NextChunk().Version(900);
    ParsedFile p(w.Bytes());
    ASSERT_EQ(1, p.result);
    EXPECT_EQ(900u, p.model.version);
}

TEST(ParseModel, MaterialIdsAtOrAboveTheCountBecomeNone) {
    MdxWriter w;
    w.Material().Layer(0);
    w.Material().Layer(0);
    for (uint32_t id : {0u, 1u, 2u, 7u, 0xFFFFFFFFu, 0x80000000u})
        w.Geoset().Vertices({{0, 0, 0}}).MatrixIndices({}, id);
    ParsedFile p(w.Bytes());
    ASSERT_EQ(1, p.result);
    ASSERT_EQ(6, p.model.geosetCount);
    const int32_t expected[] = {0, 1, -1, -1, -1, int32_t(0x80000000u)};
    for (int g = 0; g < 6; ++g)
        EXPECT_EQ(expected[g], p.model.geosets[g].materialId) << g;
}

TEST(ParseModel, TexturesWithoutAFileNameAreNamedBlank) {
    MdxWriter w = OneGeoset();
    w.Texture("").Texture("a\\b/").Texture("\\\\").Texture("Textures\\Skin.blp");
    ParsedFile p(w.Bytes());
    ASSERT_EQ(1, p.result);
    ASSERT_EQ(4, p.model.textureCount);
    EXPECT_STREQ("blank", p.model.textures[0].imageName);
    EXPECT_STREQ("b", p.model.textures[1].imageName);
    EXPECT_STREQ("blank", p.model.textures[2].imageName);
    EXPECT_STREQ("Skin.blp", p.model.textures[3].imageName);
}

} // namespace
