// The host model side of the reference host. The contract objects (model, materials, meshes) are
// plain records with the host's bookkeeping beside them; the operations find their way back to
// the host through the object they are called on.
#include "host/reference_host.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "host/host_arrays.h"

namespace {

// Implements a model host that a plug-in can drive through the contract's operation tables while
// the host logs the calls and keeps its own copy of the results. Each object handed out is a
// contract record followed by a back pointer to one shared Impl, which an operation recovers by
// casting the object it is called on. An operation that changes the model first logs itself
// through Begin, which may mark it to fail, then updates the host's arrays and refreshes the
// counts and pointers the plug-in sees. Several arrays move on growth, so element pointers last
// only until the next growth of their array. The public accessors at the end copy the stored state
// into plain result records.
struct ModelObject {
    HostModel base;
    ReferenceHostModel::Impl* owner;
};

// The contract record must stay the first member, because AddTextureOp casts the HostMaterial
// pointer it receives straight back to this type.
struct MaterialObject {
    HostMaterial base;
    ReferenceHostModel::Impl* owner;
    // Position in both materialObjects and materialStores. It finds the textures and is logged as
    // the call's target.
    int32_t index;
};

// Same layout rule as MaterialObject: AllocFacesOp casts from the leading HostMesh, and index
// selects the matching entry of meshStores.
struct MeshObject {
    HostMesh base;
    ReferenceHostModel::Impl* owner;
    int32_t index;
};

// Textures live in one array per material that moves on every AddTexture.
struct MaterialStore {
    std::string name;
    // Filled through GrowMoved, so the pointer from one AddTexture is dead after the next
    // AddTexture on the same material. Other materials' textures are not affected.
    std::vector<HostTexture> textures;
};

// Faces and the arrays their pointer fields lead to; replaced as a whole by AllocFaces.
struct MeshStore {
    // The faces hold raw pointers into the three arrays below, so none of the four may be resized
    // once AllocFacesOp has linked them.
    std::vector<HostFace> faces;
    std::vector<int32_t> vertexIndices; // three per face
    std::vector<HostFaceUv> uvs;        // channel 0, three per face
    // Gives each face's uvChannels something to point at: entry f holds the address of that face's
    // first corner in uvs.
    std::vector<HostFaceUv*> channels;  // one channel table of one entry per face
};

} // namespace

// Parallel arrays are kept in step by index: materialObjects with materialStores, meshObjects with
// meshStores, vertices with influences, and joints with jointNames. Code that adds to one must add
// to its partner.
struct ReferenceHostModel::Impl {
    ModelObject object;
    std::vector<MaterialObject> materialObjects;
    // Stores sit behind unique_ptr so that they stay put when materialObjects moves. A texture
    // pointer therefore survives AddMaterial, although a material pointer does not.
    std::vector<std::unique_ptr<MaterialStore>> materialStores;
    std::vector<MeshObject> meshObjects;
    std::vector<std::unique_ptr<MeshStore>> meshStores;
    std::vector<HostVertex> vertices;
    std::vector<std::vector<HostInfluence>> influences; // the host's own copy of each list
    std::vector<std::string> groups;
    std::vector<HostJoint> joints;
    std::vector<std::string> jointNames;
    std::vector<HostCall> calls;
    HostCallGate gate;

    // Records the call and answers whether it is to fail by request.
    HostCall& Begin(HostOp op, int32_t target, const char* text, std::vector<int32_t> args) {
        // Counting comes before the operation checks its arguments, so a call refused for a bad
        // count or a null name still uses up one of the numbered calls that FailAt refers to.
        bool injected = gate.Count(op);
        // A null text is logged as an empty string. The failed flag starts as the injected result,
        // and operations set it later for their own refusals too, so the log does not tell the two
        // apart.
        calls.push_back(HostCall{op, target, text ? text : "", std::move(args), injected});
        // The reference is good only until the next Begin, since calls may reallocate. An
        // operation may hold it to its end because none of them starts another logged call.
        return calls.back();
    }

    // Must run after each change to the counted arrays, because growth moves vertices and joints
    // and would leave the model's pointers on freed memory. Empty arrays are published as null.
    // Anything the plug-in wrote into these fields is overwritten.
    void SyncModelFields() {
        HostModel& model = object.base;
        model.materialCount = static_cast<int32_t>(materialObjects.size());
        model.vertexCount = static_cast<int32_t>(vertices.size());
        model.vertices = vertices.empty() ? nullptr : vertices.data();
        model.groupCount = static_cast<int32_t>(groups.size());
        model.jointCount = static_cast<int32_t>(joints.size());
        model.joints = joints.empty() ? nullptr : joints.data();
    }

    // Fills the whole record first and sets the known fields afterwards; the other order would
    // wipe them. Bytes the contract leaves to the host keep the fill pattern.
    HostVertex MadeVertex() const {
        HostVertex vertex;
        FillHostBytes(vertex);
        vertex.x = vertex.y = vertex.z = kHostMadeFloat;
        vertex.influenceCount = 0;
        vertex.influences = nullptr;
        return vertex;
    }

    // The parent is stored as given, without a check that such a joint exists. Pivot and rotation
    // get the host's made values until the caller overwrites them.
    HostJoint MadeJoint(int32_t parent) const {
        HostJoint joint;
        FillHostBytes(joint);
        joint.parent = parent;
        std::copy(kHostMadePivot.begin(), kHostMadePivot.end(), joint.pivot);
        std::copy(kHostMadeRotation.begin(), kHostMadeRotation.end(), joint.rotation);
        return joint;
    }

    void PushJoint(const char* name, const HostJoint& joint) {
        // A new array on every joint, so a pointer kept across AddJoint points at freed memory.
        GrowMoved(joints, joint);
        jointNames.emplace_back(name);
        SyncModelFields();
    }
};

namespace {

// The cast works because base is the first member of ModelObject. It holds only for a model that
// belongs to a ReferenceHostModel, as another HostModel has no owner behind it.
ReferenceHostModel::Impl& Owner(HostModel* self) {
    return *reinterpret_cast<ModelObject*>(self)->owner;
}

// ---------------------------------------------------------------- model operations

HostWindowHandle TARNVEL_MEMBER GetParentWindowOp(HostModel*) {
    return nullptr;
}

// Sets the total number of vertices rather than adding to it: going from 5 to 3 keeps the first
// three, and from 3 to 5 keeps three and makes two new ones. Returns 1 on success and 0 on
// refusal.
int32_t TARNVEL_MEMBER AllocVerticesOp(HostModel* self, int32_t count) {
    ReferenceHostModel::Impl& host = Owner(self);
    HostCall& call = host.Begin(HostOp::AllocVertices, -1, nullptr, {count});
    // Zero and negative counts are refused along with oversized ones. The comma expression marks
    // the logged call as failed before returning 0.
    if (call.failed || !FitsHostArray(count, sizeof(HostVertex))) return call.failed = true, 0;
    try {
        // The array is resized into a new allocation: vertices the host held keep their place up
        // to the new count, new ones start as the host makes them.
        std::vector<HostVertex> next(static_cast<size_t>(count), host.MadeVertex());
        std::vector<std::vector<HostInfluence>> nextLists(static_cast<size_t>(count));
        size_t kept = std::min(next.size(), host.vertices.size());
        for (size_t i = 0; i < kept; ++i) {
            next[i] = host.vertices[i];
            // Moving a list hands over its buffer, so the influences pointer just copied with the
            // vertex still leads to the right data.
            nextLists[i] = std::move(host.influences[i]);
        }
        // The swap comes after both new arrays are complete, so running out of memory while
        // building them leaves the old vertices in place.
        host.vertices.swap(next);
        host.influences.swap(nextLists);
    } catch (const std::bad_alloc&) {
        return call.failed = true, 0;
    }
    host.SyncModelFields();
    return 1;
}

// Replaces the vertex's whole influence list with n made entries, so an earlier list and pointers
// into it are gone. The vertex array itself does not move, and the result is the vertex, not the
// list.
HostVertex* TARNVEL_MEMBER AllocInfluencesOp(HostModel* self, int32_t vertexIndex, int32_t n) {
    ReferenceHostModel::Impl& host = Owner(self);
    HostCall& call = host.Begin(HostOp::AllocInfluences, -1, nullptr, {vertexIndex, n});
    if (call.failed || vertexIndex < 0 ||
        static_cast<size_t>(vertexIndex) >= host.vertices.size() ||
        !FitsHostArray(n, sizeof(HostInfluence)))
        return call.failed = true, nullptr;
    try {
        std::vector<HostInfluence> list(static_cast<size_t>(n),
                                        HostInfluence{kHostMadeInt, kHostMadeFloat});
        host.influences[static_cast<size_t>(vertexIndex)].swap(list);
    } catch (const std::bad_alloc&) {
        return call.failed = true, nullptr;
    }
    HostVertex& vertex = host.vertices[static_cast<size_t>(vertexIndex)];
    vertex.influenceCount = n;
    vertex.influences = host.influences[static_cast<size_t>(vertexIndex)].data();
    return &vertex;
}

// Declared ahead because the table below needs its address, while the definition comes after
// AddMaterialOp, which uses that table.
HostTexture* TARNVEL_MEMBER AddTextureOp(HostMaterial* self, int32_t a, int32_t b);

const HostMaterialOps kMaterialOps = {{nullptr, nullptr, nullptr, nullptr}, AddTextureOp};

HostMaterial* TARNVEL_MEMBER AddMaterialOp(HostModel* self, const char* name) {
    ReferenceHostModel::Impl& host = Owner(self);
    HostCall& call = host.Begin(HostOp::AddMaterial, -1, name, {});
    if (call.failed || name == nullptr) return call.failed = true, nullptr;
    try {
        auto store = std::make_unique<MaterialStore>();
        store->name = name;
        MaterialObject object;
        FillHostBytes(object);
        object.base.ops = &kMaterialOps;
        object.owner = &host;
        object.index = static_cast<int32_t>(host.materialObjects.size());
        // Room for the store is reserved before the object is added, so the later push_back cannot
        // run out of memory and leave a material without its store.
        host.materialStores.reserve(host.materialStores.size() + 1);
        GrowMoved(host.materialObjects, object);
        host.materialStores.push_back(std::move(store));
    } catch (const std::bad_alloc&) {
        return call.failed = true, nullptr;
    }
    host.SyncModelFields();
    // Points into materialObjects, so it is valid only until the next AddMaterial moves that
    // array.
    return &host.materialObjects.back().base;
}

// The arguments a and b are logged but have no effect on the texture made.
HostTexture* TARNVEL_MEMBER AddTextureOp(HostMaterial* self, int32_t a, int32_t b) {
    MaterialObject& material = *reinterpret_cast<MaterialObject*>(self);
    ReferenceHostModel::Impl& host = *material.owner;
    HostCall& call = host.Begin(HostOp::AddTexture, material.index, nullptr, {a, b});
    if (call.failed) return nullptr;
    std::vector<HostTexture>& textures =
        host.materialStores[static_cast<size_t>(material.index)]->textures;
    try {
        HostTexture texture;
        FillHostBytes(texture);
        texture.flags = kHostMadeTextureFlags;
        // The path starts empty and its last byte is also set to NUL; the bytes between keep the
        // host's fill.
        texture.path[0] = '\0';
        texture.path[sizeof texture.path - 1] = '\0';
        GrowMoved(textures, texture);
    } catch (const std::bad_alloc&) {
        return call.failed = true, nullptr;
    }
    return &textures.back();
}

// Returns 1 rather than an index. After success the new group is the last one, at groupCount - 1.
int32_t TARNVEL_MEMBER AddGroupOp(HostModel* self, const char* name) {
    ReferenceHostModel::Impl& host = Owner(self);
    HostCall& call = host.Begin(HostOp::AddGroup, -1, name, {});
    if (call.failed || name == nullptr) return call.failed = true, 0;
    try {
        host.groups.emplace_back(name);
    } catch (const std::bad_alloc&) {
        return call.failed = true, 0;
    }
    host.SyncModelFields();
    return 1;
}

// The joint is appended whatever its parent value, and the returned pointer is good only until
// another joint is added. A null name is refused, but the call is still logged.
HostJoint* TARNVEL_MEMBER AddJointOp(HostModel* self, const char* name, int32_t parent) {
    ReferenceHostModel::Impl& host = Owner(self);
    HostCall& call = host.Begin(HostOp::AddJoint, -1, name, {parent});
    if (call.failed || name == nullptr) return call.failed = true, nullptr;
    try {
        host.jointNames.reserve(host.jointNames.size() + 1);
        host.PushJoint(name, host.MadeJoint(parent));
    } catch (const std::bad_alloc&) {
        return call.failed = true, nullptr;
    }
    return &host.joints.back();
}

int32_t TARNVEL_MEMBER AllocFacesOp(HostMesh* self, int32_t count);

const HostMeshOps kMeshOps = {{nullptr, nullptr, nullptr}, AllocFacesOp};

HostMesh* TARNVEL_MEMBER AddMeshOp(HostModel* self) {
    ReferenceHostModel::Impl& host = Owner(self);
    HostCall& call = host.Begin(HostOp::AddMesh, -1, nullptr, {});
    if (call.failed) return nullptr;
    try {
        MeshObject object;
        FillHostBytes(object);
        object.base.ops = &kMeshOps;
        // A new mesh has no faces until AllocFaces succeeds. Its empty store is made at once, so
        // meshes() already lists it, with zero faces.
        object.base.faces = nullptr;
        object.owner = &host;
        object.index = static_cast<int32_t>(host.meshObjects.size());
        host.meshStores.reserve(host.meshStores.size() + 1);
        auto store = std::make_unique<MeshStore>();
        GrowMoved(host.meshObjects, object);
        host.meshStores.push_back(std::move(store));
    } catch (const std::bad_alloc&) {
        return call.failed = true, nullptr;
    }
    return &host.meshObjects.back().base;
}

// Builds a complete new store beside the old one and swaps it in at the end. A refused count or a
// failed array allocation thus leaves the mesh's earlier faces usable, while success frees them
// with everything they pointed to.
int32_t TARNVEL_MEMBER AllocFacesOp(HostMesh* self, int32_t count) {
    MeshObject& mesh = *reinterpret_cast<MeshObject*>(self);
    ReferenceHostModel::Impl& host = *mesh.owner;
    HostCall& call = host.Begin(HostOp::AllocFaces, mesh.index, nullptr, {count});
    // Memory for one face across all four arrays, so the limit applies to the sum. On the 32-bit
    // layout that is 60 + 12 + 36 + 4 = 112 bytes.
    constexpr size_t kFaceBytes =
        sizeof(HostFace) + 3 * sizeof(int32_t) + 3 * sizeof(HostFaceUv) + sizeof(HostFaceUv*);
    if (call.failed || !FitsHostArray(count, kFaceBytes)) return call.failed = true, 0;
    auto store = std::make_unique<MeshStore>();
    try {
        size_t n = static_cast<size_t>(count);
        HostFace face;
        FillHostBytes(face);
        face.materialIndex = kHostMadeInt;
        face.groupIndex = kHostMadeInt;
        HostFaceUv uv;
        FillHostBytes(uv);
        uv.u = uv.v = kHostMadeFloat;
        store->faces.assign(n, face);
        store->vertexIndices.assign(3 * n, kHostMadeInt);
        store->uvs.assign(3 * n, uv);
        store->channels.assign(n, nullptr);
    } catch (const std::bad_alloc&) {
        return call.failed = true, 0;
    }
    // Linking waits until every array has its final size, since a later resize would move the
    // targets. For face 2, vertexIndices leads to entries 6 to 8 and channels[2] to uvs[6], so
    // uvChannels[0][1] is uvs[7].
    for (size_t f = 0; f < store->faces.size(); ++f) {
        store->channels[f] = &store->uvs[3 * f];
        store->faces[f].vertexIndices = &store->vertexIndices[3 * f];
        store->faces[f].uvChannels = &store->channels[f];
    }
    host.meshStores[static_cast<size_t>(mesh.index)] = std::move(store);
    // The face array belongs to the heap-allocated store, so this pointer stays right when
    // meshObjects moves on a later AddMesh.
    mesh.base.faces = host.meshStores[static_cast<size_t>(mesh.index)]->faces.data();
    return 1;
}

// Value initialization leaves the slots this host does not provide null; only the operations
// assigned here can be called.
const HostModelOps kModelOps = [] {
    HostModelOps ops{};
    ops.GetParentWindow = GetParentWindowOp;
    ops.AllocVertices = AllocVerticesOp;
    ops.AllocInfluences = AllocInfluencesOp;
    ops.AddMaterial = AddMaterialOp;
    ops.AddGroup = AddGroupOp;
    ops.AddJoint = AddJointOp;
    ops.AddMesh = AddMeshOp;
    return ops;
}();

} // namespace

// ---------------------------------------------------------------- public face

ReferenceHostModel::ReferenceHostModel() : impl_(std::make_unique<Impl>()) {
    HostModel& model = impl_->object.base;
    // The pattern fill has to come first, as it covers the whole record. The table pointer, the
    // cleared text fields and the synced counts are then written over it.
    FillHostBytes(model);
    model.ops = &kModelOps;
    std::memset(model.filePath, 0, sizeof model.filePath);
    std::memset(model.message, 0, sizeof model.message);
    impl_->object.owner = impl_.get();
    impl_->SyncModelFields();
}

ReferenceHostModel::~ReferenceHostModel() = default;

HostModel* ReferenceHostModel::model() {
    return &impl_->object.base;
}

// The path must leave room for its NUL in the 256-byte field: 255 characters fit and 256 are
// refused. A null or overlong path leaves the previous one unchanged.
bool ReferenceHostModel::SetPath(const char* path) {
    HostModel& model = impl_->object.base;
    if (path == nullptr) return false;
    size_t length = std::strlen(path);
    if (length >= sizeof model.filePath) return false;
    std::memset(model.filePath, 0, sizeof model.filePath);
    std::memcpy(model.filePath, path, length);
    return true;
}

std::string ReferenceHostModel::path() const {
    return FieldText(impl_->object.base.filePath, sizeof impl_->object.base.filePath);
}

// Reads the field with a bound, because the plug-in can write to it directly and might leave no
// NUL; the text then ends at the field's edge.
std::string ReferenceHostModel::message() const {
    return FieldText(impl_->object.base.message, sizeof impl_->object.base.message);
}

// nthCall counts from the host's creation, not from this request: asking for call 1 after one call
// was already made never triggers. Zero or less cancels the request, and each operation holds one
// request at a time.
void ReferenceHostModel::FailAt(HostOp op, int nthCall) {
    impl_->gate.FailAt(op, nthCall);
}

// This is the live log, not a copy. Later operations append to it and may move its entries, so
// don't keep references to them.
const std::vector<HostCall>& ReferenceHostModel::calls() const {
    return impl_->calls;
}

// Sets up a model that already has content. It bypasses Begin, so the vertex is neither logged nor
// counted towards an injected failure. The empty influence list keeps the two arrays in step.
void ReferenceHostModel::AddExistingVertex(float x, float y, float z) {
    HostVertex vertex = impl_->MadeVertex();
    vertex.x = x;
    vertex.y = y;
    vertex.z = z;
    GrowMoved(impl_->vertices, vertex);
    impl_->influences.emplace_back();
    impl_->SyncModelFields();
}

// Like AddExistingVertex, leaves no trace in the log or the call counts. A null name becomes an
// empty one here, whereas the AddJoint operation refuses it.
void ReferenceHostModel::AddExistingJoint(const char* name, int32_t parent,
                                          std::array<float, 3> pivot,
                                          std::array<float, 4> rotation) {
    HostJoint joint = impl_->MadeJoint(parent);
    std::copy(pivot.begin(), pivot.end(), joint.pivot);
    std::copy(rotation.begin(), rotation.end(), joint.rotation);
    impl_->PushJoint(name ? name : "", joint);
}

// Built from the stores, so each texture shows whatever path and flags the plug-in last wrote into
// the record.
std::vector<RefMaterial> ReferenceHostModel::materials() const {
    std::vector<RefMaterial> result;
    for (const auto& store : impl_->materialStores) {
        RefMaterial material{store->name, {}};
        for (const HostTexture& texture : store->textures)
            material.textures.push_back(
                RefTexture{FieldText(texture.path, sizeof texture.path), texture.flags});
        result.push_back(std::move(material));
    }
    return result;
}

std::vector<std::string> ReferenceHostModel::groups() const {
    return impl_->groups;
}

std::vector<RefMesh> ReferenceHostModel::meshes() const {
    // Read from the host's own arrays, not through the faces' pointer fields, which the plug-in
    // could have overwritten.
    std::vector<RefMesh> result;
    for (const auto& store : impl_->meshStores) {
        RefMesh mesh;
        for (size_t f = 0; f < store->faces.size(); ++f) {
            RefFace face;
            face.material = store->faces[f].materialIndex;
            face.group = store->faces[f].groupIndex;
            for (size_t k = 0; k < 3; ++k) {
                // The plug-in's writes show up here as long as they went through the pointers the
                // host set, since those lead into these same arrays.
                face.vertices[k] = store->vertexIndices[3 * f + k];
                face.uvs[k] = {store->uvs[3 * f + k].u, store->uvs[3 * f + k].v};
            }
            mesh.faces.push_back(face);
        }
        result.push_back(std::move(mesh));
    }
    return result;
}

std::vector<RefJoint> ReferenceHostModel::joints() const {
    std::vector<RefJoint> result;
    for (size_t j = 0; j < impl_->joints.size(); ++j) {
        const HostJoint& joint = impl_->joints[j];
        RefJoint view{impl_->jointNames[j], joint.parent, {}, {}};
        std::copy(joint.pivot, joint.pivot + 3, view.pivot.begin());
        std::copy(joint.rotation, joint.rotation + 4, view.rotation.begin());
        result.push_back(std::move(view));
    }
    return result;
}

// Positions come from the vertex records, but influences come from the host's own lists, so a
// count or pointer changed by the plug-in in the record has no effect on the result.
std::vector<RefVertex> ReferenceHostModel::vertices() const {
    std::vector<RefVertex> result;
    for (size_t i = 0; i < impl_->vertices.size(); ++i) {
        const HostVertex& vertex = impl_->vertices[i];
        result.push_back(RefVertex{{vertex.x, vertex.y, vertex.z}, impl_->influences[i]});
    }
    return result;
}

// Returns null for an index outside the array. Fetch the pointer again after AddMaterial, which
// moves the objects; mesh() follows the same rule with AddMesh.
HostMaterial* ReferenceHostModel::material(int index) {
    if (index < 0 || static_cast<size_t>(index) >= impl_->materialObjects.size()) return nullptr;
    return &impl_->materialObjects[static_cast<size_t>(index)].base;
}

HostMesh* ReferenceHostModel::mesh(int index) {
    if (index < 0 || static_cast<size_t>(index) >= impl_->meshObjects.size()) return nullptr;
    return &impl_->meshObjects[static_cast<size_t>(index)].base;
}

const char* HostOpName(HostOp op) {
    switch (op) {
    case HostOp::AllocVertices:
        return "AllocVertices";
    case HostOp::AllocInfluences:
        return "AllocInfluences";
    case HostOp::AddMaterial:
        return "AddMaterial";
    case HostOp::AddTexture:
        return "AddTexture";
    case HostOp::AddGroup:
        return "AddGroup";
    case HostOp::AddJoint:
        return "AddJoint";
    case HostOp::AddMesh:
        return "AddMesh";
    case HostOp::AllocFaces:
        return "AllocFaces";
    case HostOp::RegisterExtension:
        return "RegisterExtension";
    }
    // Reached only by a value that matches none of the cases. With no default label, compilers can
    // warn when a new operation lacks a name.
    return "?";
}
