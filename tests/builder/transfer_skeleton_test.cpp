/*
 * Checks the joints that TransferSkeleton adds for bones and helpers, above all where a pivot
 * comes from: the node's own pivot point, else for a bone the centroid of the vertices it moves,
 * else whatever the host put there. The mesh step runs first wherever a centroid is expected, so
 * that the host already holds vertices and influences. A plain walk over the vertices for each
 * bone is the yardstick for the centroids, compared bit by bit.
 */
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "builder/build_host_model.h"
#include "tests/builder/builder_fixture.h"

using namespace tarnvel;

namespace {

using Log = std::vector<std::string>;
using Point = std::array<float, 3>;

const Point kMade = kHostMadePivot;

// Bone 1 moves (0,0,0), (2,0,0) and (1,3,0), the last one named twice in its list. Node 3 is
// the first helper of a three-bone model: the vertex (8,8,8) it moves counts for no bone.
GeosetShape SkinnedGeoset() {
    GeosetShape geoset;
    geoset.positions = {{0, 0, 0}, {2, 0, 0}, {1, 3, 0}, {8, 8, 8}};
    geoset.influences = {{{1, 1.0f}}, {{0, 0.5f}, {1, 0.5f}}, {{1, 0.5f}, {1, 0.5f}}, {{3, 1.0f}}};
    return geoset;
}

struct Outcome {
    Log calls;
    std::vector<RefJoint> joints;
};

Outcome Transfer(ModelFixture& model) {
    ReferenceHostModel host;
    EXPECT_EQ(1, TransferMesh(model.parsed(), host.model()));
    // Marks where the mesh step's log entries end, so that only the skeleton step's calls are
    // returned.
    const size_t meshCalls = host.calls().size();
    EXPECT_EQ(1, TransferSkeleton(model.parsed(), host.model()));
    Log calls = CallLog(host);
    calls.erase(calls.begin(), calls.begin() + static_cast<long>(meshCalls));
    return Outcome{calls, host.joints()};
}

TEST(TransferSkeleton, PivotsComeFromEachNodesOwnPivotPointElseFromTheVerticesItMoves) {
    ModelFixture model;
    model.SetGeosets({SkinnedGeoset()});
    model.SetBones({
        {"own", 2, 0},         // pivot point 2 is its own, 0 its parent's
        {"centroid", 9, -1},   // no pivot point 9: centroid of what it moves
        {"moves none", -1, 0}, // neither
    });
    model.SetHelpers({{"helper own", 1, 0}, {"helper without", 3, -1}});
    model.SetPivots({{10, 11, 12}, {20, 21, 22}, {30, 31, 32}});
    const Outcome outcome = Transfer(model);

    EXPECT_EQ((Log{"AddJoint own -1", "AddJoint centroid -1", "AddJoint moves none -1",
                   "AddJoint helper own -1", "AddJoint helper without -1"}),
              outcome.calls);
    // In joint order: pivot point 2; the centroid (0+2+1, 0+0+3, 0) / 3 = (1, 1, 0); nothing to go
    // by; pivot point 1; and id 3, past the last pivot point, for a helper. Counting the vertex
    // named twice two times would give (4, 6, 0) / 4 = (1, 1.5, 0) instead.
    const Point expected[] = {{30, 31, 32}, {1, 1, 0}, kMade, {20, 21, 22}, kMade};
    ASSERT_EQ(5u, outcome.joints.size());
    for (size_t j = 0; j < 5; ++j) {
        SCOPED_TRACE(outcome.joints[j].name);
        EXPECT_EQ(expected[j], outcome.joints[j].pivot);
        // Some nodes name a parent, but this step still leaves each joint with parent -1 and an
        // identity rotation.
        EXPECT_EQ(-1, outcome.joints[j].parent);
        EXPECT_EQ((std::array<float, 4>{0, 0, 0, 1}), outcome.joints[j].rotation);
    }
}

TEST(TransferSkeleton, WithoutPivotPointsEveryPivotStaysAsTheHostMadeIt) {
    ModelFixture model;
    model.SetGeosets({SkinnedGeoset()});
    model.SetBones({{"a", 0}, {"b", 1}});
    model.SetHelpers({{"h", 2}});
    const Outcome outcome = Transfer(model);
    ASSERT_EQ(3u, outcome.joints.size());
    for (const RefJoint& joint : outcome.joints) {
        // Bone 1 moves three vertices here too, yet gets no centroid: an empty pivot list turns
        // that fallback off as well.
        EXPECT_EQ(kMade, joint.pivot) << joint.name;
        EXPECT_EQ(-1, joint.parent);
        EXPECT_EQ((std::array<float, 4>{0, 0, 0, 1}), joint.rotation);
    }
}

// The centroid as walking all vertices once per bone gives it: float sums in vertex order, a
// vertex counting once, times the 32-bit reciprocal of the count.
Point NaiveCentroid(const std::vector<RefVertex>& vertices, int32_t bone, Point made) {
    float sum[3] = {0, 0, 0};
    int32_t counted = 0;
    for (const RefVertex& vertex : vertices) {
        bool moves = false;
        for (const HostInfluence& influence : vertex.influences)
            moves = moves || influence.node == bone;
        if (!moves) continue;
        for (size_t axis = 0; axis < 3; ++axis)
            sum[axis] += vertex.position[axis];
        ++counted;
    }
    if (counted == 0) return made;
    // Multiplying by the rounded reciprocal can differ in the last bit from dividing by the count,
    // and the comparison is by bits.
    const float reciprocal = 1.0f / static_cast<float>(counted);
    return {sum[0] * reciprocal, sum[1] * reciprocal, sum[2] * reciprocal};
}

TEST(TransferSkeleton, CentroidsMatchAWalkPerBoneBitForBit) {
    // Coordinates of mixed magnitude so that the order of the float sums shows in the result.
    uint32_t seed = 12345;
    // A fixed seed and unsigned arithmetic, which wraps at 32 bits by definition, give the same
    // vertices on each run.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    const int32_t boneCount = 12;
    GeosetShape geoset;
    for (int v = 0; v < 500; ++v) {
        const float scale = (next() >> 8) % 3 == 0 ? 1000.0f : 0.001f;
        // Braces evaluate their elements from left to right, so the three draws reach x, y and z
        // in the same order under any compiler.
        geoset.positions.push_back({scale * static_cast<float>(next() % 1000) / 7.0f,
                                    -scale * static_cast<float>(next() % 1000) / 3.0f,
                                    static_cast<float>(next() % 1000) / 11.0f});
        std::vector<VertexInfluence> list;
        // Zero to three influences on bones 0 to 10, repeats allowed; bone 11 is never drawn,
        // which leaves one bone without vertices.
        const uint32_t n = next() % 4;
        for (uint32_t k = 0; k < n; ++k)
            list.push_back({static_cast<int32_t>((next() >> 4) % (boneCount - 1)), 0.25f});
        geoset.influences.push_back(list);
    }
    ModelFixture model;
    model.SetGeosets({geoset});
    std::vector<NodeShape> bones;
    for (int32_t j = 0; j < boneCount; ++j)
        bones.push_back({std::string("b").append(std::to_string(j)), -1});
    model.SetBones(bones);
    // No bone uses this pivot point, as their ids are -1, but with an empty pivot list no centroid
    // would be computed at all.
    model.SetPivots({{0, 0, 0}});

    ReferenceHostModel host;
    ASSERT_EQ(1, TransferMesh(model.parsed(), host.model()));
    ASSERT_EQ(1, TransferSkeleton(model.parsed(), host.model()));
    const std::vector<RefVertex> vertices = host.vertices();
    const std::vector<RefJoint> joints = host.joints();
    ASSERT_EQ(static_cast<size_t>(boneCount), joints.size());
    for (int32_t j = 0; j < boneCount; ++j) {
        SCOPED_TRACE(j);
        const Point expected = NaiveCentroid(vertices, j, kMade);
        for (size_t axis = 0; axis < 3; ++axis)
            EXPECT_FLOAT_BITS(expected[axis], joints[size_t(j)].pivot[axis]);
    }
    EXPECT_EQ(kMade, joints[boneCount - 1].pivot); // the one bone that moves nothing
}

TEST(TransferSkeleton, FailedAddJointKeepsTheJointsBeforeIt) {
    ModelFixture model;
    model.SetBones({{"a", 0}, {"b", 1}});
    model.SetHelpers({{"h", 2}});
    model.SetPivots({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    ReferenceHostModel host;
    host.FailAt(HostOp::AddJoint, 2);
    EXPECT_EQ(0, TransferSkeleton(model.parsed(), host.model()));
    // The leading ! marks the failed call. The helper is never tried, and joint a already has its
    // pivot by then, so pivots must not be left for a pass after the last joint.
    EXPECT_EQ((Log{"AddJoint a -1", "!AddJoint b -1"}), CallLog(host));
    ASSERT_EQ(1u, host.joints().size());
    EXPECT_EQ((Point{1, 2, 3}), host.joints()[0].pivot);
}

} // namespace
