// Files of format versions 900, 1000 and 1100, each read in its own layout: materials with shader
// names, layers that grow by version, the (texture id, slot) pairs of 1100, physically based
// materials, levels of detail, tangents and skin weights.
#include <string>
#include <vector>

#include "tests/support/parsed_file.h"

using namespace tarnvel;

namespace {

const uint32_t kNewerVersions[] = {900, 1000, 1100};

MdxWriter NewerFile(uint32_t version) {
    MdxWriter w;
    w.Version(version);
    return w;
}

struct Textures {
    int32_t first;
    int32_t second;
};

// Each case is one material followed by a plain one (texture 9), which shows that the walk found
// the second material's start; the first two layers give the material its textures unless it
// is physically based, which gives only its diffuse texture.
TEST(NewerLayouts, MaterialsOfEveryVersion) {
    struct Case {
        const char* what;
        void (*build)(MdxMaterial&, uint32_t version);
        Textures textures;
    } cases[] = {
        {"two layers",
         [](MdxMaterial& m, uint32_t) {
             m.Layer(3);
             m.Layer(4);
         },
         {3, 4}},
        {"layers with tracks",
         [](MdxMaterial& m, uint32_t) {
             m.Layer(5).AlphaTrack(1, {{0, 0.0f}, {100, 1.0f}});
             m.Layer(6).TextureTrack(2, {{0, 1, 2, 3}});
         },
         {5, 6}},
        {"another shader name",
         [](MdxMaterial& m, uint32_t) {
             m.Shader("Shader_SD_FixedFunction");
             for (int32_t i = 0; i < 6; ++i)
                 m.Layer(i);
         },
         {0, 1}},
        {"physically based",
         [](MdxMaterial& m, uint32_t version) {
             if (version < 1100) {
                 m.Shader(kHdShaderName);
                 for (int32_t i = 0; i < 6; ++i)
                     m.Layer(i);
             } else {
                 MdxLayer& layer = m.Layer(-1).ShaderType(1);
                 for (uint32_t slot = 0; slot < 6; ++slot)
                     layer.Texture(int32_t(slot), slot);
                 m.Layer(7); // a further layer gives nothing either
             }
         },
         {0, -1}},
    };
    for (uint32_t version : kNewerVersions) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(version) + ", " + c.what);
            MdxWriter w = NewerFile(version);
            c.build(w.Material(), version);
            w.Material().Layer(9); // in 1100 the writer makes it the pair of slot 0
            AddMinimalGeoset(w);
            ParsedFile parsed(w);
            ASSERT_EQ(1, parsed.result) << parsed.message();
            ASSERT_EQ(2, parsed.model.materialCount);
            EXPECT_EQ(c.textures.first, parsed.model.materials[0].textureIds[0]);
            EXPECT_EQ(c.textures.second, parsed.model.materials[0].textureIds[1]);
            EXPECT_EQ(9, parsed.model.materials[1].textureIds[0]);
        }
    }
}

// What the given layers tell besides their textures (coordinate set, filter mode, shading
// flags) lies at the same offsets in every version, and is kept only for the layers the material
// gives: a physically based material's second layer keeps the values of a missing one.
TEST(NewerLayouts, GivenLayersKeepTheirCoordinateSetFilterAndFlags) {
    for (uint32_t version : {800u, 900u, 1000u, 1100u}) {
        for (bool physicallyBased : {false, true}) {
            if (physicallyBased && version == 800) continue;
            SCOPED_TRACE(std::to_string(version) + (physicallyBased ? ", physically based" : ""));
            MdxWriter w = NewerFile(version);
            MdxMaterial& m = w.Material();
            if (physicallyBased && version < 1100) m.Shader(kHdShaderName);
            MdxLayer& first = m.Layer(0).CoordId(1).FilterMode(3).ShadingFlags(0x10);
            if (physicallyBased && version == 1100) first.ShaderType(1);
            m.Layer(1).CoordId(2).FilterMode(5).ShadingFlags(0x1);
            w.Texture("A.blp", 0).Texture("", 1);
            AddMinimalGeoset(w);
            ParsedFile parsed(w);
            ASSERT_EQ(1, parsed.result) << parsed.message();
            const MaterialRecord& got = parsed.model.materials[0];
            EXPECT_EQ(1, got.coordIds[0]);
            EXPECT_EQ(3u, got.filterModes[0]);
            EXPECT_EQ(0x10u, got.shadingFlags[0]);
            EXPECT_EQ(physicallyBased ? -1 : 2, got.coordIds[1]);
            EXPECT_EQ(physicallyBased ? 0u : 5u, got.filterModes[1]);
            EXPECT_EQ(physicallyBased ? 0u : 1u, got.shadingFlags[1]);
            ASSERT_EQ(2, parsed.model.textureCount);
            EXPECT_EQ(0u, parsed.model.textures[0].replaceableId);
            EXPECT_EQ(1u, parsed.model.textures[1].replaceableId);
        }
    }
}

// In 1100 the texture is the pair of slot 0, else the first pair, else none; the word where
// older layers keep the texture id is not looked at.
TEST(NewerLayouts, TexturePairsOf1100) {
    const ByteWriter track = IntTrack("KMTF", 0, {{0, 5}, {10, 6}});
    const ByteWriter tangentTrack = IntTrack("KMTF", 2, {{0, 5, 1, 1}});
    struct Case {
        const char* what;
        void (*build)(MdxLayer&, const ByteWriter& track, const ByteWriter& tangents);
        int32_t texture;
    } cases[] = {
        {"slot 0 after another",
         [](MdxLayer& l, const ByteWriter&, const ByteWriter&) { l.Texture(7, 2).Texture(8, 0); },
         8},
        {"no slot 0",
         [](MdxLayer& l, const ByteWriter&, const ByteWriter&) { l.Texture(7, 2).Texture(6, 3); },
         7},
        {"no pairs", [](MdxLayer&, const ByteWriter&, const ByteWriter&) {}, -1},
        {"pairs with their tracks",
         [](MdxLayer& l, const ByteWriter& t, const ByteWriter& tangents) {
             l.Texture(7, 2, t).Texture(8, 0, tangents).Texture(6, 0, t);
         },
         8},
        {"the word at 12 is no texture",
         [](MdxLayer& l, const ByteWriter&, const ByteWriter&) { l.TextureWord(5).Texture(4, 0); },
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MdxWriter w = NewerFile(1100);
        MdxMaterial& m = w.Material();
        c.build(m.Layer(-1), track, tangentTrack);
        m.Layer(3); // the layer after the pairs is found
        AddMinimalGeoset(w);
        ParsedFile parsed(w);
        ASSERT_EQ(1, parsed.result) << parsed.message();
        EXPECT_EQ(c.texture, parsed.model.materials[0].textureIds[0]);
        EXPECT_EQ(3, parsed.model.materials[0].textureIds[1]);
    }
}

// A layer of 900 and later that declares less than it holds fails, and says what it holds;
// 800 files keep taking such a layer as 28 bytes. The material chunk starts at byte 16.
TEST(NewerLayouts, LayersSmallerThanTheirFieldsFail) {
    struct Case {
        uint32_t version;
        void (*build)(MdxMaterial&);
        const char* message;
    } cases[] = {
        {900, [](MdxMaterial& m) { m.Layer(0).Size(31); },
         "Chunk 'MTLS' at byte 16, material 0, layer 0: declares 31 bytes; a version 900 layer "
         "has at least 32."},
        {1000,
         [](MdxMaterial& m) {
             m.Layer(0);
             m.Layer(0).Size(40);
         },
         "Chunk 'MTLS' at byte 16, material 0, layer 1: declares 40 bytes; a version 1000 layer "
         "has at least 52."},
        {1100, [](MdxMaterial& m) { m.Layer(-1).Texture(0, 0).Size(60); },
         "Chunk 'MTLS' at byte 16, material 0, layer 0: declares 60 bytes; a version 1100 layer "
         "has at least 68."},
        // The pair's track of one key takes 16 + 8 bytes more.
        {1100,
         [](MdxMaterial& m) {
             m.Layer(-1).Texture(0, 0, IntTrack("KMTF", 0, {{0, 1}})).Size(68);
         },
         "Chunk 'MTLS' at byte 16, material 0, layer 0: declares 68 bytes; a version 1100 layer "
         "has at least 92."},
        // Its pairs may not run on past the material either: the material ends at 24 + 80.
        {1100,
         [](MdxMaterial& m) {
             m.Layer(-1).Texture(0, 0).Texture(1, 1);
             m.Size(80);
         },
         "Version 1100 file, chunk 'MTLS' at byte 16, material 0, layer 0: declares 76 bytes, "
         "past the end of its material at byte 104."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        MdxWriter w = NewerFile(c.version);
        c.build(w.Material());
        AddMinimalGeoset(w);
        ParsedFile parsed(w);
        EXPECT_EQ(0, parsed.result);
        EXPECT_EQ(c.message, parsed.message());
    }
    MdxWriter old = NewerFile(800);
    old.Material().Layer(0).Size(20);
    AddMinimalGeoset(old);
    EXPECT_EQ(1, ParsedFile(old).result);
}

// Geosets of a level of detail of 1 or more are walked and dropped, wherever their MATS stands;
// levels 0 and -1 are kept, in file order.
TEST(NewerLayouts, CoarserLevelsOfDetailAreDropped) {
    for (uint32_t version : kNewerVersions) {
        SCOPED_TRACE(version);
        MdxWriter w = NewerFile(version);
        const struct {
            int32_t level;
            float x; // tells the kept geosets apart
            bool matsFirst;
        } geosets[] = {{1, 10, false}, {0, 1, true}, {2, 20, true}, {-1, 2, false}, {1, 30, true}};
        for (const auto& g : geosets) {
            MdxGeoset& geoset = w.Geoset();
            geoset.LevelOfDetail(g.level, "Level");
            if (g.matsFirst) geoset.MatrixIndices({0});
            geoset.Vertices({{g.x, 0, 0}}).Tangents({{1, 0, 0, 1}});
            if (!g.matsFirst) geoset.MatrixIndices({0});
        }
        ParsedFile parsed(w);
        ASSERT_EQ(1, parsed.result) << parsed.message();
        ASSERT_EQ(2, parsed.model.geosetCount);
        EXPECT_EQ(1.0f, parsed.model.geosets[0].vertices[0].position.x);
        EXPECT_EQ(2.0f, parsed.model.geosets[1].vertices[0].position.x);
        // Geoset animations name geosets by their place among all of them.
        EXPECT_EQ(1u, parsed.model.geosets[0].indexInFile);
        EXPECT_EQ(3u, parsed.model.geosets[1].indexInFile);
    }
    // Nothing but coarser copies: no geometry.
    MdxWriter w = NewerFile(1000);
    w.Geoset().Vertices({{0, 0, 0}}).MatrixIndices({0}).LevelOfDetail(1);
    ParsedFile parsed(w);
    EXPECT_EQ(0, parsed.result);
    EXPECT_EQ("No geometry found.", parsed.message());
}

// Tangents and skin weights are sub-chunks of 900 and later only; a reason inside a newer file
// names its version.
TEST(NewerLayouts, TangentsAndSkinBelongToNewerFiles) {
    for (uint32_t version : {800u, 900u, 1100u}) {
        SCOPED_TRACE(version);
        MdxWriter w = NewerFile(version);
        w.Geoset().Vertices({{0, 0, 0}}).Tangents({{1, 0, 0, 1}}).Skin({{{0}, {255}}});
        ParsedFile parsed(w);
        EXPECT_EQ(version >= 900 ? 1 : 0, parsed.result) << parsed.message();
    }
    MdxWriter w = NewerFile(1000);
    w.Geoset().Vertices({{0, 0, 0}}).SubChunk("XYZW", ByteWriter().U32(0));
    ParsedFile parsed(w);
    // The geoset's size word is at 24, its VRTX of one vertex takes bytes 28 to 47.
    EXPECT_EQ("Version 1000 file, chunk 'GEOS' at byte 16, geoset 0, sub-chunk 'XYZW' at byte "
              "48: not a sub-chunk that a geoset holds.",
              parsed.message());
}

// The last "VERS" chunk picks the layout for the whole file, chunks before it included.
TEST(NewerLayouts, TheLastVersionPicksTheLayout) {
    MdxWriter w;
    w.Version(800);
    w.Layout(1000);
    w.Material().Layer(4);
    w.Version(1000);
    AddMinimalGeoset(w);
    ParsedFile parsed(w);
    ASSERT_EQ(1, parsed.result) << parsed.message();
    EXPECT_EQ(1000u, parsed.model.version);
    EXPECT_EQ(4, parsed.model.materials[0].textureIds[0]);
}

struct Influence {
    int32_t node;
    float weight;
};

bool operator==(const Influence& a, const Influence& b) {
    return a.node == b.node && a.weight == b.weight;
}

void PrintTo(const Influence& i, std::ostream* os) {
    *os << "{" << i.node << ", " << i.weight << "}";
}

std::vector<Influence> InfluencesOf(const GeosetVertex& vertex) {
    std::vector<Influence> list;
    for (int32_t k = 0; k < vertex.influenceCount; ++k)
        list.push_back({vertex.influences[k].node, vertex.influences[k].weight});
    return list;
}

// Skin weights of eight bytes per vertex give the influences of their geoset: a slot with a
// weight and a bone index below the number of matrix groups moves the vertex by weight / 255
// with the node of its group's first object id. Bones 10, 11 and 12 are nodes 0, 1 and 2.
TEST(NewerLayouts, SkinWeightsGiveTheInfluences) {
    const float w128 = 128.0f / 255.0f;
    const float w127 = 127.0f / 255.0f;
    struct Case {
        const char* what;
        VertexSkin skin;
        std::vector<Influence> expected;
    } cases[] = {
        {"one bone", {{0, 0, 0, 0}, {255, 0, 0, 0}}, {{0, 1.0f}}},
        {"two bones", {{2, 1, 0, 0}, {128, 127, 0, 0}}, {{1, w128}, {0, w127}}},
        {"a zero weight gives nothing", {{1, 2, 0, 0}, {0, 255, 0, 0}}, {{1, 1.0f}}},
        {"bone indices past the groups give nothing", {{4, 9, 2, 0}, {9, 9, 255, 0}}, {{1, 1.0f}}},
        {"a group without ids names no node", {{3, 0, 0, 0}, {255, 0, 0, 0}}, {{-1, 1.0f}}},
        {"all four slots",
         {{0, 1, 2, 0}, {64, 64, 64, 63}},
         {{0, 64 / 255.0f}, {0, 64 / 255.0f}, {1, 64 / 255.0f}, {0, 63 / 255.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MdxWriter w = NewerFile(1100);
        for (int32_t id : {10, 11, 12})
            w.Bone("b", id);
        // Groups: [10], [10], [11, 12], [] — and the group bytes are those real files hold.
        w.Geoset()
            .Vertices({{0, 0, 0}})
            .VertexGroups({255})
            .MatrixGroups({1, 1, 2, 0})
            .MatrixIndices({10, 10, 11, 12})
            .Skin({c.skin});
        ParsedFile parsed(w);
        ASSERT_EQ(1, parsed.result) << parsed.message();
        EXPECT_EQ(c.expected, InfluencesOf(parsed.model.geosets[0].vertices[0]));
    }
}

// A SKIN of any other size than eight bytes per vertex is not used: the matrix groups give the
// influences, as in older files.
TEST(NewerLayouts, MisSizedSkinLeavesTheMatrixGroups) {
    MdxWriter w = NewerFile(1000);
    w.Bone("a", 0);
    w.Bone("b", 1);
    w.Geoset()
        .Vertices({{0, 0, 0}, {1, 0, 0}})
        .VertexGroups({0, 1})
        .MatrixGroups({1, 2})
        .MatrixIndices({0, 0, 1})
        .Skin({{{1, 0, 0, 0}, {255, 0, 0, 0}}}); // one vertex's worth for two vertices
    ParsedFile parsed(w);
    ASSERT_EQ(1, parsed.result) << parsed.message();
    const GeosetRecord& g = parsed.model.geosets[0];
    EXPECT_EQ((std::vector<Influence>{{0, 1.0f}}), InfluencesOf(g.vertices[0]));
    EXPECT_EQ((std::vector<Influence>{{0, 0.5f}, {1, 0.5f}}), InfluencesOf(g.vertices[1]));
}

} // namespace
