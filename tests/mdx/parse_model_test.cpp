#include "mdx/parse_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/host_interface.h"
#include "tools/mdx_writer/mdx_writer.h"

namespace {

// Parses bytes into a fresh model, and releases it at the end of the test.
struct Parse {
    explicit Parse(std::vector<uint8_t> file) : bytes(std::move(file)) {
        std::memset(&host, 0, sizeof host);
        std::memset(&model, 0, sizeof model);
        ByteCursor cursor{bytes.empty() ? nullptr : bytes.data(), 0, uint32_t(bytes.size())};
        result = ParseModel(cursor, &host, model);
    }
    ~Parse() { ReleaseParsedModel(model); }
    std::string message() const { return host.message; }

    std::vector<uint8_t> bytes;
    HostModel host;
    ParsedModel model;
    int result;
};

// The smallest file that parses: one geoset with one vertex.
MdxWriter OneGeoset() {
    MdxWriter w;
    w.Version(800);
    w.Geoset().Vertices({{1, 2, 3}});
    return w;
}

TEST(ParseModel, MagicAloneHasNoGeometry) {
    Parse p(MdxWriter().Bytes());
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.message(), "No geometry found.");
}

TEST(ParseModel, RejectsShortFilesAndOtherMagicsSilently) {
    const std::vector<std::vector<uint8_t>> files = {
        {}, {'M', 'D', 'L'}, {'M', 'D', 'L', 'x'}, {'X', 'D', 'L', 'M'}, MdxWriter("MDL ").Bytes()};
    for (const auto& file : files) {
        Parse p(file);
        EXPECT_EQ(p.result, 0) << file.size();
        EXPECT_EQ(p.message(), "") << file.size();
    }
}

TEST(ParseModel, OneGeosetParsesWithOneDefaultMaterial) {
    Parse p(OneGeoset().Bytes());
    ASSERT_EQ(p.result, 1);
    EXPECT_EQ(p.model.version, 800u);
    EXPECT_EQ(p.model.geosetCount, 1);
    ASSERT_EQ(p.model.materialCount, 1);
    EXPECT_EQ(p.model.materials[0].textureIds[0], -1);
    EXPECT_EQ(p.model.materials[0].textureIds[1], -1);
    EXPECT_EQ(p.model.materials[0].alpha, 0.0f);
    EXPECT_EQ(p.model.geosets[0].materialId, 0);
    EXPECT_EQ(p.model.sequences, nullptr);
    EXPECT_EQ(p.model.bones, nullptr);
    EXPECT_EQ(p.model.helpers, nullptr);
    EXPECT_EQ(p.model.pivots, nullptr);
    EXPECT_EQ(p.model.textures, nullptr);
}

TEST(ParseModel, TrailingBytesAfterTheLastChunkFail) {
    const std::vector<uint8_t> exact = OneGeoset().Bytes();
    EXPECT_EQ(Parse(exact).result, 1);
    for (int extra = 1; extra <= 7; ++extra) {
        std::vector<uint8_t> file = exact;
        file.resize(file.size() + extra, 0);
        EXPECT_EQ(Parse(file).result, 0) << extra;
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
        Parse p(w.Bytes());
        EXPECT_EQ(p.result, 1) << tag;
        EXPECT_EQ(p.model.geosetCount, 1) << tag;
    }
}

TEST(ParseModel, HugeBodySizeEndsTheWalkInsteadOfWrapping) {
    MdxWriter w = OneGeoset();
    w.Chunk("JUNK", ByteWriter().U32(1)).ChunkSize(0xFFFFFFF0u);
    w.Raw(ByteWriter().Tag("GEOS")); // never reached: the walk ends at the huge chunk
    Parse p(w.Bytes());
    EXPECT_EQ(p.result, 1);
    EXPECT_EQ(p.model.geosetCount, 1);
}

TEST(ParseModel, CutChunkHeaderFails) {
    for (int cut = 1; cut <= 7; ++cut) {
        std::vector<uint8_t> file = OneGeoset().Bytes();
        const std::vector<uint8_t> header = {'P', 'I', 'V', 'T', 12, 0, 0};
        file.insert(file.end(), header.begin(), header.begin() + cut);
        EXPECT_EQ(Parse(file).result, 0) << cut;
    }
}

TEST(ParseModel, VersionWordMustBeInTheFile) {
    // "VERS" with a body size of 4 but only 3 bytes left: the pre-scan fails.
    MdxWriter w = OneGeoset();
    w.Raw(ByteWriter().Tag("VERS").U32(4).U8(1).U8(2).U8(3));
    EXPECT_EQ(Parse(w.Bytes()).result, 0);

    // The same for "GLBS" (checked in the counting pass).
    MdxWriter g = OneGeoset();
    g.Raw(ByteWriter().Tag("GLBS").U32(0).U16(0));
    EXPECT_EQ(Parse(g.Bytes()).result, 0);
}

TEST(ParseModel, LastVersionChunkWins) {
    MdxWriter w = OneGeoset();
    w.NextChunk().Version(900);
    Parse p(w.Bytes());
    ASSERT_EQ(p.result, 1);
    EXPECT_EQ(p.model.version, 900u);
}

TEST(ParseModel, MaterialIdsAtOrAboveTheCountBecomeNone) {
    MdxWriter w;
    w.Material().Layer(0);
    w.Material().Layer(0);
    for (uint32_t id : {0u, 1u, 2u, 7u, 0xFFFFFFFFu, 0x80000000u})
        w.Geoset().Vertices({{0, 0, 0}}).MatrixIndices({}, id);
    Parse p(w.Bytes());
    ASSERT_EQ(p.result, 1);
    ASSERT_EQ(p.model.geosetCount, 6);
    const int32_t expected[] = {0, 1, -1, -1, -1, int32_t(0x80000000u)};
    for (int g = 0; g < 6; ++g)
        EXPECT_EQ(p.model.geosets[g].materialId, expected[g]) << g;
}

TEST(ParseModel, TexturesWithoutAFileNameAreNamedBlank) {
    MdxWriter w = OneGeoset();
    w.Texture("").Texture("a\\b/").Texture("\\\\").Texture("Textures\\Skin.blp");
    Parse p(w.Bytes());
    ASSERT_EQ(p.result, 1);
    ASSERT_EQ(p.model.textureCount, 4);
    EXPECT_STREQ(p.model.textures[0].imageName, "blank");
    EXPECT_STREQ(p.model.textures[1].imageName, "b");
    EXPECT_STREQ(p.model.textures[2].imageName, "blank");
    EXPECT_STREQ(p.model.textures[3].imageName, "Skin.blp");
}

} // namespace
