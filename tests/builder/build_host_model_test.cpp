/*
 * Runs the whole import against a reference host and checks the order of the host calls, the
 * answer and what the host holds afterwards. SmallModel fills a ModelFixture, BuildHostModel turns
 * it into calls on a ReferenceHostModel, and CallLog makes text of those calls to compare with
 * kFullLog. The failure cases cut or mark that same log, so a change to SmallModel or to the
 * import's call order has to be carried into kFullLog and into the places given in the case table.
 */
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "builder/build_host_model.h"
#include "tests/builder/builder_fixture.h"

using namespace tarnvel;

namespace {

using Log = std::vector<std::string>;

// One of everything: a textured material, a skinned triangle, a bone and a helper.
void SmallModel(ModelFixture& model) {
    model.SetPath("D:\\m\\unit.mdx");
    model.SetMaterials({{0, -1}});
    model.SetTextures({"skin.blp"});
    GeosetShape geoset;
    geoset.positions = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    // Vertex 0 has one influence, vertex 1 has two and vertex 2 has none, which is why kFullLog
    // holds an AllocInfluences for vertices 0 and 1 and no call for vertex 2.
    geoset.influences = {{{0, 1.0f}}, {{0, 0.5f}, {1, 0.5f}}, {}};
    geoset.triangles = {{0, 1, 2}};
    model.SetGeosets({geoset});
    model.SetBones({{"bone", 0}});
    model.SetHelpers({{"helper", 1}});
    model.SetPivots({{1, 1, 0}, {0, 1, 1}});
}

const Log kFullLog = {
    "AddMaterial Mat0",    "AddTexture@0 0 1",   "AllocVertices 3", "AllocInfluences 0 1",
    "AllocInfluences 1 2", "AddGroup Geoset0",   "AddMesh",         "AllocFaces@0 1",
    "AddJoint bone -1",    "AddJoint helper -1",
};

// BuildHostModel can leave the process in the model's folder, so the current directory is saved
// before a test and restored after it; otherwise one test would set the starting folder of the
// next.
class BuildHostModelTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(nullptr, getcwd(saved_, sizeof saved_)); }
    void TearDown() override { ASSERT_EQ(0, chdir(saved_)); }

  private:
    char saved_[4096];
};

TEST_F(BuildHostModelTest, NullHostAnswersZeroAtOnce) {
    ModelFixture model;
    SmallModel(model);
    EXPECT_EQ(0, BuildHostModel(model.parsed(), model.filePath(), nullptr));
    EXPECT_STREQ("from the file", model.parsed().materials[0].name); // nothing was touched
}

TEST_F(BuildHostModelTest, StepsRunInOrderAndFillTheHostModel) {
    ModelFixture model;
    SmallModel(model);
    ReferenceHostModel host;
    ASSERT_EQ(1, BuildHostModel(model.parsed(), model.filePath(), host.model()));
    EXPECT_EQ(kFullLog, CallLog(host));
    EXPECT_EQ(1u, host.materials().size());
    EXPECT_EQ(1u, host.meshes().size());
    EXPECT_EQ(2u, host.joints().size());
    // Turned: the centre is (1, 1, 0), so (2, 0, 0) goes to about (2, 1, 1).
    EXPECT_NEAR(1.0f, host.vertices()[1].position[2], 1e-6f);
}

// Each operation failing on its first call: the import stops at that call for every failure
// the builder knows, keeps what was made before, and turns nothing.
TEST_F(BuildHostModelTest, EachHostOperationFailing) {
    struct Case {
        HostOp op;
        int nth;
        size_t failingCall; // its place in the full log
        bool fatal;
    };
    const Case cases[] = {
        {HostOp::AddMaterial, 1, 0, true},   {HostOp::AddTexture, 1, 1, false},
        {HostOp::AllocVertices, 1, 2, true}, {HostOp::AllocInfluences, 2, 4, false},
        {HostOp::AddGroup, 1, 5, true},      {HostOp::AddMesh, 1, 6, true},
        {HostOp::AllocFaces, 1, 7, true},    {HostOp::AddJoint, 1, 8, true},
        {HostOp::AddJoint, 2, 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(HostOpName(c.op)) + " call " + std::to_string(c.nth));
        ModelFixture model;
        SmallModel(model);
        ReferenceHostModel host;
        host.FailAt(c.op, c.nth);
        EXPECT_EQ(c.fatal ? 0 : 1, BuildHostModel(model.parsed(), model.filePath(), host.model()));

        // A fatal failure ends the log at the failing call: AddMesh at place 6 leaves 7 entries,
        // the last being "!AddMesh". After a failure that is not fatal the log keeps its ten
        // entries, with the failed one marked.
        Log expected = kFullLog;
        if (c.fatal) expected.resize(c.failingCall + 1);
        expected[c.failingCall] = "!" + expected[c.failingCall];
        EXPECT_EQ(expected, CallLog(host));

        // Vertex 1 is (2, 0, 0) until the model is turned.
        if (!c.fatal || c.failingCall <= 2) continue;
        // Past this point AllocVertices, at place 2, has succeeded, so the three vertices exist
        // and can be checked.
        const std::vector<RefVertex> vertices = host.vertices();
        ASSERT_EQ(3u, vertices.size());
        EXPECT_EQ((std::array<float, 3>{2, 0, 0}), vertices[1].position);
        for (const RefJoint& joint : host.joints()) {
            // The bone's pivot is the centre of the vertices, which a turn would leave in place,
            // so the identity rotation is what shows that no turn was made.
            EXPECT_EQ((std::array<float, 4>{0, 0, 0, 1}), joint.rotation);
            EXPECT_EQ((std::array<float, 3>{1, 1, 0}), joint.pivot);
        }
    }
}

TEST_F(BuildHostModelTest, JointsTheHostHeldKeepTheirPlaceAndOnlyParentlessOnesTurn) {
    ModelFixture model;
    SmallModel(model);
    ReferenceHostModel host;
    // The joints added here take indexes 0 and 1, so the imported bone lands at 2 and the helper
    // at 3.
    host.AddExistingJoint("old root", -1, {0, 0, 0}, {0, 0, 0, 1});
    host.AddExistingJoint("old child", 0, {5, 5, 5}, {0, 0, 0, 1});
    host.AddExistingVertex(9, 9, 9);
    ASSERT_EQ(1, BuildHostModel(model.parsed(), model.filePath(), host.model()));

    const std::vector<RefJoint> joints = host.joints();
    ASSERT_EQ(4u, joints.size());
    EXPECT_EQ("old child", joints[1].name);
    EXPECT_EQ((std::array<float, 3>{5, 5, 5}), joints[1].pivot); // has a parent: not turned
    EXPECT_EQ("bone", joints[2].name);
    // A quarter turn about X, as a quaternion with w last, starts with the sine of half the angle:
    // 45 degrees gives 0.7071, negative for this direction.
    EXPECT_FLOAT_BITS(-0.70710677f, joints[2].rotation[0]);
    EXPECT_FLOAT_BITS(-0.70710677f, joints[0].rotation[0]);
    // AllocVertices gives the host exactly the imported vertices.
    EXPECT_EQ(3u, host.vertices().size());
}

} // namespace
