// The host model side of the reference host. The contract objects (model, materials, meshes) are
// plain records with the host's bookkeeping beside them; the operations find their way back to
// the host through the object they are called on.
#include "reference_host/reference_host.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <new>

#include "reference_host/host_arrays.h"

using namespace tarnvel;

namespace {

// base must stay the first member: the plug-in holds only a HostModel*, and Owner casts that
// address back to the whole object to reach the host behind it.
struct ModelObject {
    HostModel base;
    ReferenceHostModel::Impl* owner;
};

// index names the entry of materialStores that belongs to this object. The objects move whenever a
// material is added, so the name and the textures are kept in the store instead.
struct MaterialObject {
    HostMaterial base;
    ReferenceHostModel::Impl* owner;
    int32_t index;
};

struct MeshObject {
    HostMesh base;
    ReferenceHostModel::Impl* owner;
    int32_t index;
};

// Textures live in one array per material that moves on every AddTexture.
struct MaterialStore {
    std::string name;
    std::vector<HostTexture> textures;
};

// Faces and the arrays their pointer fields lead to; replaced as a whole by AllocFaces. Each is
// an allocation of its own, so that an overrun of one is not a write into the next.
struct MeshStore {
    size_t faceCount = 0;
    std::unique_ptr<HostFace[]> faces;
    std::unique_ptr<int32_t[]> vertexIndices; // three per face
    std::unique_ptr<HostFaceUv[]> uvs;        // channel 0, three per face
    std::unique_ptr<HostFaceUv*[]> channels;  // one channel table of one entry per face
};

// One call as it is recorded while the plug-in runs: plain data, no allocation of its own.
struct CallRecord {
    HostOp op;
    int32_t target;
    // Room for two arguments, the most an operation here passes to Begin. One with three needs a
    // larger array first, as Begin copies them without a bound.
    int32_t args[2];
    int32_t argCount;
    int32_t text; // index into the recorded texts; -1 for a call without one
    bool failed;
};

} // namespace

struct ReferenceHostModel::Impl {
    ModelObject object;
    // materialObjects and materialStores run in parallel, as do meshObjects and meshStores: entry
    // i of one belongs to entry i of the other. The plug-in points at the objects, which move; the
    // stores are held by pointer and stay where they are.
    std::vector<MaterialObject> materialObjects;
    std::vector<std::unique_ptr<MaterialStore>> materialStores;
    std::vector<MeshObject> meshObjects;
    std::vector<std::unique_ptr<MeshStore>> meshStores;
    std::vector<HostVertex> vertices;
    InfluenceLists influences; // the host's own record of each vertex's list
    std::vector<std::string> groups;
    std::vector<HostJoint> joints;
    std::vector<std::string> jointNames;
    std::vector<CallRecord> calls;
    std::vector<std::string> callTexts;
    // The calls as HostCall values, made only when asked for: one per vertex would otherwise
    // cost more than the vertex itself.
    std::vector<HostCall> callView;
    // Begin asks the gate once per call, refused calls included; asking twice would put the
    // nthCall of FailAt off.
    HostCallGate gate;
    // What went wrong in the host itself while the plug-in called it; null while all is well.
    const char* ownFailure = nullptr;
    CallRecord unrecorded{}; // a call the log had no room for

    // Records the call and answers whether it is to fail by request. A call that cannot be
    // recorded fails, and the host remembers why.
    CallRecord& Begin(HostOp op, int32_t target, const char* text,
                      std::initializer_list<int32_t> args) noexcept {
        // The gate's answer becomes the failed flag, so a requested failure is logged as failed
        // from the start. For AllocInfluences on vertex 7 with 2 entries the record ends up with
        // args {7, 2}, argCount 2 and text -1.
        CallRecord call{op, target, {0, 0}, 0, -1, gate.Count(op)};
        for (int32_t arg : args)
            call.args[call.argCount++] = arg;
        try {
            // The text is copied now, as the plug-in's buffer need not outlive the call. Its index
            // is taken after the append, so the first text gets 0.
            if (text != nullptr) {
                callTexts.emplace_back(text);
                call.text = static_cast<int32_t>(callTexts.size() - 1);
            }
            calls.push_back(call);
        } catch (const std::bad_alloc&) {
            return Unrecorded(call, kOutOfMemory);
        } catch (...) {
            return Unrecorded(call, kOperationFailed);
        }
        // The operation may still set failed through this reference. It holds until the next
        // Begin, whose push_back can move the records.
        return calls.back();
    }

    // Plain literals, so noting a failure needs no memory just when memory has run out.
    static constexpr const char* kOutOfMemory = "the host ran out of memory";
    static constexpr const char* kOperationFailed = "an operation of the host failed";

    void NoteOwnFailure(const char* why) noexcept {
        if (ownFailure == nullptr) ownFailure = why;
    }

    // Gives the operation a writable record all the same, already marked failed so that it stops
    // at its first check. The call is missing from calls(), and the next unrecorded one overwrites
    // it.
    CallRecord& Unrecorded(const CallRecord& call, const char* why) noexcept {
        NoteOwnFailure(why);
        unrecorded = call;
        unrecorded.failed = true;
        return unrecorded;
    }

    // Runs the part of an operation that allocates. Whatever it throws stays in the host, never
    // unwinding through the plug-in that called: the call answers failed, as a host that runs
    // out of memory does, and the host remembers why.
    template <typename Result, typename Body>
    Result Guarded(CallRecord& call, Result failed, Body body) noexcept {
        // Nothing is rolled back here: a body that changes the host before its last throwing step
        // leaves that change behind.
        try {
            return body();
        } catch (const std::bad_alloc&) {
            NoteOwnFailure(kOutOfMemory);
        } catch (...) {
            NoteOwnFailure(kOperationFailed);
        }
        call.failed = true;
        return failed;
    }

    // Brings the HostCall view up to date with the recorded calls.
    const std::vector<HostCall>& CallView() {
        // Only records added since the last view are converted: with 3 in the view and 5 recorded,
        // those at index 3 and 4. Entries already made are not looked at again, so the view should
        // be asked for between operations, when the failed flags are final.
        for (size_t i = callView.size(); i < calls.size(); ++i) {
            const CallRecord& call = calls[i];
            callView.push_back(
                HostCall{call.op, call.target,
                         call.text >= 0 ? callTexts[static_cast<size_t>(call.text)] : std::string(),
                         std::vector<int32_t>(call.args, call.args + call.argCount), call.failed});
        }
        return callView;
    }

    // Copies counts and array addresses into the record the plug-in reads. It must run after a
    // change to these arrays, since growing moves them and the old address would lead to freed
    // memory. An empty array is shown as null.
    void SyncModelFields() {
        HostModel& model = object.base;
        model.materialCount = static_cast<int32_t>(materialObjects.size());
        model.vertexCount = static_cast<int32_t>(vertices.size());
        model.vertices = vertices.empty() ? nullptr : vertices.data();
        model.groupCount = static_cast<int32_t>(groups.size());
        model.jointCount = static_cast<int32_t>(joints.size());
        model.joints = joints.empty() ? nullptr : joints.data();
    }

    // The fill comes first and the known fields after it, so a field not named here shows the fill
    // byte.
    HostVertex MadeVertex() const {
        HostVertex vertex;
        FillHostBytes(vertex);
        vertex.x = vertex.y = vertex.z = kHostMadeFloat;
        vertex.influenceCount = 0;
        vertex.influences = nullptr;
        return vertex;
    }

    // parent is taken as given, without a check against the joints held, so the read-back shows
    // what the caller passed.
    HostJoint MadeJoint(int32_t parent) const {
        HostJoint joint;
        FillHostBytes(joint);
        joint.parent = parent;
        std::copy(kHostMadePivot.begin(), kHostMadePivot.end(), joint.pivot);
        std::copy(kHostMadeRotation.begin(), kHostMadeRotation.end(), joint.rotation);
        return joint;
    }

    // Shared by AddJointOp and AddExistingJoint. joints and jointNames must keep the same length,
    // because joints() reads both with one index.
    void PushJoint(const char* name, const HostJoint& joint) {
        // A new array on every joint, so a pointer kept across AddJoint points at freed memory.
        GrowMoved(joints, joint);
        jointNames.emplace_back(name);
        SyncModelFields();
    }
};

namespace {

ReferenceHostModel::Impl& Owner(HostModel* self) {
    return *reinterpret_cast<ModelObject*>(self)->owner;
}

// ---------------------------------------------------------------- model operations

TARNVEL_MEMBER_DECLARATIONS_BEGIN

HostWindowHandle TARNVEL_MEMBER GetParentWindowOp(HostModel*) {
    // Answers that there is no parent window. The call has no HostOp, so it is neither recorded
    // nor made to fail.
    return nullptr;
}

int32_t TARNVEL_MEMBER AllocVerticesOp(HostModel* self, int32_t count) {
    ReferenceHostModel::Impl& host = Owner(self);
    CallRecord& call = host.Begin(HostOp::AllocVertices, -1, nullptr, {count});
    // The comma marks the record as failed and then answers 0; without the flag, calls() would
    // show a refused call as a success. The check also has to precede the cast below, where a
    // negative count would turn huge.
    if (call.failed || !FitsHostArray(count, sizeof(HostVertex))) return call.failed = true, 0;
    return host.Guarded(call, int32_t(0), [&] {
        // The array is resized into a new allocation: vertices the host held keep their place up
        // to the new count, new ones start as the host makes them.
        const size_t n = static_cast<size_t>(count);
        // Holding 4 vertices, a count of 6 gives kept 4 and two new ones; a count of 3 gives kept
        // 3, and the resize below adds nothing.
        const size_t kept = std::min(n, host.vertices.size());
        std::vector<HostVertex> next;
        next.reserve(n);
        next.insert(next.end(), host.vertices.begin(),
                    host.vertices.begin() + std::ptrdiff_t(kept));
        next.resize(n, host.MadeVertex());
        // Done before the swap: if it throws, the host still has its old vertices and the model
        // record still points at them. The old array is freed when next goes out of scope, so
        // vertex pointers taken earlier are dead after this call.
        host.influences.Resize(n);
        host.vertices.swap(next);
        host.SyncModelFields();
        return int32_t(1);
    });
}

HostVertex* TARNVEL_MEMBER AllocInfluencesOp(HostModel* self, int32_t vertexIndex, int32_t n) {
    ReferenceHostModel::Impl& host = Owner(self);
    CallRecord& call = host.Begin(HostOp::AllocInfluences, -1, nullptr, {vertexIndex, n});
    if (call.failed || vertexIndex < 0 ||
        static_cast<size_t>(vertexIndex) >= host.vertices.size() ||
        !FitsHostArray(n, sizeof(HostInfluence)))
        return call.failed = true, nullptr;
    HostInfluence* list = host.Guarded(call, static_cast<HostInfluence*>(nullptr), [&] {
        return host.influences.Replace(static_cast<size_t>(vertexIndex), static_cast<size_t>(n),
                                       HostInfluence{kHostMadeInt, kHostMadeFloat});
    });
    // The vertex's count and pointer are set only once the new list exists, so a failure leaves
    // both fields alone.
    if (list == nullptr) return nullptr;
    HostVertex& vertex = host.vertices[static_cast<size_t>(vertexIndex)];
    vertex.influenceCount = n;
    vertex.influences = list;
    // The caller gets the vertex and finds the list through its influences field. The pointer is
    // good until the vertex array is next replaced.
    return &vertex;
}

HostTexture* TARNVEL_MEMBER AddTextureOp(HostMaterial* self, int32_t a, int32_t b);

// The table needs AddTextureOp's address and AddMaterialOp needs the table, hence the declaration
// above. The first four entries are null: AddTexture is the one material operation this host
// offers.
const HostMaterialOps kMaterialOps = {{nullptr, nullptr, nullptr, nullptr}, AddTextureOp};

HostMaterial* TARNVEL_MEMBER AddMaterialOp(HostModel* self, const char* name) {
    ReferenceHostModel::Impl& host = Owner(self);
    CallRecord& call = host.Begin(HostOp::AddMaterial, -1, name, {});
    if (call.failed || name == nullptr) return call.failed = true, nullptr;
    return host.Guarded(call, static_cast<HostMaterial*>(nullptr), [&] {
        // The store, its name and the room for it are made before the object is added, so the
        // final push_back cannot fail. Otherwise an object could be left without a store at its
        // index.
        auto store = std::make_unique<MaterialStore>();
        store->name = name;
        MaterialObject object;
        FillHostBytes(object);
        object.base.ops = &kMaterialOps;
        object.owner = &host;
        object.index = static_cast<int32_t>(host.materialObjects.size());
        host.materialStores.reserve(host.materialStores.size() + 1);
        // Moves the whole array, so a HostMaterial* from an earlier AddMaterial no longer points
        // at a live object.
        GrowMoved(host.materialObjects, object);
        host.materialStores.push_back(std::move(store));
        host.SyncModelFields();
        return &host.materialObjects.back().base;
    });
}

HostTexture* TARNVEL_MEMBER AddTextureOp(HostMaterial* self, int32_t a, int32_t b) {
    MaterialObject& material = *reinterpret_cast<MaterialObject*>(self);
    ReferenceHostModel::Impl& host = *material.owner;
    CallRecord& call = host.Begin(HostOp::AddTexture, material.index, nullptr, {a, b});
    if (call.failed) return nullptr;
    std::vector<HostTexture>& textures =
        host.materialStores[static_cast<size_t>(material.index)]->textures;
    return host.Guarded(call, static_cast<HostTexture*>(nullptr), [&] {
        HostTexture texture;
        FillHostBytes(texture);
        texture.flags = kHostMadeTextureFlags;
        // An unwritten path reads as empty, and the NUL in the last byte ends a path that fills
        // the rest of the field. The bytes between keep the fill.
        texture.path[0] = '\0';
        texture.path[sizeof texture.path - 1] = '\0';
        GrowMoved(textures, texture);
        return &textures.back();
    });
}

int32_t TARNVEL_MEMBER AddGroupOp(HostModel* self, const char* name) {
    ReferenceHostModel::Impl& host = Owner(self);
    CallRecord& call = host.Begin(HostOp::AddGroup, -1, name, {});
    if (call.failed || name == nullptr) return call.failed = true, 0;
    return host.Guarded(call, int32_t(0), [&] {
        host.groups.emplace_back(name);
        host.SyncModelFields();
        return int32_t(1);
    });
}

HostJoint* TARNVEL_MEMBER AddJointOp(HostModel* self, const char* name, int32_t parent) {
    ReferenceHostModel::Impl& host = Owner(self);
    CallRecord& call = host.Begin(HostOp::AddJoint, -1, name, {parent});
    if (call.failed || name == nullptr) return call.failed = true, nullptr;
    return host.Guarded(call, static_cast<HostJoint*>(nullptr), [&] {
        host.jointNames.reserve(host.jointNames.size() + 1);
        host.PushJoint(name, host.MadeJoint(parent));
        // This is the live record: what the plug-in writes through it shows in joints(), but the
        // next AddJoint moves the array and ends its use.
        return &host.joints.back();
    });
}

int32_t TARNVEL_MEMBER AllocFacesOp(HostMesh* self, int32_t count);

const HostMeshOps kMeshOps = {{nullptr, nullptr, nullptr}, AllocFacesOp};

HostMesh* TARNVEL_MEMBER AddMeshOp(HostModel* self) {
    ReferenceHostModel::Impl& host = Owner(self);
    CallRecord& call = host.Begin(HostOp::AddMesh, -1, nullptr, {});
    if (call.failed) return nullptr;
    return host.Guarded(call, static_cast<HostMesh*>(nullptr), [&] {
        MeshObject object;
        FillHostBytes(object);
        object.base.ops = &kMeshOps;
        // Null until AllocFaces succeeds; the fill would otherwise leave a pointer that leads
        // nowhere.
        object.base.faces = nullptr;
        object.owner = &host;
        object.index = static_cast<int32_t>(host.meshObjects.size());
        host.meshStores.reserve(host.meshStores.size() + 1);
        auto store = std::make_unique<MeshStore>();
        GrowMoved(host.meshObjects, object);
        host.meshStores.push_back(std::move(store));
        return &host.meshObjects.back().base;
    });
}

int32_t TARNVEL_MEMBER AllocFacesOp(HostMesh* self, int32_t count) {
    MeshObject& mesh = *reinterpret_cast<MeshObject*>(self);
    ReferenceHostModel::Impl& host = *mesh.owner;
    CallRecord& call = host.Begin(HostOp::AllocFaces, mesh.index, nullptr, {count});
    // What one face costs over all four arrays: the face, three indices (12 bytes), three uv
    // entries and one channel pointer. The size limit thus applies to their sum, not to the face
    // array alone.
    constexpr size_t kFaceBytes =
        sizeof(HostFace) + 3 * sizeof(int32_t) + 3 * sizeof(HostFaceUv) + sizeof(HostFaceUv*);
    if (call.failed || !FitsHostArray(count, kFaceBytes)) return call.failed = true, 0;
    return host.Guarded(call, int32_t(0), [&] {
        // The new faces are built beside the old ones, so a failure leaves the mesh as it was.
        auto store = std::make_unique<MeshStore>();
        size_t n = static_cast<size_t>(count);
        HostFace face;
        FillHostBytes(face);
        face.materialIndex = kHostMadeInt;
        face.groupIndex = kHostMadeInt;
        HostFaceUv uv;
        FillHostBytes(uv);
        uv.u = uv.v = kHostMadeFloat;
        store->faces.reset(new HostFace[n]);
        store->vertexIndices.reset(new int32_t[3 * n]);
        store->uvs.reset(new HostFaceUv[3 * n]);
        store->channels.reset(new HostFaceUv*[n]);
        store->faceCount = n;
        // Every byte written once: the arrays start uninitialised.
        for (size_t f = 0; f < n; ++f) {
            // Each face gets a slice of the shared arrays. Face 2 takes indices 6 to 8 and corners
            // 6 to 8; channels[2] points at corner 6 and the face's uvChannels at channels[2], so
            // its uvChannels[0][1] is uvs[7].
            int32_t* indices = &store->vertexIndices[3 * f];
            HostFaceUv* corners = &store->uvs[3 * f];
            for (size_t k = 0; k < 3; ++k) {
                indices[k] = kHostMadeInt;
                corners[k] = uv;
            }
            store->channels[f] = corners;
            HostFace& made = store->faces[f];
            made = face;
            made.vertexIndices = indices;
            made.uvChannels = &store->channels[f];
        }
        // Frees the previous store, so face pointers kept from an earlier AllocFaces are dead; the
        // mesh's own pointer must follow to the new array.
        host.meshStores[static_cast<size_t>(mesh.index)] = std::move(store);
        mesh.base.faces = host.meshStores[static_cast<size_t>(mesh.index)]->faces.get();
        return int32_t(1);
    });
}

const HostModelOps kModelOps = [] {
    // Value-initialised, so an operation that is not assigned below is a null pointer in the
    // table.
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

TARNVEL_MEMBER_DECLARATIONS_END

} // namespace

// ---------------------------------------------------------------- public face

ReferenceHostModel::ReferenceHostModel() : impl_(std::make_unique<Impl>()) {
    HostModel& model = impl_->object.base;
    // The fill covers the whole record, so it must come before the fields the host sets.
    FillHostBytes(model);
    model.ops = &kModelOps;
    std::memset(model.filePath, 0, sizeof model.filePath);
    std::memset(model.message, 0, sizeof model.message);
    // Impl lives on the heap and the host cannot be copied, so this pointer and the one from
    // model() hold for the host's lifetime.
    impl_->object.owner = impl_.get();
    impl_->SyncModelFields();
}

ReferenceHostModel::~ReferenceHostModel() = default;

HostModel* ReferenceHostModel::model() {
    return &impl_->object.base;
}

bool ReferenceHostModel::SetPath(const char* path) {
    HostModel& model = impl_->object.base;
    if (path == nullptr) return false;
    size_t length = std::strlen(path);
    // A length equal to the field's size is refused too, since the NUL needs a byte.
    if (length >= sizeof model.filePath) return false;
    std::memset(model.filePath, 0, sizeof model.filePath);
    std::memcpy(model.filePath, path, length);
    return true;
}

std::string ReferenceHostModel::path() const {
    return FieldText(impl_->object.base.filePath, sizeof impl_->object.base.filePath);
}

const char* ReferenceHostModel::ownFailure() const {
    return impl_->ownFailure;
}

std::string ReferenceHostModel::message() const {
    return FieldText(impl_->object.base.message, sizeof impl_->object.base.message);
}

void ReferenceHostModel::FailAt(HostOp op, int nthCall) {
    impl_->gate.FailAt(op, nthCall);
}

const std::vector<HostCall>& ReferenceHostModel::calls() const {
    return impl_->CallView();
}

void ReferenceHostModel::AddExistingVertex(float x, float y, float z) {
    HostVertex vertex = impl_->MadeVertex();
    vertex.x = x;
    vertex.y = y;
    vertex.z = z;
    // There must be a list entry for each vertex, as vertices() looks one up by the vertex's
    // index.
    impl_->influences.Resize(impl_->vertices.size() + 1);
    GrowMoved(impl_->vertices, vertex);
    impl_->SyncModelFields();
}

void ReferenceHostModel::AddExistingJoint(const char* name, int32_t parent,
                                          std::array<float, 3> pivot,
                                          std::array<float, 4> rotation) {
    HostJoint joint = impl_->MadeJoint(parent);
    std::copy(pivot.begin(), pivot.end(), joint.pivot);
    std::copy(rotation.begin(), rotation.end(), joint.rotation);
    // Unlike AddJoint, a null name is accepted here and stored as an empty one.
    impl_->PushJoint(name ? name : "", joint);
}

ReferenceHostModel::Counts ReferenceHostModel::counts() const {
    // Filled by position in the order of Counts: the two zeros are textures and faces, summed
    // below. Two meshes of 3 and 5 faces give 8.
    Counts counts{impl_->materialStores.size(), 0, impl_->vertices.size(), impl_->groups.size(),
                  impl_->meshStores.size(),     0, impl_->joints.size()};
    for (const auto& store : impl_->materialStores)
        counts.textures += store->textures.size();
    for (const auto& store : impl_->meshStores)
        counts.faces += store->faceCount;
    return counts;
}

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
        for (size_t f = 0; f < store->faceCount; ++f) {
            RefFace face;
            face.material = store->faces[f].materialIndex;
            face.group = store->faces[f].groupIndex;
            for (size_t k = 0; k < 3; ++k) {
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
        // Parent, pivot and rotation come from the record the plug-in may have written to, the
        // name from the host's own list.
        const HostJoint& joint = impl_->joints[j];
        RefJoint view{impl_->jointNames[j], joint.parent, {}, {}};
        std::copy(joint.pivot, joint.pivot + 3, view.pivot.begin());
        std::copy(joint.rotation, joint.rotation + 4, view.rotation.begin());
        result.push_back(std::move(view));
    }
    return result;
}

std::vector<RefVertex> ReferenceHostModel::vertices() const {
    std::vector<RefVertex> result;
    for (size_t i = 0; i < impl_->vertices.size(); ++i) {
        const HostVertex& vertex = impl_->vertices[i];
        // The position is read from the live vertex but the influences from the host's own record,
        // so a plug-in that overwrites the count or pointer field does not mislead the read-back.
        result.push_back(RefVertex{{vertex.x, vertex.y, vertex.z}, impl_->influences.Copy(i)});
    }
    return result;
}

HostMaterial* ReferenceHostModel::material(int index) {
    // The sign is checked before the cast. The pointer leads into the array that moves, so it has
    // to be asked for again after an AddMaterial.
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
    // Reached by a value outside the enum, or by an operation added to it without a case above.
    return "?";
}
