/*
 * Checks the bounding box over the host's vertices and the turn that stands an imported model
 * upright about the centre of that box. The box cases call ComputeBoundingBox directly, while the
 * orientation tests go through BuildHostModel or FixOrientation and then read vertices and joints
 * back from the reference host. Where the rounding is part of what is expected, results are
 * compared bit for bit, and Turned supplies expected points with the builder's own SetRotationX
 * and TransformPoint. A change in the order of the float operations can therefore fail these tests
 * even if the geometry is the same.
 */
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "builder/bounding_box.h"
#include "builder/build_host_model.h"
#include "tests/builder/builder_fixture.h"

using namespace tarnvel;

namespace {

using Point = std::array<float, 3>;

void ExpectPointBits(const Point& expected, const Point& actual) {
    for (size_t axis = 0; axis < 3; ++axis)
        EXPECT_FLOAT_BITS(expected[axis], actual[axis]);
}

// The angle is given by its bits so that the matrix starts from exactly this float. The result is
// a quarter turn about X that takes (x, y, z) to about (x, z, -y).
Matrix4 Upright() {
    const uint32_t bits = 0xbfc90fdb;
    float angle;
    std::memcpy(&angle, &bits, sizeof angle);
    Matrix4 r;
    SetRotationX(r, angle);
    return r;
}

// Source and target of TransformPoint are the same vector here, so it also relies on the transform
// working in place.
Point Turned(const Point& p) {
    Vec3 v{p[0], p[1], p[2]};
    TransformPoint(v, v, Upright());
    return {v.x, v.y, v.z};
}

TEST(ComputeBoundingBox, Cases) {
    struct Case {
        const char* name;
        std::vector<Point> vertices;
        Point min, max, centre, size;
    };
    // Without vertices the size is -FLT_MAX minus FLT_MAX, which overflows to minus infinity. In
    // the last case x runs from -3 to 2, giving centre -0.5 and size 5.
    const Case cases[] = {
        {"no vertices: the starting values cancel in the centre",
         {},
         {FLT_MAX, FLT_MAX, FLT_MAX},
         {-FLT_MAX, -FLT_MAX, -FLT_MAX},
         {0, 0, 0},
         {-INFINITY, -INFINITY, -INFINITY}},
        {"one vertex", {{1, -2, 3}}, {1, -2, 3}, {1, -2, 3}, {1, -2, 3}, {0, 0, 0}},
        {"several",
         {{1, 5, -1}, {-3, 2, 4}, {2, 2, 0}},
         {-3, 2, -1},
         {2, 5, 4},
         {-0.5f, 3.5f, 1.5f},
         {5, 3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReferenceHostModel host;
        for (const Point& p : c.vertices)
            host.AddExistingVertex(p[0], p[1], p[2]);
        BoundingBox box;
        ComputeBoundingBox(host.model(), box);
        ExpectPointBits(c.min, {box.min.x, box.min.y, box.min.z});
        ExpectPointBits(c.max, {box.max.x, box.max.y, box.max.z});
        ExpectPointBits(c.centre, {box.centre.x, box.centre.y, box.centre.z});
        ExpectPointBits(c.size, {box.size.x, box.size.y, box.size.z});
    }

    BoundingBox box;
    // Fills the box with a non-zero pattern first, so the zeros found afterwards must have been
    // written by the call with a null host.
    std::memset(&box, 0x7f, sizeof box);
    ComputeBoundingBox(nullptr, box);
    for (float f : {box.size.x, box.min.y, box.max.z, box.centre.x, box.centre.z})
        EXPECT_FLOAT_BITS(0.0f, f);
}

TEST(FixOrientation, ImportedModelTurnsUprightAboutTheCentreOfItsVertices) {
    ModelFixture model;
    GeosetShape geoset;
    geoset.positions = {{1, 2, 3}, {-1, -2, -3}, {0, 0, 0}}; // centre at the origin
    model.SetGeosets({geoset});
    model.SetBones({{"root", 0}});
    model.SetHelpers({{"far", 1}});
    model.SetPivots({{1, 2, 3}, {100, 200, 300}}); // the far pivot does not widen the box
    ReferenceHostModel host;
    ASSERT_EQ(1, BuildHostModel(model.parsed(), model.filePath(), host.model()));

    const std::vector<RefVertex> vertices = host.vertices();
    // The third value is not exactly -2 because the cosine of the float angle is about -4.4e-8
    // rather than 0: -2 plus 3 times that rounds to the next float, -2.0000002. The same error on
    // 3 is too small to show.
    ExpectPointBits({1, 3, -2.0000002f}, vertices[0].position);
    ExpectPointBits({-1, -3, 2.0000002f}, vertices[1].position);
    ExpectPointBits({0, 0, 0}, vertices[2].position);

    const std::vector<RefJoint> joints = host.joints();
    ASSERT_EQ(2u, joints.size());
    ExpectPointBits({1, 3, -2.0000002f}, joints[0].pivot);
    // Were this pivot counted in the box, the centre's x would be (100 - 1) / 2 = 49.5 instead of
    // 0, and the result would differ from a plain turn about the origin.
    ExpectPointBits(Turned({100, 200, 300}), joints[1].pivot);
    for (const RefJoint& joint : joints) {
        EXPECT_FLOAT_BITS(-0.70710677f, joint.rotation[0]);
        EXPECT_FLOAT_BITS(0.0f, joint.rotation[1]);
        EXPECT_FLOAT_BITS(0.0f, joint.rotation[2]);
        EXPECT_FLOAT_BITS(0.70710677f, joint.rotation[3]);
    }
}

TEST(FixOrientation, TurnsAboutAnOffCentreBoxInThreeStoredStages) {
    ReferenceHostModel host;
    const std::vector<Point> points = {{0.1f, 0.7f, 5.3f}, {2.9f, 4.3f, 6.1f}, {1.5f, 2.5f, 5.7f}};
    for (const Point& p : points)
        host.AddExistingVertex(p[0], p[1], p[2]);
    ASSERT_EQ(1, FixOrientation(host.model()));

    BoundingBox box;
    // A second host with the same points supplies the centre, because the vertices of the first
    // have been turned by now.
    ReferenceHostModel before;
    for (const Point& p : points)
        before.AddExistingVertex(p[0], p[1], p[2]);
    ComputeBoundingBox(before.model(), box);
    const Vec3 c = box.centre;
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        // Shift, turn and shift back are kept as separate float steps, as one combined matrix
        // could round differently. The first point is about (-1.4, -1.8, -0.4) from the centre,
        // turns to (-1.4, -0.4, 1.8) and ends near (0.1, 2.1, 7.5).
        const Point relative = Turned({points[i][0] - c.x, points[i][1] - c.y, points[i][2] - c.z});
        const Point expected = {relative[0] + c.x, relative[1] + c.y, relative[2] + c.z};
        ExpectPointBits(expected, host.vertices()[i].position);
    }
    // The vertex at the centre of the box stays there.
    EXPECT_NEAR(1.5f, host.vertices()[2].position[0], 1e-5f);
    EXPECT_NEAR(2.5f, host.vertices()[2].position[1], 1e-5f);
    EXPECT_NEAR(5.7f, host.vertices()[2].position[2], 1e-5f);
}

TEST(FixOrientation, EmptyImportTurnsOnlyWhatTheHostHeldWithoutParent) {
    ReferenceHostModel host;
    host.AddExistingVertex(4, 6, 8);
    host.AddExistingVertex(0, 2, 4); // centre (2, 4, 6)
    const std::array<float, 4> halfTurn = {0, 0, 1, 0};
    host.AddExistingJoint("root", -1, {2, 5, 6}, {0, 0, 0, 1});
    host.AddExistingJoint("child", 0, {7, 7, 7}, halfTurn);
    ModelFixture empty; // an import command without a successful read
    ASSERT_EQ(1, BuildHostModel(empty.parsed(), empty.filePath(), host.model()));
    // Joints and vertices a test adds beforehand are not logged, and neither is the turn, so an
    // import with nothing to add leaves the log empty although the host's data changes.
    EXPECT_TRUE(host.calls().empty());

    const std::vector<RefJoint> joints = host.joints();
    // The root's pivot is (0, 1, 0) from the centre, turns to (0, 0, -1) and so ends at (2, 4, 5).
    EXPECT_NEAR(2.0f, joints[0].pivot[0], 1e-6f);
    EXPECT_NEAR(4.0f, joints[0].pivot[1], 1e-6f);
    EXPECT_NEAR(5.0f, joints[0].pivot[2], 1e-6f);
    EXPECT_FLOAT_BITS(-0.70710677f, joints[0].rotation[0]);
    // The child's own half turn makes a change to its rotation visible; both its values must stay
    // exactly as given.
    EXPECT_EQ((Point{7, 7, 7}), joints[1].pivot);
    EXPECT_EQ(halfTurn, joints[1].rotation);
    EXPECT_NEAR(4.0f, host.vertices()[0].position[0], 1e-6f);
    EXPECT_NEAR(6.0f, host.vertices()[0].position[1], 1e-5f);
    EXPECT_NEAR(4.0f, host.vertices()[0].position[2], 1e-5f);
}

TEST(FixOrientation, WithoutVerticesJointsTurnAboutTheOrigin) {
    ReferenceHostModel host;
    host.AddExistingJoint("j", -1, {1, 2, 3}, {0, 0, 0, 1});
    ASSERT_EQ(1, FixOrientation(host.model()));
    // The box of a host without vertices has its centre at (0, 0, 0), so the pivot gets the plain
    // turn with no shift.
    ExpectPointBits({1, 3, -2.0000002f}, host.joints()[0].pivot);
}

} // namespace
