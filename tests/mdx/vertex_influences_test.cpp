#include "mdx/vertex_influences.h"
#include "tests/support/parsed_file.h"

using namespace tarnvel;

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

// The plain search by object id that the influence step's sorted lookup must agree with: the
// first bone with the id, else the bone count plus the first helper with it, else -1.
int32_t FindNodeIndex(const ParsedModel& model, int32_t objectId) {
    if (objectId < 0) return -1;
    for (int32_t i = 0; i < CountIn(model.bones, model.boneCount); ++i) {
        if (model.bones[i].objectId == objectId) return i;
    }
    for (int32_t i = 0; i < CountIn(model.helpers, model.helperCount); ++i) {
        if (model.helpers[i].objectId == objectId) return model.boneCount + i;
    }
    return -1;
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
        {"no matrix indices and no groups", {}, {}, false, 0, {}},
        {"groups that take every index", {2, 2}, {10, 11, 12, 13}, true, 1, {{2, 0.5f}, {3, 0.5f}}},
        {"unknown object id", {2}, {10, 99}, true, 0, {{0, 0.5f}, {-1, 0.5f}}},
    };
    for (const Case& c : cases) {
        MdxWriter w = WithBones(10, 6);
        MdxGeoset& g =
            w.Geoset().Vertices({{0, 0, 0}}).VertexGroups({c.group}).MatrixGroups(c.sizes);
        if (c.mats) g.MatrixIndices(c.ids);
        ParsedFile parsed(w);
        ASSERT_EQ(1, parsed.result) << c.what;
        EXPECT_EQ(c.expected, InfluencesOf(parsed.model.geosets[0].vertices[0])) << c.what;
    }
}

// Groups whose sizes add up to more than the matrix indices would leave vertices without some
// or all of their influences: the file is damaged. The sum is taken in 64 bits, so that sizes
// of 2^31 and more neither wrap nor count as negative.
TEST(VertexInfluences, GroupsThatTakeMoreIndicesThanThereAreAreDamage) {
    const struct {
        const char* what;
        std::vector<uint32_t> sizes;
        std::vector<uint32_t> ids;
        bool mats;
        const char* taken;
    } cases[] = {
        {"no matrix indices", {2}, {}, false, "2"},
        {"the last group reaching past the indices", {2, 5}, {10, 11, 12, 13}, true, "7"},
        {"a group starting past the indices", {4, 1}, {10, 11}, true, "5"},
        {"a huge group size", {0x7FFFFFFFu}, {10, 11}, true, "2,147,483,647"},
        {"sizes that wrap in 32 bits", {0x80000001u, 0x7FFFFFFFu}, {10, 11}, true, "4,294,967,296"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MdxWriter w = WithBones(10, 6);
        MdxGeoset& g = w.Geoset().Vertices({{0, 0, 0}}).VertexGroups({0}).MatrixGroups(c.sizes);
        if (c.mats) g.MatrixIndices(c.ids);
        ParsedFile parsed(w);
        EXPECT_EQ(0, parsed.result);
        const std::string message = parsed.message();
        EXPECT_NE(std::string::npos, message.find(std::string("geoset 0: its matrix groups take ") +
                                                  c.taken + " matrix indices, but it declares " +
                                                  std::to_string(c.ids.size()) + "."))
            << message;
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
    ASSERT_EQ(1, parsed.result);
    const GeosetRecord& g = parsed.model.geosets[0];
    EXPECT_EQ(1, g.vertices[0].influenceCount);
    EXPECT_EQ(1, g.vertices[1].influenceCount);
    EXPECT_EQ(0, g.vertices[2].influenceCount);
    EXPECT_EQ(0, parsed.model.geosets[1].vertices[0].influenceCount);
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
        ASSERT_EQ(1, parsed.result);
        EXPECT_EQ(c.node, FindNodeIndex(parsed.model, c.id)) << c.id;
        // The lookup the influence step builds agrees with the plain search.
        const GeosetVertex& v = parsed.model.geosets[0].vertices[0];
        ASSERT_EQ(1, v.influenceCount);
        EXPECT_EQ(c.node, v.influences[0].node) << c.id;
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
        ASSERT_EQ(1, parsed.result);
        calls = GetAllocationStats().calls;
    }
    // The last three: the lookup table, then the group starts and the block.
    for (uint64_t failAt = calls - 2; failAt <= calls; ++failAt) {
        GetAllocationStats().failAtCall = failAt;
        GetAllocationStats().calls = 0;
        ParsedFile parsed(bytes);
        GetAllocationStats().failAtCall = 0;
        EXPECT_EQ(0, parsed.result) << failAt;
    }
}

// A geoset holds each group's list once, in one block; the vertices of a group share it. The
// lists are the same pairs as when every vertex had a copy, the block has an entry per matrix
// index however many vertices there are, and the step's allocations do not grow with them.
TEST(VertexInfluences, VerticesOfAGroupShareItsListInOneBlock) {
    const auto model = [](int vertices) {
        MdxWriter w = WithBones(10, 3);
        std::vector<uint8_t> groups;
        for (int v = 0; v < vertices; ++v)
            groups.push_back(uint8_t(v % 6)); // group 5 is past the last
        // Sizes 1, 0, 2, 3, 2: the second group gives none.
        w.Geoset()
            .Vertices(std::vector<Vec3>(size_t(vertices), Vec3{0, 0, 0}))
            .VertexGroups(groups)
            .MatrixGroups({1, 0, 2, 3, 2})
            .MatrixIndices({12, 10, 11, 10, 11, 12, 11, 10});
        w.Geoset().Vertices({{0, 0, 0}}).VertexGroups({0}).MatrixGroups({1}).MatrixIndices({11});
        return w.Bytes();
    };
    // The reader makes one array per sub-chunk whatever it holds, so the whole parse's count of
    // allocations shows whether the step makes any per vertex.
    const auto allocations = [&](int vertices) {
        const std::vector<uint8_t> bytes = model(vertices);
        GetAllocationStats().calls = 0;
        ParsedFile parsed(bytes);
        EXPECT_EQ(1, parsed.result);
        return GetAllocationStats().calls;
    };
    EXPECT_EQ(allocations(4000), allocations(6));

    const float third = 1 / 3.0f;
    const std::vector<Influence> expected[6] = {{{2, 1.0f}},
                                                {},
                                                {{0, 0.5f}, {1, 0.5f}},
                                                {{0, third}, {1, third}, {2, third}},
                                                {{1, 0.5f}, {0, 0.5f}},
                                                {}};
    for (int vertices : {12, 4000}) {
        SCOPED_TRACE(vertices);
        ParsedFile parsed(model(vertices));
        ASSERT_EQ(1, parsed.result);
        GeosetRecord& g = parsed.model.geosets[0];
        ASSERT_NE(g.influenceBlock, nullptr);
        for (int32_t v = 0; v < g.vertexCount; ++v) {
            ASSERT_EQ(expected[v % 6], InfluencesOf(g.vertices[v])) << v;
            if (g.vertices[v].influenceCount == 0) continue;
            ASSERT_EQ(g.vertices[v % 6].influences, g.vertices[v].influences) << v;
            ASSERT_LE(g.influenceBlock, g.vertices[v].influences) << v;
            ASSERT_LE(g.vertices[v].influences + g.vertices[v].influenceCount,
                      g.influenceBlock + g.matrixIndexCount)
                << v;
        }
        const GeosetRecord& other = parsed.model.geosets[1];
        ASSERT_NE(other.influenceBlock, nullptr);
        EXPECT_NE(other.influenceBlock, g.influenceBlock);
        EXPECT_EQ(other.influenceBlock, other.vertices[0].influences);

        // One entry per matrix index, for 12 vertices as for 4000: the block's own size (no
        // vertex is read after it goes).
        const uint64_t withLists = GetAllocationStats().liveBytes;
        ReleaseArray(g.influenceBlock);
        EXPECT_EQ(8 * sizeof(VertexInfluence), withLists - GetAllocationStats().liveBytes);
    }
}

} // namespace
