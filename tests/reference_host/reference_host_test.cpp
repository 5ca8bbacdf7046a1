// The reference host's own behaviour, which every import test relies on: the contract layout it
// hands out, arrays that move when they grow, injected failures and the call log.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "reference_host/reference_host.h"

namespace {

// Calls the host as the plug-in does: through the tables of operations.
struct Plugin {
    HostModel* m;
    int32_t AllocVertices(int32_t n) { return m->ops->AllocVertices(m, n); }
    HostVertex* AllocInfluences(int32_t v, int32_t n) { return m->ops->AllocInfluences(m, v, n); }
    HostMaterial* AddMaterial(const char* name) { return m->ops->AddMaterial(m, name); }
    HostTexture* AddTexture(HostMaterial* mat) { return mat->ops->AddTexture(mat, 0, 1); }
    int32_t AddGroup(const char* name) { return m->ops->AddGroup(m, name); }
    HostJoint* AddJoint(const char* name) { return m->ops->AddJoint(m, name, -1); }
    HostMesh* AddMesh() { return m->ops->AddMesh(m); }
    int32_t AllocFaces(HostMesh* mesh, int32_t n) { return mesh->ops->AllocFaces(mesh, n); }
};

bool AllBytes(const void* bytes, size_t size, uint8_t value) {
    for (size_t i = 0; i < size; ++i)
        if (static_cast<const uint8_t*>(bytes)[i] != value) return false;
    return true;
}

TEST(ReferenceHost, StartsEmptyWithNoParentWindow) {
    ReferenceHostModel host;
    HostModel* model = host.model();
    EXPECT_EQ(model->ops->GetParentWindow(model), nullptr);
    EXPECT_EQ(model->vertexCount, 0);
    EXPECT_EQ(model->vertices, nullptr);
    EXPECT_EQ(model->jointCount, 0);
    EXPECT_EQ(model->joints, nullptr);
    EXPECT_EQ(model->materialCount, 0);
    EXPECT_EQ(model->groupCount, 0);
    EXPECT_TRUE(AllBytes(model->host520, sizeof model->host520, kHostFillByte));
    EXPECT_EQ(host.message(), "");
}

TEST(ReferenceHost, PathMustFitItsField) {
    ReferenceHostModel host;
    std::string longest(255, 'a');
    ASSERT_TRUE(host.SetPath(longest.c_str()));
    EXPECT_EQ(host.path(), longest);
    EXPECT_EQ(host.model()->filePath[255], '\0');
    EXPECT_FALSE(host.SetPath(std::string(256, 'b').c_str()));
    EXPECT_EQ(host.path(), longest) << "a refused path leaves the field alone";
    EXPECT_FALSE(host.SetPath(nullptr));
}

TEST(ReferenceHost, EveryGrowthMovesTheArray) {
    ReferenceHostModel host;
    Plugin plugin{host.model()};

    HostJoint* first = plugin.AddJoint("a");
    ASSERT_EQ(first, host.model()->joints);
    HostJoint* second = plugin.AddJoint("b");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(host.model()->joints, first) << "the joint array moved";
    EXPECT_EQ(second, host.model()->joints + 1);
    EXPECT_EQ(host.model()->jointCount, 2);

    HostMaterial* material = plugin.AddMaterial("m0");
    HostTexture* texture = plugin.AddTexture(material);
    HostTexture* nextTexture = plugin.AddTexture(material);
    EXPECT_NE(nextTexture, texture + 1) << "the texture array moved";
    HostMaterial* nextMaterial = plugin.AddMaterial("m1");
    EXPECT_NE(host.material(0), material) << "the material array moved";
    EXPECT_EQ(host.material(1), nextMaterial);

    ASSERT_EQ(plugin.AllocVertices(2), 1);
    HostVertex* vertices = host.model()->vertices;
    ASSERT_EQ(plugin.AllocVertices(3), 1);
    EXPECT_NE(host.model()->vertices, vertices);
}

TEST(ReferenceHost, VerticesKeepWhatTheHostHeldUpToTheNewCount) {
    ReferenceHostModel host;
    host.AddExistingVertex(1, 2, 3);
    host.AddExistingVertex(4, 5, 6);
    Plugin plugin{host.model()};
    ASSERT_EQ(plugin.AllocVertices(3), 1);
    ASSERT_EQ(host.model()->vertexCount, 3);
    std::vector<RefVertex> vertices = host.vertices();
    EXPECT_EQ(vertices[1].position, (std::array<float, 3>{4, 5, 6}));
    EXPECT_EQ(vertices[2].position,
              (std::array<float, 3>{kHostMadeFloat, kHostMadeFloat, kHostMadeFloat}));
    EXPECT_EQ(host.model()->vertices[2].influenceCount, 0);
    EXPECT_EQ(host.model()->vertices[2].influences, nullptr);

    ASSERT_EQ(plugin.AllocVertices(1), 1);
    EXPECT_EQ(host.vertices().size(), 1u);
    EXPECT_EQ(host.vertices()[0].position, (std::array<float, 3>{1, 2, 3}));
}

TEST(ReferenceHost, InfluencesAreSizedAndCountedPerVertex) {
    ReferenceHostModel host;
    Plugin plugin{host.model()};
    ASSERT_EQ(plugin.AllocVertices(2), 1);
    HostVertex* vertex = plugin.AllocInfluences(1, 3);
    ASSERT_EQ(vertex, &host.model()->vertices[1]);
    ASSERT_EQ(vertex->influenceCount, 3);
    EXPECT_EQ(vertex->influences[2].node, kHostMadeInt);
    vertex->influences[2] = HostInfluence{7, 0.25f};
    EXPECT_EQ(host.vertices()[1].influences[2].node, 7);
    EXPECT_EQ(host.vertices()[0].influences.size(), 0u);
    for (int32_t bad : {-1, 2})
        EXPECT_EQ(plugin.AllocInfluences(bad, 1), nullptr) << bad;
    EXPECT_EQ(plugin.AllocInfluences(0, 0), nullptr);
    EXPECT_TRUE(host.calls().back().failed);
}

TEST(ReferenceHost, FacesHaveThreeCornersAndChannelZero) {
    ReferenceHostModel host;
    Plugin plugin{host.model()};
    HostMesh* mesh = plugin.AddMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->faces, nullptr);
    EXPECT_EQ(plugin.AllocFaces(mesh, 0), 0);
    ASSERT_EQ(plugin.AllocFaces(mesh, 2), 1);
    for (int f = 0; f < 2; ++f) {
        HostFace& face = mesh->faces[f];
        EXPECT_EQ(face.materialIndex, kHostMadeInt);
        EXPECT_TRUE(AllBytes(face.host20, sizeof face.host20, kHostFillByte));
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(face.vertexIndices[k], kHostMadeInt);
            EXPECT_EQ(face.uvChannels[0][k].u, kHostMadeFloat);
            EXPECT_TRUE(AllBytes(&face.uvChannels[0][k].host8, 4, kHostFillByte));
        }
    }
    HostFace& last = mesh->faces[1];
    last.materialIndex = -1;
    last.groupIndex = 0;
    last.vertexIndices[2] = 9;
    last.uvChannels[0][2].v = 0.5f;
    RefFace read = host.meshes()[0].faces[1];
    EXPECT_EQ(read.material, -1);
    EXPECT_EQ(read.vertices[2], 9);
    EXPECT_EQ(read.uvs[2][1], 0.5f);
}

TEST(ReferenceHost, ObjectsStartAsTheHostMadeThem) {
    ReferenceHostModel host;
    host.AddExistingJoint("held", 0, {1, 2, 3}, {0, 0, 0, 1});
    Plugin plugin{host.model()};
    HostJoint* joint = plugin.AddJoint("Bone_Root");
    ASSERT_EQ(joint, host.model()->joints + 1);
    EXPECT_EQ(joint->parent, -1);
    EXPECT_EQ(joint->pivot[1], kHostMadePivot[1]);
    EXPECT_EQ(joint->rotation[3], kHostMadeRotation[3]);
    std::vector<RefJoint> joints = host.joints();
    EXPECT_EQ(joints[0].name, "held");
    EXPECT_EQ(joints[0].parent, 0);
    EXPECT_EQ(joints[0].pivot, (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(joints[1].name, "Bone_Root");

    HostTexture* texture = plugin.AddTexture(plugin.AddMaterial("Mat0"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->flags, kHostMadeTextureFlags);
    EXPECT_EQ(texture->path[0], '\0');
    std::memset(texture->path, 'p', sizeof texture->path); // no NUL at all
    EXPECT_EQ(host.materials()[0].textures[0].path, std::string(256, 'p'));
}

TEST(ReferenceHost, FailAtFailsTheNthCallOnlyAndLogsEveryCall) {
    struct Case {
        HostOp op;
        bool (*call)(Plugin&, HostMaterial*, HostMesh*); // true when the call succeeded
    };
    const Case cases[] = {
        {HostOp::AllocVertices,
         [](Plugin& p, HostMaterial*, HostMesh*) { return p.AllocVertices(2) != 0; }},
        {HostOp::AllocInfluences,
         [](Plugin& p, HostMaterial*, HostMesh*) { return p.AllocInfluences(0, 1) != nullptr; }},
        {HostOp::AddMaterial,
         [](Plugin& p, HostMaterial*, HostMesh*) { return p.AddMaterial("m") != nullptr; }},
        {HostOp::AddTexture,
         [](Plugin& p, HostMaterial* mat, HostMesh*) { return p.AddTexture(mat) != nullptr; }},
        {HostOp::AddGroup,
         [](Plugin& p, HostMaterial*, HostMesh*) { return p.AddGroup("g") != 0; }},
        {HostOp::AddJoint,
         [](Plugin& p, HostMaterial*, HostMesh*) { return p.AddJoint("j") != nullptr; }},
        {HostOp::AddMesh,
         [](Plugin& p, HostMaterial*, HostMesh*) { return p.AddMesh() != nullptr; }},
        {HostOp::AllocFaces,
         [](Plugin& p, HostMaterial*, HostMesh* mesh) { return p.AllocFaces(mesh, 1) != 0; }},
    };
    for (const Case& c : cases) {
        ReferenceHostModel host;
        Plugin plugin{host.model()};
        ASSERT_EQ(plugin.AllocVertices(1), 1);
        HostMaterial* material = plugin.AddMaterial("setup");
        HostMesh* mesh = plugin.AddMesh();
        size_t before = host.calls().size();
        // Calls of the set-up count too.
        int earlier = 0;
        for (const HostCall& call : host.calls())
            earlier += call.op == c.op;
        host.FailAt(c.op, earlier + 2);
        bool results[3];
        for (bool& result : results)
            result = c.call(plugin, material, mesh);
        EXPECT_TRUE(results[0] && !results[1] && results[2]) << HostOpName(c.op);
        ASSERT_EQ(host.calls().size(), before + 3) << HostOpName(c.op);
        EXPECT_EQ(host.calls()[before + 1].op, c.op);
        EXPECT_TRUE(host.calls()[before + 1].failed) << HostOpName(c.op);
        EXPECT_FALSE(host.calls()[before + 2].failed) << HostOpName(c.op);
    }
}

TEST(ReferenceHost, FailedCallsChangeNothing) {
    ReferenceHostModel host;
    Plugin plugin{host.model()};
    host.FailAt(HostOp::AddJoint, 1);
    host.FailAt(HostOp::AddMaterial, 1);
    host.FailAt(HostOp::AddGroup, 1);
    host.FailAt(HostOp::AllocVertices, 1);
    EXPECT_EQ(plugin.AddJoint("j"), nullptr);
    EXPECT_EQ(plugin.AddMaterial("m"), nullptr);
    EXPECT_EQ(plugin.AddGroup("g"), 0);
    EXPECT_EQ(plugin.AllocVertices(4), 0);
    HostModel* model = host.model();
    EXPECT_EQ(model->jointCount + model->materialCount + model->groupCount + model->vertexCount, 0);
    EXPECT_TRUE(host.joints().empty() && host.materials().empty() && host.groups().empty());
    host.FailAt(HostOp::AddJoint, 0);
    EXPECT_NE(plugin.AddJoint("j"), nullptr) << "0 clears the failure";
}

TEST(ReferenceHost, CallLogHoldsArgumentsAndTargets) {
    ReferenceHostModel host;
    Plugin plugin{host.model()};
    plugin.AddMaterial("Mat0");
    HostMaterial* second = plugin.AddMaterial("Mat1");
    plugin.AddTexture(second);
    HostMesh* mesh = plugin.AddMesh();
    plugin.AllocFaces(mesh, 5);
    plugin.AddJoint("Bone");
    EXPECT_EQ(plugin.AllocVertices(-3), 0);
    const std::vector<HostCall>& calls = host.calls();
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[1].text, "Mat1");
    EXPECT_EQ(calls[2].op, HostOp::AddTexture);
    EXPECT_EQ(calls[2].target, 1);
    EXPECT_EQ(calls[2].args, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(calls[4].op, HostOp::AllocFaces);
    EXPECT_EQ(calls[4].target, 0);
    EXPECT_EQ(calls[4].args, (std::vector<int32_t>{5}));
    EXPECT_EQ(calls[5].args, (std::vector<int32_t>{-1}));
    EXPECT_TRUE(calls[6].failed);
    EXPECT_EQ(host.materials()[1].name, "Mat1");
}

TEST(ReferenceHost, RefusesArraysNoHostCouldHold) {
    ReferenceHostModel host;
    Plugin plugin{host.model()};
    EXPECT_EQ(plugin.AllocVertices(INT32_MAX), 0);
    EXPECT_EQ(plugin.AllocFaces(plugin.AddMesh(), INT32_MAX), 0);
    ASSERT_EQ(plugin.AllocVertices(1), 1);
    EXPECT_EQ(plugin.AllocInfluences(0, INT32_MAX), nullptr);
}

} // namespace
