// The reference host's own behaviour, which every import test relies on: the contract layout it
// hands out, arrays that move when they grow, injected failures and the call log.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "reference_host/reference_host.h"

using namespace tarnvel;

namespace {

// Calls the host as the plug-in does: through the tables of operations.
struct Plugin {
    // Borrowed from a ReferenceHostModel, which must outlive this struct.
    HostModel* m;
    int32_t AllocVertices(int32_t n) { return m->ops->AllocVertices(m, n); }
    // Returns the vertex that received the influences, not the influence array itself.
    HostVertex* AllocInfluences(int32_t v, int32_t n) { return m->ops->AllocInfluences(m, v, n); }
    HostMaterial* AddMaterial(const char* name) { return m->ops->AddMaterial(m, name); }
    // The fixed arguments 0 and 1 are the ones the call log test expects to find.
    HostTexture* AddTexture(HostMaterial* mat) { return mat->ops->AddTexture(mat, 0, 1); }
    int32_t AddGroup(const char* name) { return m->ops->AddGroup(m, name); }
    // The parent is fixed at -1, which the tests below find both in the joint and in the call log.
    HostJoint* AddJoint(const char* name) { return m->ops->AddJoint(m, name, -1); }
    HostMesh* AddMesh() { return m->ops->AddMesh(m); }
    int32_t AllocFaces(HostMesh* mesh, int32_t n) { return mesh->ops->AllocFaces(mesh, n); }
};

// Checks that a region still holds the host's fill pattern, so that a stray write into it would be
// noticed. An empty region passes.
bool AllBytes(const void* bytes, size_t size, uint8_t value) {
    for (size_t i = 0; i < size; ++i)
        if (static_cast<const uint8_t*>(bytes)[i] != value) return false;
    return true;
}

TEST(ReferenceHost, StartsEmptyWithNoParentWindow) {
    ReferenceHostModel host;
    HostModel* model = host.model();
    EXPECT_EQ(nullptr, model->ops->GetParentWindow(model));
    EXPECT_EQ(0, model->vertexCount);
    EXPECT_EQ(nullptr, model->vertices);
    EXPECT_EQ(0, model->jointCount);
    EXPECT_EQ(nullptr, model->joints);
    EXPECT_EQ(0, model->materialCount);
    EXPECT_EQ(0, model->groupCount);
    EXPECT_TRUE(AllBytes(model->host520, sizeof model->host520, kHostFillByte));
    EXPECT_EQ("", host.message());
}

TEST(ReferenceHost, PathMustFitItsField) {
    ReferenceHostModel host;
    // 255 characters and the terminator fill the field exactly, which is why index 255 must be the
    // NUL. One character more leaves no room for it and is refused.
    std::string longest(255, 'a');
    ASSERT_TRUE(host.SetPath(longest.c_str()));
    EXPECT_EQ(longest, host.path());
    EXPECT_EQ('\0', host.model()->filePath[255]);
    EXPECT_FALSE(host.SetPath(std::string(256, 'b').c_str()));
    EXPECT_EQ(longest, host.path()) << "a refused path leaves the field alone";
    EXPECT_FALSE(host.SetPath(nullptr));
}

// Code that holds an element pointer across a growing call would use a stale address. The host
// moves its arrays on growth, so such a mistake shows up at once instead of depending on the
// allocator.
TEST(ReferenceHost, EveryGrowthMovesTheArray) {
    ReferenceHostModel host;
    Plugin plugin{host.model()};

    HostJoint* first = plugin.AddJoint("a");
    ASSERT_EQ(host.model()->joints, first);
    HostJoint* second = plugin.AddJoint("b");
    ASSERT_NE(second, nullptr);
    // The old pointer is only compared here. After the second AddJoint it must not be
    // dereferenced, and the same holds for the other old pointers in this test.
    EXPECT_NE(host.model()->joints, first) << "the joint array moved";
    EXPECT_EQ(host.model()->joints + 1, second);
    EXPECT_EQ(2, host.model()->jointCount);

    HostMaterial* material = plugin.AddMaterial("m0");
    HostTexture* texture = plugin.AddTexture(material);
    HostTexture* nextTexture = plugin.AddTexture(material);
    EXPECT_NE(nextTexture, texture + 1) << "the texture array moved";
    // Comes after the texture calls, because adding a material moves the array and leaves the
    // earlier material pointer stale.
    HostMaterial* nextMaterial = plugin.AddMaterial("m1");
    EXPECT_NE(host.material(0), material) << "the material array moved";
    EXPECT_EQ(nextMaterial, host.material(1));

    ASSERT_EQ(1, plugin.AllocVertices(2));
    HostVertex* vertices = host.model()->vertices;
    ASSERT_EQ(1, plugin.AllocVertices(3));
    EXPECT_NE(host.model()->vertices, vertices);
}

TEST(ReferenceHost, VerticesKeepWhatTheHostHeldUpToTheNewCount) {
    ReferenceHostModel host;
    // These vertices stand for what the host held before the plug-in ran, so they must survive a
    // growth made through the operations.
    host.AddExistingVertex(1, 2, 3);
    host.AddExistingVertex(4, 5, 6);
    Plugin plugin{host.model()};
    // Growing from 2 to 3 keeps indexes 0 and 1 and gives index 2 the host's marker floats, with
    // no influences.
    ASSERT_EQ(1, plugin.AllocVertices(3));
    ASSERT_EQ(3, host.model()->vertexCount);
    std::vector<RefVertex> vertices = host.vertices();
    EXPECT_EQ((std::array<float, 3>{4, 5, 6}), vertices[1].position);
    EXPECT_EQ((std::array<float, 3>{kHostMadeFloat, kHostMadeFloat, kHostMadeFloat}),
              vertices[2].position);
    EXPECT_EQ(0, host.model()->vertices[2].influenceCount);
    EXPECT_EQ(nullptr, host.model()->vertices[2].influences);

    // The count is a new total, not an addition: asking for 1 drops the two later vertices and
    // keeps the first.
    ASSERT_EQ(1, plugin.AllocVertices(1));
    EXPECT_EQ(1u, host.vertices().size());
    EXPECT_EQ((std::array<float, 3>{1, 2, 3}), host.vertices()[0].position);
}

TEST(ReferenceHost, InfluencesAreSizedAndCountedPerVertex) {
    ReferenceHostModel host;
    Plugin plugin{host.model()};
    ASSERT_EQ(1, plugin.AllocVertices(2));
    // Only vertex 1 gets influences. Vertex 0 is checked below to still have none, so counts are
    // not shared between vertices.
    HostVertex* vertex = plugin.AllocInfluences(1, 3);
    ASSERT_EQ(&host.model()->vertices[1], vertex);
    ASSERT_EQ(3, vertex->influenceCount);
    EXPECT_EQ(kHostMadeInt, vertex->influences[2].node);
    vertex->influences[2] = HostInfluence{7, 0.25f};
    // Reads back through the host's own view, which has to follow the vertex's pointer and count
    // to find the value just written.
    EXPECT_EQ(7, host.vertices()[1].influences[2].node);
    EXPECT_EQ(0u, host.vertices()[0].influences.size());
    // With two vertices the valid indexes are 0 and 1, so these are the nearest values outside on
    // each side.
    for (int32_t bad : {-1, 2})
        EXPECT_EQ(nullptr, plugin.AllocInfluences(bad, 1)) << bad;
    EXPECT_EQ(nullptr, plugin.AllocInfluences(0, 0));
    // A refused call is still logged, marked as failed.
    EXPECT_TRUE(host.calls().back().failed);
}

TEST(ReferenceHost, FacesHaveThreeCornersAndChannelZero) {
    ReferenceHostModel host;
    Plugin plugin{host.model()};
    HostMesh* mesh = plugin.AddMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(nullptr, mesh->faces);
    // A count of zero is refused with 0 and not treated as an empty success.
    EXPECT_EQ(0, plugin.AllocFaces(mesh, 0));
    ASSERT_EQ(1, plugin.AllocFaces(mesh, 2));
    for (int f = 0; f < 2; ++f) {
        HostFace& face = mesh->faces[f];
        // New faces hold marker values and not zeros, so a field the plug-in forgot to write
        // cannot pass for a valid index 0.
        EXPECT_EQ(kHostMadeInt, face.materialIndex);
        EXPECT_TRUE(AllBytes(face.host20, sizeof face.host20, kHostFillByte));
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(kHostMadeInt, face.vertexIndices[k]);
            EXPECT_EQ(kHostMadeFloat, face.uvChannels[0][k].u);
            EXPECT_TRUE(AllBytes(&face.uvChannels[0][k].host8, 4, kHostFillByte));
        }
    }
    // Writes to the second face and the last corner, so a wrong face size or corner stride would
    // make the read below miss the values.
    HostFace& last = mesh->faces[1];
    last.materialIndex = -1;
    last.groupIndex = 0;
    last.vertexIndices[2] = 9;
    last.uvChannels[0][2].v = 0.5f;
    // The host's view flattens the corners: uvs[2][1] is corner 2 and its v, the 0.5 written
    // above.
    RefFace read = host.meshes()[0].faces[1];
    EXPECT_EQ(-1, read.material);
    EXPECT_EQ(9, read.vertices[2]);
    EXPECT_EQ(0.5f, read.uvs[2][1]);
}

TEST(ReferenceHost, ObjectsStartAsTheHostMadeThem) {
    ReferenceHostModel host;
    // The held joint takes index 0, so the joint the plug-in adds must land at index 1 and leave
    // this one's name, parent and pivot as they were.
    host.AddExistingJoint("held", 0, {1, 2, 3}, {0, 0, 0, 1});
    Plugin plugin{host.model()};
    HostJoint* joint = plugin.AddJoint("Bone_Root");
    ASSERT_EQ(host.model()->joints + 1, joint);
    EXPECT_EQ(-1, joint->parent);
    EXPECT_EQ(kHostMadePivot[1], joint->pivot[1]);
    EXPECT_EQ(kHostMadeRotation[3], joint->rotation[3]);
    std::vector<RefJoint> joints = host.joints();
    EXPECT_EQ("held", joints[0].name);
    EXPECT_EQ(0, joints[0].parent);
    EXPECT_EQ((std::array<float, 3>{1, 2, 3}), joints[0].pivot);
    EXPECT_EQ("Bone_Root", joints[1].name);

    HostTexture* texture = plugin.AddTexture(plugin.AddMaterial("Mat0"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(kHostMadeTextureFlags, texture->flags);
    EXPECT_EQ('\0', texture->path[0]);
    // The path then has no terminator, so reading it back must stop at the field's 256 bytes.
    std::memset(texture->path, 'p', sizeof texture->path); // no NUL at all
    EXPECT_EQ(std::string(256, 'p'), host.materials()[0].textures[0].path);
}

TEST(ReferenceHost, FailAtFailsTheNthCallOnlyAndLogsEveryCall) {
    struct Case {
        HostOp op;
        // Lambdas without captures convert to this pointer type. The material and mesh are handed
        // in because some operations need an object to work on.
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
        // One vertex, one material and one mesh give the influence, texture and face calls a valid
        // target, so the only failure can be the injected one. Cases that move the material or
        // mesh array do not use the old pointers.
        ASSERT_EQ(1, plugin.AllocVertices(1));
        HostMaterial* material = plugin.AddMaterial("setup");
        HostMesh* mesh = plugin.AddMesh();
        size_t before = host.calls().size();
        // Calls of the set-up count too.
        int earlier = 0;
        for (const HostCall& call : host.calls())
            earlier += call.op == c.op;
        // Aims at the second of the three calls below. For AddMaterial the set-up made one call,
        // so the third overall fails; for AddTexture it made none, so the second does.
        host.FailAt(c.op, earlier + 2);
        bool results[3];
        for (bool& result : results)
            result = c.call(plugin, material, mesh);
        // The third call must succeed again, which shows that an injected failure hits one call
        // and does not persist.
        EXPECT_TRUE(results[0] && !results[1] && results[2]) << HostOpName(c.op);
        // All three calls are logged, the failed one included, so the entry at before + 1 is the
        // failed one.
        ASSERT_EQ(before + 3, host.calls().size()) << HostOpName(c.op);
        EXPECT_EQ(c.op, host.calls()[before + 1].op);
        EXPECT_TRUE(host.calls()[before + 1].failed) << HostOpName(c.op);
        EXPECT_FALSE(host.calls()[before + 2].failed) << HostOpName(c.op);
    }
}

TEST(ReferenceHost, FailedCallsChangeNothing) {
    ReferenceHostModel host;
    Plugin plugin{host.model()};
    // Failures for different operations can be pending together, and each waits for the first call
    // of its own operation.
    host.FailAt(HostOp::AddJoint, 1);
    host.FailAt(HostOp::AddMaterial, 1);
    host.FailAt(HostOp::AddGroup, 1);
    host.FailAt(HostOp::AllocVertices, 1);
    EXPECT_EQ(nullptr, plugin.AddJoint("j"));
    EXPECT_EQ(nullptr, plugin.AddMaterial("m"));
    EXPECT_EQ(0, plugin.AddGroup("g"));
    EXPECT_EQ(0, plugin.AllocVertices(4));
    HostModel* model = host.model();
    // Counts start at zero and are not negative, so a sum of zero means that no operation left an
    // object behind.
    EXPECT_EQ(0, model->jointCount + model->materialCount + model->groupCount + model->vertexCount);
    EXPECT_TRUE(host.joints().empty() && host.materials().empty() && host.groups().empty());
    host.FailAt(HostOp::AddJoint, 0);
    EXPECT_NE(plugin.AddJoint("j"), nullptr) << "0 clears the failure";
}

TEST(ReferenceHost, CallLogHoldsArgumentsAndTargets) {
    ReferenceHostModel host;
    Plugin plugin{host.model()};
    plugin.AddMaterial("Mat0");
    // Using the second material makes the logged target 1, which a target left at zero could not
    // match.
    HostMaterial* second = plugin.AddMaterial("Mat1");
    plugin.AddTexture(second);
    HostMesh* mesh = plugin.AddMesh();
    plugin.AllocFaces(mesh, 5);
    plugin.AddJoint("Bone");
    // The refused count is still logged and makes the seventh entry.
    EXPECT_EQ(0, plugin.AllocVertices(-3));
    const std::vector<HostCall>& calls = host.calls();
    ASSERT_EQ(7u, calls.size());
    EXPECT_EQ("Mat1", calls[1].text);
    EXPECT_EQ(HostOp::AddTexture, calls[2].op);
    // The target is the index of the object operated on, here the second material. The object is
    // not repeated in args, which hold only the remaining numbers.
    EXPECT_EQ(1, calls[2].target);
    EXPECT_EQ((std::vector<int32_t>{0, 1}), calls[2].args);
    EXPECT_EQ(HostOp::AllocFaces, calls[4].op);
    EXPECT_EQ(0, calls[4].target);
    EXPECT_EQ((std::vector<int32_t>{5}), calls[4].args);
    EXPECT_EQ((std::vector<int32_t>{-1}), calls[5].args);
    EXPECT_TRUE(calls[6].failed);
    EXPECT_EQ("Mat1", host.materials()[1].name);
}

TEST(ReferenceHost, RefusesArraysNoHostCouldHold) {
    ReferenceHostModel host;
    Plugin plugin{host.model()};
    // The count is positive, so a check for negative or zero counts alone would let it through.
    // The refusal has to come from the size of the array.
    EXPECT_EQ(0, plugin.AllocVertices(INT32_MAX));
    EXPECT_EQ(0, plugin.AllocFaces(plugin.AddMesh(), INT32_MAX));
    // A real vertex is needed first, otherwise the influence call would fail for its index and not
    // for its count.
    ASSERT_EQ(1, plugin.AllocVertices(1));
    EXPECT_EQ(nullptr, plugin.AllocInfluences(0, INT32_MAX));
}

} // namespace
