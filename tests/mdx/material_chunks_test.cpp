#include "mdx/chunk_readers.h"
#include "tests/support/parsed_file.h"

using namespace tarnvel;

namespace {

struct MaterialSeen {
    int32_t textureIds[2];
    float alpha;
};

void ExpectMaterial(const MaterialRecord& m, const MaterialSeen& seen, const char* what) {
    EXPECT_EQ(seen.textureIds[0], m.textureIds[0]) << what;
    EXPECT_EQ(seen.textureIds[1], m.textureIds[1]) << what;
    EXPECT_EQ(seen.alpha, m.alpha) << what;
}

// Each case is one material followed by a plain one (texture 9), which shows that the walk
// found the second material's start.
TEST(Materials, LayerListsAsTheyComeInFiles) {
    struct Case {
        const char* what;
        void (*build)(MdxMaterial&);
        MaterialSeen first;
    } cases[] = {
        {"size 12, no layer list", [](MdxMaterial& m) { m.NoLayerList(); }, {{-1, -1}, 0.0f}},
        {"empty layer list", [](MdxMaterial&) {}, {{-1, -1}, 0.0f}},
        {"one layer", [](MdxMaterial& m) { m.Layer(4, 0.5f); }, {{4, -1}, 0.5f}},
        {"three layers, the third read past",
         [](MdxMaterial& m) {
             m.Layer(1, 0.25f);
             m.Layer(2, 0.75f);
             m.Layer(3, 1.0f);
         },
         {{1, 2}, 0.25f}},
        // Layers that carry tracks are longer than 28 bytes; the next layer follows the tracks.
        {"layers with alpha and texture tracks",
         [](MdxMaterial& m) {
             m.Layer(5, 0.5f).AlphaTrack(1, {{0, 0.0f}, {100, 1.0f}});
             m.Layer(6).TextureTrack(2, {{0, 1, 2, 3}}).AlphaTrack(0, {{5, 1.0f}});
         },
         {{5, 6}, 0.5f}},
        // A declared layer size below 28 still takes 28 bytes.
        {"layer declaring 20 bytes",
         [](MdxMaterial& m) {
             m.Layer(7).Size(20);
             m.Layer(8);
         },
         {{7, 8}, 1.0f}},
        // The material size alone decides where the next material starts.
        {"bytes after the layers",
         [](MdxMaterial& m) {
             m.Layer(2);
             m.Trailing(ByteWriter().U32(0xDEADBEEF).U32(1));
         },
         {{2, -1}, 1.0f}},
    };
    for (const Case& c : cases) {
        MdxWriter w;
        c.build(w.Material());
        w.Material().Layer(9);
        AddMinimalGeoset(w);
        ParsedFile parsed(w);
        ASSERT_EQ(1, parsed.result) << c.what;
        ASSERT_EQ(2, parsed.model.materialCount) << c.what;
        ExpectMaterial(parsed.model.materials[0], c.first, c.what);
        ExpectMaterial(parsed.model.materials[1], {{9, -1}, 1.0f}, c.what);
    }
}

TEST(Materials, BadSizesFailTheParse) {
    for (uint32_t size : {0u, 11u, 0x80000000u, 0xFFFFFFF0u}) {
        MdxWriter w;
        MdxMaterial& m = w.Material();
        m.Layer(1);
        m.Size(size);
        AddMinimalGeoset(w);
        EXPECT_EQ(0, ParsedFile(w).result) << size;
    }
}

// A material that declares more bytes than the file holds reads its layers until one no longer
// fits, and that read fails.
TEST(Materials, LayerCountBeyondTheFileFails) {
    MdxWriter w;
    AddMinimalGeoset(w);
    MdxMaterial& m = w.Material();
    m.Layer(1);
    m.LayerCount(0xFFFFFFFFu);
    m.Size(0x7FFFFFF0u);
    EXPECT_EQ(0, ParsedFile(w).result);
}

// Materials one after the other whose layer counts each reach to the end of the file: the
// first material's count is more layers than it holds, and the walk stops there rather than
// reading the next materials' layers as its own.
TEST(Materials, OverlappingLayerListsAreNotWalkedAgain) {
    MdxWriter w;
    AddMinimalGeoset(w);
    ByteWriter body;
    const uint32_t materials = 2000;
    for (uint32_t j = 0; j < materials; ++j)
        body.U32(48)
            .U32(0)
            .U32(0)
            .Tag("LAYS")
            .U32(materials - j)
            .U32(28)
            .U32(0)
            .U32(0)
            .I32(int32_t(j))
            .U32(0)
            .U32(0)
            .F32(1.0f);
    w.Chunk("MTLS", body);
    ParsedFile parsed(w);
    EXPECT_EQ(0, parsed.result);
    EXPECT_NE(std::string::npos,
              parsed.message().find("material 0: declares 2,000 layers, but the material ends at "))
        << parsed.message();
}

TEST(Materials, WithoutMaterialsOneRecordHasNoTextures) {
    for (bool emptyChunk : {false, true}) {
        MdxWriter w;
        if (emptyChunk) w.Chunk("MTLS", ByteWriter());
        AddMinimalGeoset(w);
        ParsedFile parsed(w);
        ASSERT_EQ(1, parsed.result);
        ASSERT_EQ(1, parsed.model.materialCount);
        ExpectMaterial(parsed.model.materials[0], {{-1, -1}, 0.0f}, "no materials");
    }
}

TEST(Textures, PathIsKeptAndItsLastComponentNamesTheTexture) {
    const std::string longPath = std::string(200, 'd') + "\\" + std::string(55, 'f');
    struct Case {
        std::string path;
        std::string imageName;
    } cases[] = {
        {"Textures\\Footman.blp", "Footman.blp"},
        {"a\\b/c.ext", "c.ext"},
        {"plain.blp", "plain.blp"},
        {"", "blank"},
        {"\\\\//", "blank"},
        {longPath, std::string(55, 'f')}, // 256 characters, no NUL in the field
    };
    MdxWriter w;
    for (const Case& c : cases)
        w.Texture(c.path);
    AddMinimalGeoset(w);
    ParsedFile parsed(w);
    ASSERT_EQ(1, parsed.result);
    ASSERT_EQ(int32_t(std::size(cases)), parsed.model.textureCount);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].path, Text(parsed.model.textures[i].imagePath)) << i;
        EXPECT_EQ(cases[i].imageName, Text(parsed.model.textures[i].imageName)) << i;
    }
}

// How a path splits is the path helper's (its tests); here, what ExtractFileName makes of it.
TEST(ExtractFileName, LastComponentThatIsNotEmpty) {
    struct Case {
        const char* path;
        int result;
        const char* name; // what the destination holds afterwards
    } cases[] = {
        {"a\\b\\c.ext", 1, "c.ext"}, {"dir\\sub\\", 1, "sub"}, {"//a//b//", 1, "b"},
        {"\\/\\", 1, "keep"},        {"", 0, "keep"},
    };
    for (const Case& c : cases) {
        char destination[512] = "keep";
        EXPECT_EQ(c.result, ExtractFileName(destination, c.path)) << c.path;
        EXPECT_EQ(c.name, Text(destination)) << c.path;
    }
    char destination[8] = "keep";
    EXPECT_EQ(0, ExtractFileName(destination, nullptr));
    EXPECT_EQ(0, ExtractFileName(nullptr, "a"));
    EXPECT_EQ("keep", Text(destination));
}

} // namespace
