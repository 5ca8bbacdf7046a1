// The reference host: our own implementation of the host's side of the plug-in interface, used by
// the tarnvel-host program and by the tests. It behaves like a host the plug-in cannot trust
// blindly: every array it grows moves to a new allocation, every operation can be made to fail on
// its N-th call, and every field it hands out starts with a recognisable value so that a test can
// tell which fields the plug-in wrote.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/host_interface.h"

// The host operations that are recorded and can be made to fail.
enum class HostOp {
    AllocVertices,
    AllocInfluences,
    AddMaterial,
    AddTexture,
    AddGroup,
    AddJoint,
    AddMesh,
    AllocFaces,
    RegisterExtension, // the last: the count below depends on it
};
constexpr int kHostOpCount = int(HostOp::RegisterExtension) + 1;

const char* HostOpName(HostOp op);

// One call the plug-in made, in the order it made them.
struct HostCall {
    HostOp op;
    int32_t target;            // material (AddTexture) or mesh (AllocFaces) called on, else -1
    std::string text;          // the name or extension argument, empty when the op takes none
    std::vector<int32_t> args; // the integer arguments in order
    bool failed;               // the call answered null or 0
};

// What the host writes into the fields it hands out before the plug-in sees them.
constexpr uint8_t kHostFillByte = 0xA5;      // every opaque byte of every record
constexpr float kHostMadeFloat = 1234.5f;    // new vertex positions, uvs and influence weights
constexpr int32_t kHostMadeInt = 0x5A5A5A5A; // face indices and influence nodes
constexpr uint32_t kHostMadeTextureFlags = 0x100;
constexpr std::array<float, 3> kHostMadePivot = {-512.25f, 256.5f, 1024.75f};
constexpr std::array<float, 4> kHostMadeRotation = {0.5f, 0.5f, 0.5f, 0.5f};

// Requests for arrays larger than this answer null or 0, as a host out of memory would.
constexpr size_t kHostMaxArrayBytes = size_t(1) << 30;

// Read-back views of what the host model holds, taken from the host's own storage.
struct RefTexture {
    std::string path; // the path field up to its NUL (at most 256 bytes)
    uint32_t flags;
};
struct RefMaterial {
    std::string name;
    std::vector<RefTexture> textures;
};
struct RefVertex {
    std::array<float, 3> position;
    std::vector<tarnvel::HostInfluence> influences;
};
struct RefFace {
    int32_t material;
    int32_t group;
    std::array<int32_t, 3> vertices;
    std::array<std::array<float, 2>, 3> uvs; // channel 0, one u,v pair per corner
};
struct RefMesh {
    std::vector<RefFace> faces;
};
struct RefJoint {
    std::string name;
    int32_t parent;
    std::array<float, 3> pivot;
    std::array<float, 4> rotation;
};

// The host model. Its operations as the plug-in sees them: AllocVertices resizes the vertex array
// into a new allocation (vertices already held keep their place up to the new count, new ones are
// host-made without influences); AllocInfluences replaces one vertex's list; AllocFaces replaces a
// mesh's faces, each with three vertex indices and channel 0 of three entries; AddMaterial,
// AddTexture, AddGroup, AddJoint and AddMesh append. Counts of 0 or less, an unknown vertex and
// a null name answer null or 0.
class ReferenceHostModel {
  public:
    ReferenceHostModel();
    ~ReferenceHostModel();
    ReferenceHostModel(const ReferenceHostModel&) = delete;
    ReferenceHostModel& operator=(const ReferenceHostModel&) = delete;

    // The contract object handed to the plug-in.
    tarnvel::HostModel* model();

    // Writes the file path field; refuses (and leaves the field alone) a path of 256 bytes or
    // more with its NUL, since a cut path names another file.
    bool SetPath(const char* path);
    std::string path() const;
    std::string message() const; // the message field up to its NUL (at most 256 bytes)

    // What went wrong in the host itself while the plug-in called it (it ran out of memory),
    // or null. The call it happened in answered null or 0; nothing the host throws ever
    // reaches the plug-in.
    const char* ownFailure() const;

    // The nthCall-th call (1-based, counted from construction) of op answers null or 0 and
    // changes nothing. A later FailAt for the same op replaces the earlier one; 0 clears it.
    void FailAt(HostOp op, int nthCall);
    const std::vector<HostCall>& calls() const;

    // What the host held before the import; not recorded as calls.
    void AddExistingVertex(float x, float y, float z);
    void AddExistingJoint(const char* name, int32_t parent, std::array<float, 3> pivot,
                          std::array<float, 4> rotation);

    // How many of each the host model holds, counted where they are: no copy of the model.
    struct Counts {
        size_t materials, textures, vertices, groups, meshes, faces, joints;
    };
    Counts counts() const;

    std::vector<RefMaterial> materials() const;
    std::vector<std::string> groups() const;
    std::vector<RefMesh> meshes() const;
    std::vector<RefJoint> joints() const;
    std::vector<RefVertex> vertices() const;

    // The live objects, for tests that poke at what the plug-in was handed.
    tarnvel::HostMaterial* material(int index);
    tarnvel::HostMesh* mesh(int index);

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

// The registration record as the host hands it to PluginProc.
class ReferenceRegistration {
  public:
    ReferenceRegistration();
    ~ReferenceRegistration();
    ReferenceRegistration(const ReferenceRegistration&) = delete;
    ReferenceRegistration& operator=(const ReferenceRegistration&) = delete;

    tarnvel::PluginRegistration* record();
    const tarnvel::PluginRegistration& view() const;

    // RegisterExtension answers 0 when refused (and still records the call).
    void RefuseExtension(bool refuse);
    // As ReferenceHostModel::ownFailure, for RegisterExtension.
    const char* ownFailure() const;
    void FailAt(HostOp op, int nthCall); // only RegisterExtension applies
    const std::vector<HostCall>& calls() const;

    // The texts the plug-in wrote, each up to its NUL within its field.
    std::string description() const;
    std::string versionText() const;
    std::string fileTypeName() const;
    std::string extension() const; // the last RegisterExtension argument, empty if none

    // Checks every field the plug-in writes: the two host words 1 and 2, a command callback, a
    // version-4 GUID as identifier, the three texts NUL-terminated inside their fields with the
    // rest of each field untouched, the table pointer untouched, and RegisterExtension called
    // once with a text. Answers true or fills problem with what is wrong.
    bool Check(std::string* problem) const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};
