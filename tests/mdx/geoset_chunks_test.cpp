#include "tests/support/parsed_file.h"

using namespace tarnvel;

namespace {

// Fills a geoset with the sub-chunks that the field test checks. The group sizes 1 and 2 add up to
// the three matrix indices: group 0 takes the first, group 1 the other two.
MdxGeoset& FullGeoset(MdxWriter& w) {
    MdxGeoset& g = w.Geoset();
    g.Vertices({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {-1, -2, -3}});
    g.Normals({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    g.FaceTypes({4});
    g.FaceGroups({6});
    // Six indices make two triangles. The last one lies far beyond the four vertices, and the test
    // expects it to be kept as stored, so users of the record cannot rely on corners being in
    // range.
    g.Triangles({0, 1, 2, 2, 3, 0xFFFF});
    g.VertexGroups({0, 1, 1, 0});
    g.MatrixGroups({1, 2});
    // The 0 after the indices is the material id. The two extents behind it have to be stepped
    // over before the next sub-chunk can be found.
    g.MatrixIndices({0, 0, 1}, 0, {{1, {0, 0, 0}, {1, 1, 1}}, {2, {0, 0, 0}, {2, 2, 2}}});
    g.TexCoordSets(1);
    g.TexCoords({{0, 0}, {1, 0}, {0, 1}, {0.5f, 0.25f}});
    return g;
}

TEST(Geosets, EverySubChunkLandsInItsField) {
    MdxWriter w;
    FullGeoset(w);
    ParsedFile parsed(w);
    ASSERT_EQ(1, parsed.result);
    ASSERT_EQ(1, parsed.model.geosetCount);
    const GeosetRecord& g = parsed.model.geosets[0];

    ASSERT_EQ(4, g.vertexCount);
    EXPECT_EQ(5.0f, g.vertices[1].position.y);
    EXPECT_EQ(-3.0f, g.vertices[3].position.z);
    ASSERT_EQ(2, g.triangleCount);
    EXPECT_EQ(3, g.triangles[0].cornerCount);
    EXPECT_EQ(2u, g.triangles[1].corners[0]);
    EXPECT_EQ(0xFFFFu, g.triangles[1].corners[2]); // zero-extended
    ASSERT_EQ(4, g.vertexGroupCount);
    EXPECT_EQ(1u, g.vertexGroups[1]);
    ASSERT_EQ(2, g.matrixGroupCount);
    EXPECT_EQ(2u, g.matrixGroupSizes[1]);
    ASSERT_EQ(3, g.matrixIndexCount);
    EXPECT_EQ(1u, g.matrixIndices[2]);
    EXPECT_EQ(0, g.materialId);
    ASSERT_EQ(1, g.texCoordSetCount);
    ASSERT_EQ(4, g.texCoordSets[0].texCoordCount);
    EXPECT_EQ(0.5f, g.texCoordSets[0].texCoords[3].u);
    EXPECT_EQ(0.25f, g.texCoordSets[0].texCoords[3].v);
    EXPECT_EQ('\0', g.name[0]);
}

TEST(Geosets, SubChunksInAnyOrderGiveTheSameRecord) {
    MdxWriter w;
    w.Geoset()
        .TexCoords({{1, 2}})
        .MatrixIndices({7}, 0)
        .Triangles({0, 0, 0})
        .Vertices({{3, 3, 3}})
        .MatrixGroups({1})
        .VertexGroups({0});
    ParsedFile parsed(w);
    ASSERT_EQ(1, parsed.result);
    const GeosetRecord& g = parsed.model.geosets[0];
    EXPECT_EQ(1, g.vertexCount);
    EXPECT_EQ(1, g.triangleCount);
    EXPECT_EQ(1, g.texCoordSets[0].texCoordCount);
    EXPECT_EQ(1, g.matrixIndexCount);
    EXPECT_EQ(1, g.matrixGroupCount);
    EXPECT_EQ(1, g.vertexGroupCount);
}

TEST(Geosets, IndexRunsThatFormNoWholeTriangleAreSteppedOver) {
    // The triangle count is the index count divided by 3, rounded down: 7 indices give 2 triangles
    // and one index left over, whose bytes must still be passed.
    struct Case {
        std::vector<uint16_t> indices;
        int32_t triangles;
    } cases[] = {{{0, 1, 2, 3, 4, 5, 6}, 2}, {{0}, 0}, {{0, 1}, 0}, {{}, 0}};
    for (const Case& c : cases) {
        MdxWriter w;
        // The next sub-chunk must be found right after the last index.
        w.Geoset().Triangles(c.indices).Vertices({{1, 1, 1}});
        ParsedFile parsed(w);
        ASSERT_EQ(1, parsed.result) << c.indices.size();
        const GeosetRecord& g = parsed.model.geosets[0];
        EXPECT_EQ(c.triangles, g.triangleCount);
        // Without a whole triangle the pointer is null, not an array of length 0.
        EXPECT_EQ(c.triangles == 0, g.triangles == nullptr);
        EXPECT_EQ(1, g.vertexCount);
    }
}

// A repeated sub-chunk replaces the earlier array (which is released), one with count 0
// leaves it as it was.
TEST(Geosets, RepeatedSubChunksReplaceAndEmptyOnesKeep) {
    MdxWriter w;
    w.Geoset()
        .Vertices({{1, 1, 1}, {2, 2, 2}})
        .Vertices({})
        .MatrixGroups({4})
        .MatrixGroups({5, 6})
        .MatrixIndices(std::vector<uint32_t>(11, 0));
    ParsedFile parsed(w);
    ASSERT_EQ(1, parsed.result);
    const GeosetRecord& g = parsed.model.geosets[0];
    EXPECT_EQ(2, g.vertexCount);
    ASSERT_EQ(2, g.matrixGroupCount);
    EXPECT_EQ(5u, g.matrixGroupSizes[0]);
}

// Every UVBS is a set of its own, an empty one included, whatever UVAS says; the geosets' sets
// lie one geoset after the other in the model's block, and a coarser copy's are not kept.
TEST(Geosets, EveryTexCoordBlockIsASetOfItsOwn) {
    for (uint32_t version : {800u, 900u}) {
        SCOPED_TRACE(version);
        MdxWriter w;
        w.Version(version);
        AddMinimalGeoset(w)
            .TexCoordSets(1)
            .TexCoords({{1, 1}, {2, 2}})
            .TexCoords({})
            .TexCoords({{3, 3}});
        if (version == 900)
            AddMinimalGeoset(w).TexCoords({{8, 8}}).MatrixIndices({0}).LevelOfDetail(1);
        AddMinimalGeoset(w);
        AddMinimalGeoset(w).TexCoords({{4, 4}});
        ParsedFile parsed(w);
        ASSERT_EQ(1, parsed.result) << parsed.message();
        const ParsedModel& m = parsed.model;
        ASSERT_EQ(3, m.geosetCount);
        ASSERT_EQ(4, m.texCoordSetCount);
        const GeosetRecord& first = m.geosets[0];
        ASSERT_EQ(3, first.texCoordSetCount);
        EXPECT_EQ(m.texCoordSets, first.texCoordSets);
        ASSERT_EQ(2, first.texCoordSets[0].texCoordCount);
        EXPECT_EQ(2.0f, first.texCoordSets[0].texCoords[1].v);
        EXPECT_EQ(0, first.texCoordSets[1].texCoordCount);
        EXPECT_EQ(nullptr, first.texCoordSets[1].texCoords);
        EXPECT_EQ(3.0f, first.texCoordSets[2].texCoords[0].u);
        EXPECT_EQ(0, m.geosets[1].texCoordSetCount);
        EXPECT_EQ(nullptr, m.geosets[1].texCoordSets);
        ASSERT_EQ(1, m.geosets[2].texCoordSetCount);
        EXPECT_EQ(&m.texCoordSets[3], m.geosets[2].texCoordSets);
        EXPECT_EQ(4.0f, m.geosets[2].texCoordSets[0].texCoords[0].u);
    }
}

// A size word below 4 ends the geoset at once; it still counts, and the next geoset starts
// right after the size word.
TEST(Geosets, SizeBelowFourGivesAnEmptyGeoset) {
    // The size includes its own four-byte word, so 4 is the least that covers it; 0 and 3 are the
    // two ends of the range below.
    for (uint32_t size : {0u, 3u}) {
        MdxWriter w;
        w.Geoset().Size(size);
        w.Geoset().Vertices({{1, 1, 1}});
        ParsedFile parsed(w);
        ASSERT_EQ(1, parsed.result) << size;
        ASSERT_EQ(2, parsed.model.geosetCount);
        EXPECT_EQ(0, parsed.model.geosets[0].vertexCount);
        EXPECT_EQ(1, parsed.model.geosets[1].vertexCount);
    }
}

TEST(Geosets, MaterialIdIsCheckedAgainstTheMaterials) {
    struct Case {
        bool mats;
        uint32_t stored;
        int32_t kept;
    } cases[] = {{false, 0, 0}, {true, 1, 1}, {true, 2, -1}, {true, 0xFFFFFFFFu, -1}};
    // Two materials make 0 and 1 the valid ids. 2 is the first one past them and is stored as -1,
    // as is 0xFFFFFFFF. When the case adds no matrix indices, the id is 0.
    for (const Case& c : cases) {
        MdxWriter w;
        w.Material().Layer(0);
        w.Material().Layer(0);
        MdxGeoset& g = AddMinimalGeoset(w);
        // The index list is empty but the material id behind it still counts, unlike the array,
        // which a count of 0 leaves as it was.
        if (c.mats) g.MatrixIndices({}, c.stored);
        ParsedFile parsed(w);
        ASSERT_EQ(1, parsed.result);
        EXPECT_EQ(c.kept, parsed.model.geosets[0].materialId) << c.stored;
    }
}

TEST(Geosets, UnknownOrBrokenSubChunksFailTheParse) {
    struct Case {
        const char* what;
        // A plain function pointer: the lambdas in the table convert to it only as long as they
        // capture nothing.
        void (*build)(MdxGeoset&);
    } cases[] = {
        {"unknown tag", [](MdxGeoset& g) { g.SubChunk("VRTZ", ByteWriter().U32(0)); }},
        {"tag in lower case", [](MdxGeoset& g) { g.SubChunk("vrtx", ByteWriter().U32(0)); }},
        {"extent count beyond the file",
         [](MdxGeoset& g) { g.SubChunk("MATS", ByteWriter().U32(0).Zeros(40).U32(0x10000000u)); }},
        {"geoset size covering bytes that form no sub-chunk",
         [](MdxGeoset& g) {
             // 4 bytes for the size word and 20 for the vertices (tag, count, three floats) are
             // what the geoset really holds. The further 4 take in the size word of the next
             // geoset, which is no sub-chunk tag.
             g.Vertices({{1, 1, 1}}).Size(4 + 20 + 4);
         }},
    };
    for (const Case& c : cases) {
        MdxWriter w;
        c.build(w.Geoset());
        // This geoset is well formed, so a result of 0 shows that one bad sub-chunk fails the
        // whole parse and not just its own geoset.
        AddMinimalGeoset(w);
        EXPECT_EQ(0, ParsedFile(w).result) << c.what;
    }
}

// Entries are walked by their declared size, whatever tracks they hold; a size too small to
// move on, or one that ends past the chunk, ends the walk with success.
TEST(GeosetAnimations, EntriesAreWalkedByTheirDeclaredSize) {
    struct Case {
        const char* what;
        void (*build)(MdxWriter&);
    } cases[] = {
        {"no track", [](MdxWriter& w) { w.GeosetAnimation(0); }},
        {"alpha and colour tracks, Hermite",
         [](MdxWriter& w) {
             w.GeosetAnimation(0).AlphaTrack(2, {{0, 1}, {10, 0}}).ColorTrack(3, {{0, {1, 0, 0}}});
             w.GeosetAnimation(1).ColorTrack(1, {{5, {0, 1, 0}}});
         }},
        {"size below 4",
         [](MdxWriter& w) {
             // A size of 2 does not even cover the size word, so the walk ends here and does not
             // reach the second entry.
             w.GeosetAnimation(0).Size(2);
             w.GeosetAnimation(1);
         }},
        {"size past the chunk end",
         [](MdxWriter& w) {
             w.GeosetAnimation(0);
             w.GeosetAnimation(1).Size(1000);
         }},
        {"empty chunk", [](MdxWriter& w) { w.Chunk("GEOA", ByteWriter()); }},
    };
    for (const Case& c : cases) {
        MdxWriter w;
        c.build(w);
        w.Material().Layer(3); // read after the walk: it resumed at the chunk end
        // Gives the model geometry, without which a parse answers 0 whatever the animation walk
        // did.
        AddMinimalGeoset(w);
        ParsedFile parsed(w);
        ASSERT_EQ(1, parsed.result) << c.what;
        EXPECT_EQ(3, parsed.model.materials[0].textureIds[0]) << c.what;
    }
}

// The walk fails only where a read it makes would pass the end of the file.
TEST(GeosetAnimations, FailsOnlyWhereItsReadsLeaveTheFile) {
    MdxWriter w;
    AddMinimalGeoset(w);
    w.GeosetAnimation(0);
    // One entry without tracks takes 28 bytes. The chunk claims 56, so after the first entry the
    // walk goes on to read a size word at offset 28, where the file ends. The animation has to be
    // the last thing written for this to hold.
    w.ChunkSize(28 + 28); // a second entry whose size word is not in the file
    EXPECT_EQ(0, ParsedFile(w).result);

    MdxWriter unread;
    AddMinimalGeoset(unread);
    // The size word itself can be read; it reaches past the chunk, so the walk ends there with
    // success.
    unread.GeosetAnimation(0).Size(1000); // the entry's unread bytes need not be in the file
    EXPECT_EQ(1, ParsedFile(unread).result);
}

} // namespace
