/*
 * Builds model files in memory with MdxWriter, parses them through ParsedFile and checks either
 * the resulting ParsedModel or the way the parse fails. The first two tests share one file from
 * EveryChunkKind: one reads its values back, the other parses it again with one allocation failing
 * at a time. The last two run tables of builder functions, for files cut short and for counts
 * larger than the file. The allocation counters behind GetAllocationStats outlive a parse, so a
 * test that uses them must reset them itself.
 */
#include <functional>

#include "tests/support/parsed_file.h"

using namespace tarnvel;

namespace {

// A file with every chunk kind the reader knows, plus some it passes over.
MdxWriter EveryChunkKind() {
    MdxWriter w;
    w.Version(800);
    w.Model("Knight");
    w.Sequence("Stand", 0, 1000).Sequence("Walk", 1100, 2000);
    w.GlobalSequences({500, 1000});
    MdxMaterial& m = w.Material();
    // The layer's fixed alpha is 0.5 while the track's keys hold 1 and 0; the test below expects
    // 0.5, so the track must not replace the fixed value.
    m.Layer(0, 0.5f).AlphaTrack(1, {{0, 1.0f}, {500, 0.0f}});
    m.Layer(1).TextureTrack(0, {{0, 1}});
    w.Material().Layer(1);
    // Three ways to an image name: the part after a backslash, "blank" for an empty path, and the
    // part after a forward slash.
    w.Texture("Textures\\Knight.blp")
        .Texture("")
        .Texture("ReplaceableTextures/TeamColor/TeamColor00.blp", 1);
    MdxGeoset& a = w.Geoset();
    a.Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).Normals({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    a.FaceTypes({4}).FaceGroups({3}).Triangles({0, 1, 2}).VertexGroups({0, 0, 1});
    // Group sizes 1 and 2 split the indices into {1} and {1, 7}. Vertices 0 and 1 are in group 0
    // and follow object 1 alone; vertex 2 is in group 1 and follows objects 1 and 7 at half weight
    // each. The last argument of MatrixIndices is the material id.
    a.MatrixGroups({1, 2}).MatrixIndices({1, 1, 7}, 1).TexCoordSets(1);
    a.TexCoords({{0, 0}, {1, 0}, {0, 1}});
    MdxGeoset& b = w.Geoset();
    b.Vertices({{5, 5, 5}}).Triangles({0, 0, 0}).VertexGroups({0}).MatrixGroups({1});
    b.MatrixIndices({7}, 5);
    w.GeosetAnimation(0).AlphaTrack(2, {{0, 1.0f, 0.5f, 0.5f}});
    w.GeosetAnimation(1);
    w.Chunk("ATCH", ByteWriter().U32(12).Zeros(8));
    w.Bone("Root", 1, -1)
        .Translation(0, {{0, {0, 0, 1}}})
        .Rotation(3, {{0, {0, 0, 0, 1}}})
        .Trailer(0, 0);
    w.Bone("Arm", 2, 1).Trailer(0xFFFFFFFFu, 0xFFFFFFFFu);
    w.Chunk("CAMS", ByteWriter());
    w.Helper("Origin", 7).Scaling(0, {{10, {2, 2, 2}}});
    // Five bytes here and three in the last chunk are no multiple of four: the reader has to step
    // by the exact chunk size, or it would miss the pivots that follow.
    w.Chunk("EVTS", ByteWriter().Zeros(5));
    w.Pivot({0, 0, 0}).Pivot({0, 0, 50}).Pivot({1, 2, 3});
    w.Chunk("TXAN", ByteWriter().U32(0));
    w.Chunk("XYZW", ByteWriter().Zeros(3));
    return w;
}

TEST(WholeFile, EveryChunkKindEndsUpInTheModel) {
    ParsedFile parsed(EveryChunkKind());
    ASSERT_EQ(1, parsed.result);
    const ParsedModel& m = parsed.model;

    EXPECT_EQ(800u, m.version);
    EXPECT_EQ("Knight", Text(m.modelName));
    ASSERT_EQ(2, m.sequenceCount);
    EXPECT_EQ("Walk", Text(m.sequences[1].name));
    EXPECT_EQ(2000u, m.sequences[1].intervalEnd);

    ASSERT_EQ(2, m.materialCount);
    EXPECT_EQ(0, m.materials[0].textureIds[0]);
    EXPECT_EQ(1, m.materials[0].textureIds[1]);
    EXPECT_EQ(0.5f, m.materials[0].alpha);
    EXPECT_EQ(1, m.materials[1].textureIds[0]);
    // The second material has one layer, so its second texture slot stays at -1.
    EXPECT_EQ(-1, m.materials[1].textureIds[1]);
    EXPECT_EQ('\0', m.materials[0].name[0]);

    ASSERT_EQ(3, m.textureCount);
    EXPECT_EQ("Knight.blp", Text(m.textures[0].imageName));
    EXPECT_EQ("blank", Text(m.textures[1].imageName));
    EXPECT_EQ("TeamColor00.blp", Text(m.textures[2].imageName));
    EXPECT_EQ("ReplaceableTextures/TeamColor/TeamColor00.blp", Text(m.textures[2].imagePath));

    ASSERT_EQ(2, m.geosetCount);
    const GeosetRecord& a = m.geosets[0];
    EXPECT_EQ(3, a.vertexCount);
    EXPECT_EQ(1, a.triangleCount);
    ASSERT_EQ(1, a.texCoordSetCount);
    EXPECT_EQ(3, a.texCoordSets[0].texCoordCount);
    EXPECT_EQ(1, a.materialId);
    EXPECT_EQ(-1, m.geosets[1].materialId); // 5 is not below the material count
    EXPECT_EQ(5.0f, m.geosets[1].vertices[0].position.x);

    // Nodes: bones 1 and 2 are nodes 0 and 1, helper 7 is node 2.
    ASSERT_EQ(1, a.vertices[0].influenceCount);
    EXPECT_EQ(0, a.vertices[0].influences[0].node);
    EXPECT_EQ(1.0f, a.vertices[0].influences[0].weight);
    ASSERT_EQ(2, a.vertices[2].influenceCount);
    EXPECT_EQ(0, a.vertices[2].influences[0].node);
    EXPECT_EQ(2, a.vertices[2].influences[1].node);
    EXPECT_EQ(0.5f, a.vertices[2].influences[1].weight);
    ASSERT_EQ(1, m.geosets[1].vertices[0].influenceCount);
    // Matrix index 7 is the helper's object id, not a position in a list. The helper comes after
    // the geosets in the file, and the id must still lead to node 2.
    EXPECT_EQ(2, m.geosets[1].vertices[0].influences[0].node);

    ASSERT_EQ(2, m.boneCount);
    EXPECT_EQ("Root", Text(m.bones[0].name));
    EXPECT_EQ(1, m.bones[0].translationKeyCount);
    EXPECT_EQ(1, m.bones[0].rotationKeyCount);
    EXPECT_EQ(1.0f, m.bones[0].rotationKeys[0].value.w);
    // The parent stays the object id from the file: Root has id 1 but is node 0.
    EXPECT_EQ(1, m.bones[1].parentId);
    EXPECT_EQ(0xFFFFFFFFu, m.bones[1].geosetId);
    ASSERT_EQ(1, m.helperCount);
    EXPECT_EQ("Origin", Text(m.helpers[0].name));
    ASSERT_EQ(1, m.helpers[0].scalingKeyCount);
    EXPECT_EQ(2.0f, m.helpers[0].scalingKeys[0].value.y);
    ASSERT_EQ(3, m.pivotCount);
    EXPECT_EQ(50.0f, m.pivots[1].z);
}

// Every allocation of a parse fails in turn: each answers 0 and the release frees the rest.
TEST(WholeFile, AnyFailedAllocationFailsTheParseCleanly) {
    const std::vector<uint8_t> bytes = EveryChunkKind().Bytes();
    GetAllocationStats().calls = 0;
    uint64_t calls = 0;
    {
        ParsedFile parsed(bytes);
        ASSERT_EQ(1, parsed.result);
        // Read while the parsed file is still alive, so that the number covers the parse and not
        // its release.
        calls = GetAllocationStats().calls;
    }
    // Guards the loop below, which would pass without testing anything if the allocations were not
    // being counted.
    ASSERT_GT(calls, 20u);
    // Counting starts at 1. The same bytes must lead to the same sequence of allocations, or some
    // failAt would never be reached and that parse would answer 1.
    for (uint64_t failAt = 1; failAt <= calls; ++failAt) {
        GetAllocationStats().calls = 0;
        GetAllocationStats().failAtCall = failAt;
        ParsedFile parsed(bytes);
        // Disarmed right after the parse, so that neither the check nor the release runs with a
        // failure pending.
        GetAllocationStats().failAtCall = 0;
        EXPECT_EQ(0, parsed.result) << failAt;
    }
}

// A file cut short anywhere inside a chunk whose bytes the reader takes fails; cut right
// before the chunk it parses. Each case puts that chunk after a geoset; the geosets go on in
// the same chunk, since a model holds one.
TEST(WholeFile, CutShortAnywhereInsideAChunkFails) {
    struct Case {
        const char* what;
        std::function<void(MdxWriter&)> build;
        // True when the builder extends the chunk already there. Its declared size then covers the
        // added bytes too, so a cut right before them is already inside the chunk and cannot
        // parse.
        bool sameChunk = false;
    } cases[] = {
        {"MODL", [](MdxWriter& w) { w.Model("m"); }},
        {"SEQS", [](MdxWriter& w) { w.Sequence("a", 1, 2).Sequence("b", 3, 4); }},
        {"PIVT",
         [](MdxWriter& w) {
             w.Pivot({1, 2, 3}).Pivot({4, 5, 6});
         }},
        {"MTLS",
         [](MdxWriter& w) {
             w.Material().Layer(1);
             w.Material().Layer(2);
             w.Material().Layer(3);
         }},
        {"TEXS", [](MdxWriter& w) { w.Texture("a.blp").Texture("b.blp"); }},
        {"GEOS",
         [](MdxWriter& w) {
             // Four triangle indices are one more than a triangle needs; the uncut file must parse
             // all the same.
             w.Geoset()
                 .Vertices({{1, 1, 1}})
                 .Normals({{0, 0, 1}})
                 .FaceTypes({4})
                 .FaceGroups({3})
                 .Triangles({0, 0, 0, 0})
                 .VertexGroups({0})
                 .MatrixGroups({1})
                 .MatrixIndices({0}, 0, {{}})
                 .TexCoordSets(1)
                 .TexCoords({{0, 0}});
         },
         true},
        {"BONE",
         [](MdxWriter& w) {
             // Interpolation types 2 and 3 store two tangents beside each value, so the cuts also
             // fall inside these longer keys.
             w.Bone("a", 0).Translation(2, {{0, {1, 1, 1}}}).Rotation(0, {{0, {0, 0, 0, 1}}});
             w.Bone("b", 1).Scaling(1, {{0, {1, 1, 1}}});
         }},
        {"HELP",
         [](MdxWriter& w) {
             w.Helper("a", 0).Rotation(3, {{0, {0, 0, 0, 1}}});
         }},
    };
    for (const Case& c : cases) {
        MdxWriter w;
        AddMinimalGeoset(w);
        const size_t before = w.Bytes().size();
        c.build(w);
        const std::vector<uint8_t> whole = w.Bytes();
        // If the uncut file failed, the failures of its cut forms would prove nothing.
        ASSERT_EQ(1, ParsedFile(whole).result) << c.what;
        if (!c.sameChunk) {
            ASSERT_EQ(1,
                      ParsedFile(std::vector<uint8_t>(whole.begin(), whole.begin() + long(before)))
                          .result);
        }
        // Two pivots make a chunk of 4 + 4 + 2 * 12 = 32 bytes, so that case is cut at 31 lengths,
        // from one byte of the tag to one byte short of the end.
        for (size_t length = before + 1; length < whole.size(); ++length) {
            ParsedFile parsed(std::vector<uint8_t>(whole.begin(), whole.begin() + long(length)));
            EXPECT_EQ(0, parsed.result) << c.what << " cut at " << length << " of " << whole.size();
        }
    }
}

// Counts taken from the file never allocate more than the file's bytes can back: either the
// parse fails before allocating, or it allocates a small multiple of the file's size.
TEST(WholeFile, HostileCountsAllocateNoMoreThanTheFileBacks) {
    struct Case {
        const char* what;
        std::function<void(MdxWriter&)> build;
        int result;
    } cases[] = {
        {"VRTX count 0x7fffffff",
         [](MdxWriter& w) { w.Geoset().SubChunk("VRTX", ByteWriter().U32(0x7FFFFFFF).Zeros(120)); },
         0},
        {"UVBS count 0xffffffff",
         [](MdxWriter& w) {
             // The 64 bytes hold eight pairs of floats, while the count asks for about 32 GiB.
             AddMinimalGeoset(w).SubChunk("UVBS", ByteWriter().U32(0xFFFFFFFFu).Zeros(64));
         },
         0},
        {"PVTX count 0xffffffff",
         [](MdxWriter& w) {
             AddMinimalGeoset(w).SubChunk("PVTX", ByteWriter().U32(0xFFFFFFFFu).Zeros(64));
         },
         0},
        {"GNDX count 0x7fffffff",
         [](MdxWriter& w) {
             AddMinimalGeoset(w).SubChunk("GNDX", ByteWriter().U32(0x7FFFFFFF).Zeros(64));
         },
         0},
        {"MTGC group size 0x7fffffff for every vertex",
         [](MdxWriter& w) {
             w.Bone("b", 0);
             // All 200 vertices share one group that claims 0x7FFFFFFF indices where four exist;
             // storage sized per vertex from that claim would multiply it by 200.
             std::vector<Vec3> vertices(200);
             w.Geoset()
                 .Vertices(vertices)
                 .VertexGroups(std::vector<uint8_t>(200, 0))
                 .MatrixGroups({0x7FFFFFFF})
                 .MatrixIndices({0, 0, 0, 0});
         },
         0},
        {"key count 0xffffffff",
         [](MdxWriter& w) {
             // A sound geoset comes first because a file without geometry fails anyway, which
             // would hide whether the key count was refused.
             AddMinimalGeoset(w);
             w.Bone("b", 0).RawTrack(
                 ByteWriter().Tag("KGTR").U32(0xFFFFFFFFu).U32(0).U32(0).Zeros(64));
         },
         0},
        {"Hermite key count 0x0fffffff",
         [](MdxWriter& w) {
             AddMinimalGeoset(w);
             // A Hermite rotation key takes 4 + 3 * 16 = 52 bytes, so the 64 bytes hold one. 52 *
             // 0x0FFFFFFF does not fit 32 bits and would wrap to 0x3FFFFFCC.
             w.Helper("h", 0).RawTrack(
                 ByteWriter().Tag("KGRT").U32(0x0FFFFFFF).U32(2).U32(0).Zeros(64));
         },
         0},
        {"layer count 0xffffffff",
         [](MdxWriter& w) {
             AddMinimalGeoset(w);
             MdxMaterial& m = w.Material();
             m.Layer(0);
             // Overwrites the count after one real layer was added, so only the number is wrong.
             m.LayerCount(0xFFFFFFFFu);
         },
         0},
        {"extent count 0xffffffff",
         [](MdxWriter& w) {
             // The 56 bytes after the count are room for two extents of 28 bytes.
             w.Geoset()
                 .Vertices({{0, 0, 0}})
                 .SubChunk("MATS", ByteWriter().U32(0).Zeros(40).U32(0xFFFFFFFFu).Zeros(56));
         },
         0},
        {"chunk and geoset sizes near 2^32",
         [](MdxWriter& w) {
             // Added to an offset in 32 bits such a size wraps round: 16 + 0xFFFFFFF0 gives 0,
             // which would pass a check against the end of the file.
             AddMinimalGeoset(w).Size(0xFFFFFFF0u);
             w.ChunkSize(0xFFFFFFF0u);
         },
         0},
    };
    for (const Case& c : cases) {
        MdxWriter w;
        c.build(w);
        ParsedFile parsed(w);
        EXPECT_EQ(c.result, parsed.result) << c.what;
        // The result alone would not show a parse that allocates hugely and then fails; the peak
        // does. A file of 300 bytes may use 16 * 300 + 4096 = 8896 bytes.
        EXPECT_LE(parsed.peakBytes, 16 * parsed.FileSize() + 4096) << c.what;
    }
}

} // namespace
