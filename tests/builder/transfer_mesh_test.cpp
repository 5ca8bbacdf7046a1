/*
 * Runs TransferMesh, alone or inside BuildHostModel, against a reference host and compares the
 * calls the host logged and the data it ends up with. A test states its geosets, gives the host
 * materials, then transfers, because a face whose material id is too high fails the step. The
 * expected logs fix the order: vertices, influences, one group per geoset, then a mesh with its
 * faces for each geoset. The failing cases read the half-written face to tell which check stopped
 * the step.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "builder/build_host_model.h"
#include "tests/builder/builder_fixture.h"

using namespace tarnvel;

namespace {

using Log = std::vector<std::string>;

// Geosets of 4 and 3 vertices with one material each; the second uses material -1.
std::vector<GeosetShape> TwoGeosets() {
    GeosetShape first;
    first.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    // One entry per vertex: vertex 0 hangs on node 0 alone, vertex 2 is split evenly between nodes
    // 0 and 1, and vertices 1 and 3 have none.
    first.influences = {{{0, 1.0f}}, {}, {{0, 0.5f}, {1, 0.5f}}, {}};
    first.triangles = {{0, 1, 2}, {2, 1, 3}};
    first.materialId = 1;
    GeosetShape second;
    second.positions = {{5, 5, 5}, {6, 5, 5}, {5, 6, 5}};
    second.triangles = {{0, 1, 2}};
    second.materialId = -1;
    return {first, second};
}

class TransferMeshTest : public ::testing::Test {
  protected:
    // Materials exist in the host as the material step would leave them.
    void GiveHostMaterials(int count) {
        // With -1 for both texture ids no texture calls are logged, so each material costs the
        // host exactly one call. MeshCalls relies on that.
        std::vector<std::array<int32_t, 2>> none(static_cast<size_t>(count), {-1, -1});
        fixture.SetMaterials(none);
        ASSERT_EQ(1, TransferMaterials(fixture.parsed(), fixture.filePath(), host.model()));
    }
    Log MeshCalls() {
        Log log = CallLog(host);
        // Drops one leading entry per material, so the materials must have been transferred first;
        // otherwise this would cut into the mesh step's own calls.
        log.erase(log.begin(), log.begin() + fixture.parsed().materialCount);
        return log;
    }

    ModelFixture fixture;
    ReferenceHostModel host;
};

TEST_F(TransferMeshTest, VerticesAreNumberedAcrossGeosetsAndFacesCarryTheirIndices) {
    fixture.SetGeosets(TwoGeosets());
    GiveHostMaterials(2);
    ASSERT_EQ(1, TransferMesh(fixture.parsed(), host.model()));

    // A vertex without influences gets no AllocInfluences call.
    EXPECT_EQ(
        (Log{"AllocVertices 7", "AllocInfluences 0 1", "AllocInfluences 2 2", "AddGroup Geoset0",
             "AddGroup Geoset1", "AddMesh", "AllocFaces@0 2", "AddMesh", "AllocFaces@1 1"}),
        MeshCalls());

    const std::vector<RefVertex> vertices = host.vertices();
    ASSERT_EQ(7u, vertices.size());
    EXPECT_EQ((std::array<float, 3>{1, 1, 0}), vertices[3].position);
    // The second geoset starts at 4, after the first one's vertices 0 to 3.
    EXPECT_EQ((std::array<float, 3>{5, 5, 5}), vertices[4].position);
    ASSERT_EQ(2u, vertices[2].influences.size());
    EXPECT_EQ(1, vertices[2].influences[1].node);
    EXPECT_EQ(0.5f, vertices[2].influences[1].weight);
    EXPECT_TRUE(vertices[1].influences.empty());

    EXPECT_EQ((std::vector<std::string>{"Geoset0", "Geoset1"}), host.groups());
    EXPECT_STREQ("from the file", fixture.parsed().geosets[1].name); // handed over, not kept

    const std::vector<RefMesh> meshes = host.meshes();
    ASSERT_EQ(2u, meshes.size());
    ASSERT_EQ(2u, meshes[0].faces.size());
    const RefFace& face = meshes[0].faces[1];
    EXPECT_EQ(1, face.material);
    EXPECT_EQ(0, face.group);
    EXPECT_EQ((std::array<int32_t, 3>{2, 1, 3}), face.vertices);
    // Corner 2 of face {2, 1, 3} names vertex 3, so it must carry the geoset's texture coordinate
    // 3.
    const TexCoord uv = fixture.parsed().geosets[0].texCoordSets[0].texCoords[3];
    EXPECT_EQ((std::array<float, 2>{uv.u, uv.v}), face.uvs[2]);

    ASSERT_EQ(1u, meshes[1].faces.size());
    EXPECT_EQ(-1, meshes[1].faces[0].material); // signed: -1 passes the check
    EXPECT_EQ(1, meshes[1].faces[0].group);
    // The file's {0, 1, 2} plus the 4 vertices before this geoset. The texture coordinates, by
    // contrast, are looked up by the geoset's own index.
    EXPECT_EQ((std::array<int32_t, 3>{4, 5, 6}), meshes[1].faces[0].vertices);
}

TEST_F(TransferMeshTest, BadIndicesFailTheStepLeavingTheRestOfTheFaceAsTheHostMadeIt) {
    struct Case {
        std::string name;
        GeosetShape geoset;
        int hostMaterials;
        std::array<int32_t, 3> vertices; // of the failing face as it stays
        std::array<float, 2> lastUv;     // corner 2 of that face
    };
    GeosetShape noUvs;
    noUvs.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    noUvs.triangles = {{0, 1, 2}};
    noUvs.texCoordCount = 0;
    GeosetShape fewUvs = noUvs;
    fewUvs.texCoordCount = 2;
    GeosetShape cornerOut = noUvs;
    // Back to one texture coordinate per vertex, so only corner index 3, one past the last of
    // three vertices, can fail.
    cornerOut.texCoordCount = -1;
    cornerOut.triangles = {{0, 3, 1}};
    GeosetShape materialOut = cornerOut;
    materialOut.triangles = {{0, 1, 2}};
    materialOut.materialId = 1;
    // The values a new face holds before anything is written, so a field still equal to them was
    // never reached.
    const int32_t made = kHostMadeInt;
    const float madeUv = kHostMadeFloat;
    // The stops differ: a corner's vertex is written before its texture coordinate is checked, so
    // with two coordinates the face keeps {0, 1, 2} and only corner 2 lacks its uv. A bad vertex
    // is refused before it is written, and a bad material before any corner is.
    const Case cases[] = {
        {"triangles without texture coordinates", noUvs, 1, {0, made, made}, {madeUv, madeUv}},
        {"corner beyond the texture coordinates", fewUvs, 1, {0, 1, 2}, {madeUv, madeUv}},
        {"corner beyond the vertices", cornerOut, 1, {0, made, made}, {madeUv, madeUv}},
        {"material beyond the host's", materialOut, 1, {made, made, made}, {madeUv, madeUv}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelFixture model;
        model.SetGeosets({c.geoset});
        ReferenceHostModel target;
        std::vector<std::array<int32_t, 2>> none(static_cast<size_t>(c.hostMaterials), {-1, -1});
        model.SetMaterials(none);
        EXPECT_EQ(0, BuildHostModel(model.parsed(), model.filePath(), target.model()));
        const std::vector<RefMesh> meshes = target.meshes();
        ASSERT_EQ(1u, meshes.size());
        ASSERT_EQ(1u, meshes[0].faces.size());
        EXPECT_EQ(c.vertices, meshes[0].faces[0].vertices);
        EXPECT_EQ(c.lastUv, meshes[0].faces[0].uvs[2]);
        EXPECT_TRUE(target.joints().empty());              // no later step ran
        EXPECT_EQ(0.0f, target.vertices()[0].position[0]); // and nothing was turned
    }
}

TEST_F(TransferMeshTest, GeosetsWithoutVerticesStillGetGroupsThenFailAtTheFirstTriangle) {
    GeosetShape empty;
    empty.triangles = {{0, 1, 2}};
    empty.texCoordCount = 0;
    fixture.SetGeosets({empty, empty});
    GiveHostMaterials(1);
    EXPECT_EQ(0, TransferMesh(fixture.parsed(), host.model()));
    // No vertices in total means no AllocVertices call. Both groups are made before the first
    // mesh, and the failure in geoset 0 keeps geoset 1 from getting a mesh.
    EXPECT_EQ((Log{"AddGroup Geoset0", "AddGroup Geoset1", "AddMesh", "AllocFaces@0 1"}),
              MeshCalls());
    EXPECT_EQ(kHostMadeInt, host.meshes()[0].faces[0].vertices[0]);
}

TEST_F(TransferMeshTest, GeosetWithoutTrianglesKeepsAMeshWithoutFaces) {
    GeosetShape points;
    points.positions = {{1, 2, 3}};
    fixture.SetGeosets({points});
    GiveHostMaterials(1);
    ASSERT_EQ(1, TransferMesh(fixture.parsed(), host.model()));
    // AllocFaces is skipped for zero triangles, but the mesh is still added, which keeps mesh
    // numbers equal to geoset numbers.
    EXPECT_EQ((Log{"AllocVertices 1", "AddGroup Geoset0", "AddMesh"}), MeshCalls());
    ASSERT_EQ(1u, host.meshes().size());
    EXPECT_TRUE(host.meshes()[0].faces.empty());
}

TEST_F(TransferMeshTest, FailedAllocInfluencesLosesOnlyThatVertexsInfluences) {
    fixture.SetGeosets(TwoGeosets());
    GiveHostMaterials(2);
    // The first AllocInfluences call is the one for vertex 0. The step still answers 1 and goes on
    // to vertex 2.
    host.FailAt(HostOp::AllocInfluences, 1);
    ASSERT_EQ(1, TransferMesh(fixture.parsed(), host.model()));
    const std::vector<RefVertex> vertices = host.vertices();
    EXPECT_TRUE(vertices[0].influences.empty());
    EXPECT_EQ(2u, vertices[2].influences.size());
}

TEST_F(TransferMeshTest, WithoutGeosetsNothingHappens) {
    // No materials are given here, so the host's whole call list can be checked for being empty.
    ASSERT_EQ(1, TransferMesh(fixture.parsed(), host.model()));
    EXPECT_TRUE(host.calls().empty());
}

} // namespace
