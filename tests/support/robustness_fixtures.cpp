/*
 * Builds small model files in memory, each from a run of MdxWriter calls that add chunks, records
 * and arrays. The functions for single models hand back the writer, so a caller can still add to
 * it or take its bytes; RobustnessFixtures takes the bytes and pairs them with a name. Numbers in
 * one part of a model name things in another: matrix indices name the object ids of bones and
 * helpers, and layers name textures by position. A change in one place therefore has to be
 * followed through the rest of its function.
 */
#include "tests/support/robustness_fixtures.h"
#include "tests/support/small_models.h"

using namespace tarnvel;

MdxWriter SkinnedModel() {
    MdxWriter w;
    w.Version(800);
    w.Model("Sentinel");
    w.Sequence("Stand", 0, 1000).Sequence("Walk", 1000, 2000).Sequence("Death", 2000, 3500);
    w.GlobalSequences({1000});
    MdxMaterial& skin = w.Material();
    skin.Layer(0, 1.0f).AlphaTrack(1, {{0, 1.0f}, {500, 0.25f}});
    // Both texture numbers are in range: three textures are added below and counted from 0.
    skin.Layer(1, 0.5f).TextureTrack(0, {{0, 1}, {100, 2}});
    w.Material().Layer(2).FilterMode(2);
    w.Material().NoLayerList();
    w.Texture("Textures\\Sentinel.blp")
        .Texture("ReplaceableTextures\\TeamColor\\TeamColor00.blp", 1)
        .Texture("");
    MdxGeoset& body = w.Geoset();
    body.Vertices({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}, {10, 10, 10}});
    body.Normals({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    // The single face group counts six corners, which is the length of the index list: two
    // triangles.
    body.FaceTypes({4}).FaceGroups({6}).Triangles({0, 1, 2, 2, 3, 4});
    // The group sizes 1, 2 and 3 cut the six matrix indices into {0}, {0, 1} and {0, 1, 2}.
    // Vertices 0 and 1 thus follow object 0, vertices 2 and 3 follow objects 0 and 1, and vertex 4
    // follows objects 0, 1 and 2. The sizes must add up to the number of indices.
    body.VertexGroups({0, 0, 1, 1, 2}).MatrixGroups({1, 2, 3});
    body.MatrixIndices({0, 0, 1, 0, 1, 2}, 0, {{5, {0, 0, 0}, {10, 10, 10}}});
    body.TexCoordSets(1).TexCoords({{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0.5f, 0.5f}});
    MdxGeoset& cape = w.Geoset();
    cape.Vertices({{0, 0, 20}, {5, 0, 20}, {0, 5, 20}}).Triangles({0, 1, 2});
    // Object id 3 is the helper "Cape Anchor", so this geoset is moved by a helper and not by a
    // bone.
    cape.VertexGroups({0, 0, 0}).MatrixGroups({1}).MatrixIndices({3}, 1);
    cape.TexCoordSets(2).TexCoords({{0, 0}, {1, 0}, {0, 1}}).TexCoords({{1, 1}, {0, 1}, {1, 0}});
    w.GeosetAnimation(0).AlphaTrack(1, {{0, 1.0f}, {1000, 0.0f}});
    w.GeosetAnimation(1)
        .ColorTrack(2, {{0, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}}})
        .AlphaTrack(0, {{0, 1.0f}});
    // Root's tracks have the interpolation types 0, 1 and 2, and Spine's rotation has type 3, so
    // the node tracks alone cover the four types.
    w.Bone("Root", 0, -1)
        .Translation(0, {{0, {0, 0, 0}}, {1000, {0, 0, 5}}})
        .Rotation(1, {{0, {0, 0, 0, 1}}})
        .Scaling(2, {{0, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}}})
        .Trailer(0, 0xFFFFFFFFu);
    w.Bone("Spine", 1, 0).Rotation(3, {{0, {0, 0, 0.7071f, 0.7071f}}}).Trailer(0, 0);
    w.Bone("Head", 2, 1).Trailer(0xFFFFFFFFu, 0xFFFFFFFFu);
    w.Helper("Cape Anchor", 3, 1).Translation(3, {{0, {0, 0, 20}}});
    w.Helper("Origin Ref", 4);
    // The leading 8 counts itself: four bytes of count and four of zeros.
    w.Chunk("ATCH", ByteWriter().U32(8).Zeros(4));
    w.Chunk("EVTS", ByteWriter());
    // Five pivots for the object ids 0 to 4, in the order of the ids.
    w.Pivot({0, 0, 0}).Pivot({0, 0, 10}).Pivot({0, 0, 18}).Pivot({0, 0, 20}).Pivot({0, 0, 0});
    w.Chunk("CAMS", ByteWriter().Zeros(16));
    w.Chunk("TXAN", ByteWriter().U32(0));
    return w;
}

MdxWriter TriangleModel() {
    MdxWriter w;
    w.Version(800);
    AddTexturedTriangle(w);
    // The triangle's one matrix index is 0, the id of this bone. Unlike
    // AddTexturedTriangleAndItsBone, the model gets no pivot.
    w.Bone("Root", 0).Trailer(0, 0);
    return w;
}

MdxWriter RepeatedChunksModel() {
    MdxWriter w;
    w.Version(700).Version(800);
    w.Model("First").NextChunk().Model("Second");
    // The empty chunks must come before the records: a reader that took its counts from the first
    // chunk of a kind would make room for nothing and lose what follows.
    for (const char* tag : {"SEQS", "MTLS", "TEXS", "GEOS", "BONE", "HELP", "PIVT"})
        w.Chunk(tag, ByteWriter());
    w.Sequence("A", 0, 1).Sequence("B", 1, 2).Sequence("C", 2, 3);
    w.Material().Layer(0);
    w.Material().Layer(0);
    w.Texture("a.blp").Texture("b.blp").Texture("c.blp");
    w.Geoset()
        .Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})
        .Triangles({0, 1, 2})
        .TexCoords({{0, 0}, {1, 0}, {0, 1}});
    // A geoset of one vertex, without triangles or texture coordinates, stands between two whole
    // ones, so arrays credited to the wrong geoset would show. Its matrix index 1 is bone "B".
    w.Geoset().Vertices({{0, 0, 1}}).VertexGroups({0}).MatrixGroups({1}).MatrixIndices({1});
    w.Geoset()
        .Vertices({{2, 2, 2}, {3, 2, 2}, {2, 3, 2}})
        .Triangles({2, 1, 0})
        .TexCoords({{0, 0}, {1, 0}, {0, 1}});
    w.Bone("A", 0).Translation(0, {{0, {1, 1, 1}}}).Trailer(0, 0);
    w.Bone("B", 1, 0).Trailer(0, 0);
    w.Bone("C", 2).Rotation(0, {{0, {0, 0, 0, 1}}}).Trailer(0, 0);
    w.Helper("H1", 3).Scaling(0, {{0, {1, 1, 1}}});
    w.Helper("H2", 4);
    w.Helper("H3", 5);
    // Three pivots for six objects: the helpers, with ids 3 to 5, have none.
    w.Pivot({0, 0, 0}).Pivot({1, 1, 1}).Pivot({2, 2, 2});
    return w;
}

MdxWriter RepeatedArraysModel() {
    MdxWriter w;
    w.Version(800);
    MdxGeoset& g = w.Geoset();
    // In each pair of calls the later array is the one that fits the rest of the geoset. One
    // vertex left from the first call would put the triangle corners 1 and 2 out of range.
    g.Vertices({{0, 0, 0}}).Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Seven indices make two whole triangles and leave one corner over.
    g.Triangles({0, 0, 0}).Triangles({0, 1, 2, 2, 1, 0, 1});
    // With the later arrays, groups 0 and 1 hold one object each, so vertices 0 and 2 follow
    // object 0 and vertex 1 follows object 1. If the earlier size {2} were kept, group 1, which
    // vertex 1 names, would not exist.
    g.VertexGroups({0}).VertexGroups({0, 1, 0}).MatrixGroups({2}).MatrixGroups({1, 1});
    g.MatrixIndices({0}).MatrixIndices({0, 1}, 0);
    g.TexCoords({{0, 0}}).TexCoords({{0, 0}, {1, 0}, {0, 1}});
    w.Bone("Twice", 0)
        .Translation(0, {{0, {1, 0, 0}}})
        .Translation(1, {{0, {2, 0, 0}}, {10, {3, 0, 0}}})
        .Rotation(0, {{0, {0, 0, 0, 1}}})
        .Rotation(2, {{5, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}}})
        .Trailer(0, 0);
    // A track that is present but holds no keys.
    w.Helper("Keyless", 1).Scaling(0, {});
    return w;
}

MdxWriter NewerLayoutModel(uint32_t version) {
    MdxWriter w;
    w.Version(version);
    w.Model("Warden");
    w.Sequence("Stand", 0, 1000).Sequence("Walk", 1000, 2000);
    w.GlobalSequences({2000});
    // Decides how a layer names its textures: from 1100 on, one layer holds several in numbered
    // slots; before that, each layer has one, so six textures take six layers.
    const bool pairs = MdxLayoutOf(version) >= 1100;
    // Textures 0 to 5 are the HD material's diffuse, normal, ORM, emissive, team colour and
    // environment; 6 and 7 the ordinary material's.
    MdxMaterial& hd = w.Material();
    if (pairs) {
        MdxLayer& layer = hd.Layer(-1).ShaderType(1);
        for (int32_t slot = 0; slot < 6; ++slot)
            layer.Texture(slot, uint32_t(slot));
    } else {
        hd.Shader(kHdShaderName);
        for (int32_t texture = 0; texture < 6; ++texture)
            hd.Layer(texture).Fresnel({1, 0.5f, 0}, 0.25f, 1);
    }
    MdxMaterial& plain = w.Material().PriorityPlane(1);
    plain.Layer(6).FilterMode(1).EmissiveGain(0.5f).AlphaTrack(1, {{0, 1.0f}, {500, 0.5f}});
    MdxLayer& glow = plain.Layer(7, 0.75f).FilterMode(3);
    // Both branches carry the same keys, texture 7 at time 0 and texture 6 at 1000; what differs
    // is whether the track belongs to a texture entry or to the layer.
    if (pairs) {
        glow.Texture(7, 0, IntTrack("KMTF", 0, {{0, 7}, {1000, 6}})).TextureWord(7);
    } else {
        glow.TextureTrack(0, {{0, 7}, {1000, 6}});
    }
    w.Material().Layer(6); // no shader name (an empty one in 900 and 1000)
    // The order of the Texture calls gives the numbers that the layers above use: four here, then
    // 4 to 7 below. One put in between would shift those after it.
    for (const char* path : {"Textures\\Warden_Diffuse.blp", "Textures\\Warden_Normal.blp",
                             "Textures\\Warden_ORM.blp", "Textures\\Warden_Emissive.blp"})
        w.Texture(path);
    w.Texture("", 1).Texture("ReplaceableTextures\\EnvironmentMap.blp");
    w.Texture("Textures\\Lantern.blp").Texture("Textures\\Lantern_Glow.blp");

    const std::vector<Vec3> box = {{0, 0, 0},  {10, 0, 0},  {10, 10, 0},  {0, 10, 0},
                                   {0, 0, 20}, {10, 0, 20}, {10, 10, 20}, {0, 10, 20}};
    // Two triangles for the bottom and two for the top, without sides. The bottom is wound the
    // other way round, so that its faces point down and the top's point up.
    const std::vector<uint16_t> boxFaces = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7};
    const std::vector<TexCoord> boxUvs = {{0, 1}, {1, 1}, {1, 0}, {0, 0},
                                          {0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const std::vector<Tangent> boxTangents(box.size(), Tangent{1, 0, 0, 1});
    // One to four influences, a slot of weight 0, group 4 (one past the last) and group 200.
    const std::vector<VertexSkin> boxSkin = {
        {{0, 0, 0, 0}, {255, 0, 0, 0}},   {{0, 1, 0, 0}, {128, 127, 0, 0}},
        {{1, 0, 0, 0}, {0, 255, 0, 0}},   {{0, 1, 3, 0}, {100, 80, 75, 0}},
        {{1, 0, 2, 3}, {64, 64, 64, 63}}, {{3, 200, 0, 0}, {155, 100, 0, 0}},
        {{3, 1, 0, 0}, {128, 127, 0, 0}}, {{4, 1, 0, 0}, {50, 205, 0, 0}}};
    const std::vector<MdxExtent> extents = {{14, {0, 0, 0}, {10, 10, 20}},
                                            {15, {0, 0, 0}, {10, 10, 21}}};
    // Vertex group 255 is past the four matrix groups, so the influences have to come from the
    // skin. The skin names groups, not objects: the sizes 1, 2, 1, 1 cut the indices into {0}, {1,
    // 0}, {2} and {3}. The four weights of a vertex add up to 255, as in 64 + 64 + 64 + 63.
    w.Geoset()
        .Vertices(box)
        .Normals(box)
        .FaceTypes({4})
        .FaceGroups({12})
        .Triangles(boxFaces)
        .VertexGroups(std::vector<uint8_t>(box.size(), 255))
        .MatrixGroups({1, 2, 1, 1})
        .MatrixIndices({0, 1, 0, 2, 3}, 0, extents)
        .LevelOfDetail(0, "Body")
        .Tangents(boxTangents)
        .Skin(boxSkin)
        .TexCoordSets(1)
        .TexCoords(boxUvs);
    w.Geoset()
        .Vertices({{0, 0, 0}, {10, 0, 0}, {5, 5, 20}})
        .Triangles({0, 1, 2})
        .VertexGroups({255, 255, 255})
        .MatrixGroups({1})
        .MatrixIndices({0}, 0, extents)
        .LevelOfDetail(1, "Body")
        .Skin({{{0}, {255}}, {{0}, {255}}, {{0}, {255}}})
        .TexCoordSets(1)
        .TexCoords({{0, 0}, {1, 0}, {0.5f, 1}});
    // Without a skin the vertex groups count: vertex 0 follows object 3, the bone "Arm", and
    // vertices 1 and 2 follow objects 3 and 4, "Arm" and the helper "Hook".
    w.Geoset()
        .Vertices({{12, 0, 10}, {16, 0, 10}, {14, 0, 14}})
        .Triangles({0, 1, 2})
        .VertexGroups({0, 1, 1})
        .MatrixGroups({1, 2})
        .MatrixIndices({3, 3, 4}, 1)
        .LevelOfDetail(-1)
        .Tangents(std::vector<Tangent>(3, Tangent{0, 1, 0, -1}))
        .TexCoordSets(1)
        .TexCoords({{0, 0}, {1, 0}, {0.5f, 1}});
    // Seven bytes a vertex, and a "SKIN" that a later one replaces.
    w.Geoset()
        .Vertices({{0, 0, 30}, {1, 0, 30}, {0, 1, 30}})
        .Triangles({0, 1, 2})
        .MatrixGroups({1})
        .MatrixIndices({2}, 2)
        .SubChunk("SKIN", ByteWriter().U32(21).Zeros(21))
        .TexCoords({{0, 0}, {1, 0}, {0, 1}});
    // Group 0 is object 2 and group 1 is object 3. The first skin ties all three vertices to group
    // 0; the later one moves vertices 0 and 2 to group 1 and splits vertex 1 as 128 to 127, so it
    // shows which of the two was used.
    w.Geoset()
        .Vertices({{0, 0, 40}, {1, 0, 40}, {0, 1, 40}})
        .Skin({{{0}, {255}}, {{0}, {255}}, {{0}, {255}}})
        .Triangles({0, 1, 2})
        .MatrixGroups({1, 1})
        .MatrixIndices({2, 3}, 1)
        .LevelOfDetail(0, "Crest")
        .Skin({{{1}, {255}}, {{0, 1}, {128, 127}}, {{1}, {255}}})
        .TexCoords({{0, 0}, {1, 0}, {0, 1}});
    w.GeosetAnimation(2).AlphaTrack(1, {{0, 1.0f}, {1000, 0.0f}});
    w.Bone("Root", 0).Translation(1, {{0, {0, 0, 0}}, {1000, {0, 0, 2}}}).Trailer(0, 0xFFFFFFFFu);
    w.Bone("Spine", 1, 0).Rotation(2, {{0, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}}});
    w.Bone("Head", 2, 1).Scaling(0, {{0, {1, 1, 1}}});
    w.Bone("Arm", 3, 1).Rotation(3, {{0, {0, 0, 0.7071f, 0.7071f}}});
    w.Helper("Hook", 4, 3).Translation(1, {{0, {0, 0, 0}}, {1000, {0, 0, -1}}});
    w.Pivot({0, 0, 0}).Pivot({0, 0, 10}).Pivot({0, 0, 20}).Pivot({10, 0, 18}).Pivot({14, 0, 14});
    // As in "ATCH" above, the count includes its own four bytes: 4 + 8 = 12. The "BPOS" further
    // down declares 0x20000000 matrices, which at 48 bytes come to 0x600000000, yet holds the
    // bytes of one.
    w.Chunk("CORN", ByteWriter().U32(12).Zeros(8));
    w.Chunk("FAFX", ByteWriter().Name80("Effect").Name(std::string(), 260));
    // A count whose 48-byte matrices would wrap 32 bits to nothing.
    w.Chunk("BPOS",
            ByteWriter().U32(0x20000000u).F32(1).Zeros(12).F32(1).Zeros(12).F32(1).Zeros(12));
    return w;
}

// The file grows with the sum of the two numbers, the influence lists with their product: 1000
// vertices and a group of 400 make 400,000 influences. At least three vertices are needed, since
// the triangle names corners 0 to 2, and neither number may be negative, as both are cast to
// size_t.
MdxWriter OneBigGroupModel(int vertices, int groupSize) {
    MdxWriter w;
    w.Version(800);
    w.Bone("Root", 0).Trailer(0, 0);
    w.Geoset()
        .Vertices(std::vector<Vec3>(size_t(vertices), Vec3{1, 2, 3}))
        .Triangles({0, 1, 2})
        .VertexGroups(std::vector<uint8_t>(size_t(vertices), 0))
        .MatrixGroups({uint32_t(groupSize)})
        .MatrixIndices(std::vector<uint32_t>(size_t(groupSize), 0))
        .TexCoords(std::vector<TexCoord>(size_t(vertices), TexCoord{0, 0}));
    return w;
}

std::vector<NamedModel> RobustnessFixtures() {
    std::vector<NamedModel> models = {
        {"skinned", SkinnedModel().Bytes()},
        {"triangle", TriangleModel().Bytes()},
        {"repeated-chunks", RepeatedChunksModel().Bytes()},
        {"repeated-arrays", RepeatedArraysModel().Bytes()},
        {"magic-only", MdxWriter().Bytes()},
        {"layout-900", NewerLayoutModel(900).Bytes()},
        {"layout-1000", NewerLayoutModel(1000).Bytes()},
        {"layout-1100", NewerLayoutModel(1100).Bytes()},
    };
    MdxWriter noGeometry;
    noGeometry.Version(800).Model("Empty").Bone("Lonely", 0).Trailer(0, 0);
    models.push_back({"no-geometry", noGeometry.Bytes()});
    MdxWriter objects;
    objects.Version(800).Model("Effects");
    AddObjectsOfEveryKind(objects);
    models.push_back({"objects-without-geometry", objects.Bytes()});
    // The bytes are halved without touching any size or count in them, so what was written before
    // the cut still promises data that is gone.
    std::vector<uint8_t> cut = SkinnedModel().Bytes();
    cut.resize(cut.size() / 2);
    models.push_back({"cut-in-half", cut});
    models.push_back({"influences-past-the-bound", OneBigGroupModel(1000, 400).Bytes()});
    return models;
}
