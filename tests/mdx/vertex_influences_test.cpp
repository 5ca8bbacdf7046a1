#include "mdx/chunk_readers.h"
#include "tests/mdx/parse_fixture.h"

namespace {

struct Influence {
    int32_t node;
    float weight;
};

std::vector<Influence> InfluencesOf(const GeosetVertex& vertex) {
    std::vector<Influence> list;
    for (int32_t k = 0; k < vertex.influenceCount; ++k) {
        list.push_back({vertex.influences[k].node, vertex.influences[k].weight});
    }
    EXPECT_EQ(vertex.influences == nullptr, vertex.influenceCount == 0);
    return list;
}

bool operator==(const Influence& a, const Influence& b) {
    return a.node == b.node && a.weight == b.weight;
}

void PrintTo(const Influence& i, std::ostream* os) {
    *os << "{" << i.node << ", " << i.weight << "}";
}

// Bones with object ids 10..15 are nodes 0..5.
MdxWriter WithBones(int32_t firstId, int32_t count) {
    MdxWriter w;
    for (int32_t i = 0; i < count; ++i)
        w.Bone("b", firstId + i);
    return w;
}

// One vertex per case, in the group the case names.
TEST(VertexInfluences, GroupsAsTheGeosetLaysThemOut) {
    const float third = 1.0f / 3.0f;
    struct Case {
        const char* what;
        std::vector<uint32_t> sizes;
        std::vector<uint32_t> ids;
        bool mats;
        uint8_t group;
        std::vector<Influence> expected;
    } cases[] = {
        {"third group starts after the first two",
         {1, 2, 3},
         {10, 11, 12, 13, 14, 15},
         true,
         2,
         {{3, third}, {4, third}, {5, third}}},
        {"first group", {1, 2, 3}, {10, 11, 12, 13, 14, 15}, true, 0, {{0, 1.0f}}},
        {"group equal to the group count", {1, 2, 3}, {10, 11, 12, 13, 14, 15}, true, 3, {}},
        {"group of size 0", {0, 2}, {10, 11}, true, 0, {}},
        {"no matrix indices", {2}, {}, false, 0, {}},
        // Only the entries that indices back; each still weighs 1/n of the whole group.
        {"group reaching past the indices",
         {2, 5},
         {10, 11, 12, 13},
         true,
         1,
         {{2, 0.2f}, {3, 0.2f}}},
        {"group starting past the indices", {4, 1}, {10, 11}, true, 1, {}},
        {"huge group size",
         {0x7FFFFFFFu},
         {10, 11},
         true,
         0,
         {{0, 1.0f / 2147483647.0f}, {1, 1.0f / 2147483647.0f}}},
        {"size above 2^31 - 1 counts as negative", {0x80000001u, 1}, {10, 11}, true, 0, {}},
        {"size above 2^31 - 1 pushes later groups past the indices",
         {0x80000001u, 1},
         {10, 11},
         true,
         1,
         {}},
        {"unknown object id", {2}, {10, 99}, true, 0, {{0, 0.5f}, {-1, 0.5f}}},
    };
    for (const Case& c : cases) {
        MdxWriter w = WithBones(10, 6);
        MdxGeoset& g =
            w.Geoset().Vertices({{0, 0, 0}}).VertexGroups({c.group}).MatrixGroups(c.sizes);
        if (c.mats) g.MatrixIndices(c.ids);
        ParsedFile parsed(w);
        ASSERT_EQ(parsed.result, 1) << c.what;
        EXPECT_EQ(InfluencesOf(parsed.model.geosets[0].vertices[0]), c.expected) << c.what;
    }
}

TEST(VertexInfluences, VerticesWithoutAGroupGetNone) {
    MdxWriter w = WithBones(0, 1);
    w.Geoset()
        .Vertices({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}})
        .VertexGroups({0, 0})
        .MatrixGroups({1})
        .MatrixIndices({0});
    w.Geoset().Vertices({{0, 0, 0}}).MatrixGroups({1}).MatrixIndices({0}); // no GNDX
    ParsedFile parsed(w);
    ASSERT_EQ(parsed.result, 1);
    const GeosetRecord& g = parsed.model.geosets[0];
    EXPECT_EQ(g.vertices[0].influenceCount, 1);
    EXPECT_EQ(g.vertices[1].influenceCount, 1);
    EXPECT_EQ(g.vertices[2].influenceCount, 0);
    EXPECT_EQ(parsed.model.geosets[1].vertices[0].influenceCount, 0);
}

// Bones 5, 9 and helpers 9, 20: the first bone with an id wins, then the first helper, and the
// helpers are numbered after the bones.
TEST(VertexInfluences, NodesAreFoundByObjectIdBonesFirst) {
    struct Case {
        std::vector<int32_t> bones;
        std::vector<int32_t> helpers;
        int32_t id;
        int32_t node;
    } cases[] = {
        {{5, 9}, {9, 20}, 9, 1},   {{5, 9}, {9, 20}, 20, 3}, {{5, 9}, {9, 20}, 7, -1},
        {{5, 9}, {9, 20}, -9, -1}, {{5, 9}, {9, 20}, 5, 0},  {{}, {4, 4}, 4, 0},
        {{3, 3}, {3}, 3, 0},       {{1}, {2, 2}, 2, 1},      {{}, {}, 0, -1},
    };
    for (const Case& c : cases) {
        MdxWriter w;
        for (int32_t id : c.bones)
            w.Bone("b", id);
        for (int32_t id : c.helpers)
            w.Helper("h", id);
        w.Geoset()
            .Vertices({{0, 0, 0}})
            .VertexGroups({0})
            .MatrixGroups({1})
            .MatrixIndices({uint32_t(c.id)});
        ParsedFile parsed(w);
        ASSERT_EQ(parsed.result, 1);
        EXPECT_EQ(FindNodeIndex(parsed.model, c.id), c.node) << c.id;
        // The lookup the influence step builds agrees with the plain search.
        const GeosetVertex& v = parsed.model.geosets[0].vertices[0];
        ASSERT_EQ(v.influenceCount, 1);
        EXPECT_EQ(v.influences[0].node, c.node) << c.id;
    }
}

// Every allocation the step makes may fail; the parse then answers 0 and the release frees
// what was made (the fixture checks that nothing is left).
TEST(VertexInfluences, FailedAllocationFailsTheParse) {
    MdxWriter w = WithBones(0, 2);
    w.Geoset()
        .Vertices({{0, 0, 0}, {1, 1, 1}})
        .VertexGroups({0, 1})
        .MatrixGroups({1, 1})
        .MatrixIndices({0, 1});
    const std::vector<uint8_t> bytes = w.Bytes();
    uint64_t calls = 0;
    GetAllocationStats().calls = 0;
    {
        ParsedFile parsed(bytes);
        ASSERT_EQ(parsed.result, 1);
        calls = GetAllocationStats().calls;
    }
    // The last four: node lookup, group starts, the two vertices' lists.
    for (uint64_t failAt = calls - 3; failAt <= calls; ++failAt) {
        GetAllocationStats().failAtCall = failAt;
        GetAllocationStats().calls = 0;
        ParsedFile parsed(bytes);
        GetAllocationStats().failAtCall = 0;
        EXPECT_EQ(parsed.result, 0) << failAt;
    }
}

} // namespace
