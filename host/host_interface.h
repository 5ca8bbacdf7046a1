// The host application's plug-in interface: the records and tables of operations that the host
// hands to the plug-in, declared once for both sides (the plug-in and our reference host).
//
// This is a binary contract. Every object starts with a pointer to its table of operations; an
// operation is called with the object itself as the first argument, with the member-call
// convention on 32-bit Windows. Fields the plug-in touches sit at fixed byte offsets of the
// 32-bit layout; the bytes between them belong to the host and are declared as opaque padding.
// On 32-bit builds the offsets and slots below are checked at compile time; on 64-bit builds
// the same declarations take their natural layout (only the slot numbers are checked there).
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define TARNVEL_CALL __cdecl
#if defined(__GNUC__)
#define TARNVEL_MEMBER __attribute__((thiscall))
#else
#define TARNVEL_MEMBER __thiscall
#endif
#else
#define TARNVEL_CALL
#define TARNVEL_MEMBER
#endif

// GCC applies thiscall to free functions and to pointers to them, which is what the host's
// tables hold, but warns at every such use when pedantic; declarations of member operations are
// bracketed with these.
#if defined(_WIN32) && defined(__GNUC__)
#define TARNVEL_MEMBER_DECLARATIONS_BEGIN                                                          \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wattributes\"")
#define TARNVEL_MEMBER_DECLARATIONS_END _Pragma("GCC diagnostic pop")
#else
#define TARNVEL_MEMBER_DECLARATIONS_BEGIN
#define TARNVEL_MEMBER_DECLARATIONS_END
#endif

#if defined(_WIN32) && !defined(_WIN64)
#define TARNVEL_HOST_ABI_32 1
#else
#define TARNVEL_HOST_ABI_32 0
#endif

namespace tarnvel {

struct HostModel;
struct HostMaterial;
struct HostMesh;
struct HostTexture;
struct HostVertex;
struct HostFace;
struct HostJoint;
struct PluginRegistration;

// An unused slot of a table of operations: its type is the host's business.
using HostSlot = void*;

// Opaque window handle as the host hands it out (an HWND on Windows).
using HostWindowHandle = void*;

// Entry points of the plug-in.
using PluginCommandProcFn = int32_t(TARNVEL_CALL*)(uint32_t command, HostModel* model,
                                                   uintptr_t argument);
using PluginProcFn = int32_t(TARNVEL_CALL*)(uint32_t message, PluginRegistration* registration,
                                            uintptr_t reserved);

// Messages of PluginProc and commands of the command callback.
enum : uint32_t {
    kMessageRegister = 0x10000,
    kMessageQuery = 0x10001,
    kCommandRead = 0x10002,
    kCommandReserved3 = 0x10003,
    kCommandReserved4 = 0x10004,
    kCommandImport = 0x10005,
    kCommandReserved6 = 0x10006,
};

TARNVEL_MEMBER_DECLARATIONS_BEGIN

// ---------------------------------------------------------------- registration record

struct PluginRegistrationOps {
    HostSlot slot0[3];
    int32_t(TARNVEL_MEMBER* RegisterExtension)(PluginRegistration* self, const char* extension);
};

struct PluginRegistration {
    const PluginRegistrationOps* ops;
    uint8_t pluginId[16];
    int32_t hostWord1;
    int32_t hostWord2;
    PluginCommandProcFn commandProc;
    char description[256];
    char versionText[256];
    // The capacity of this field is the host's; the plug-in writes 18 bytes.
    char fileTypeName[256];
};

// ---------------------------------------------------------------- element records

struct HostTexture {
    uint8_t host0[20];
    uint32_t flags;
    char path[256];
};

struct HostInfluence {
    int32_t node;
    float weight;
};

struct HostVertex {
    uint8_t host0[8];
    float x;
    float y;
    float z;
    uint8_t host20[52];
    int32_t influenceCount;
    HostInfluence* influences;
};

// One corner of texture-coordinate channel 0.
struct HostFaceUv {
    float u;
    float v;
    uint32_t host8;
};

struct HostFace {
    uint8_t host0[12];
    int32_t materialIndex;
    int32_t groupIndex;
    uint8_t host20[24];
    int32_t* vertexIndices;
    uint8_t host48[8];
    HostFaceUv** uvChannels;
};

struct HostJoint {
    uint8_t host0[136];
    int32_t parent;
    float pivot[3];
    float rotation[4];
    uint8_t host168[24];
};

// ---------------------------------------------------------------- objects

struct HostMaterialOps {
    HostSlot slot0[4];
    HostTexture*(TARNVEL_MEMBER* AddTexture)(HostMaterial* self, int32_t a, int32_t b);
};

struct HostMaterial {
    const HostMaterialOps* ops;
};

struct HostMeshOps {
    HostSlot slot0[3];
    int32_t(TARNVEL_MEMBER* AllocFaces)(HostMesh* self, int32_t count);
};

struct HostMesh {
    const HostMeshOps* ops;
    uint8_t host4[12];
    HostFace* faces;
};

struct HostModelOps {
    HostSlot slot0;
    HostWindowHandle(TARNVEL_MEMBER* GetParentWindow)(HostModel* self);
    HostSlot slot2[11];
    int32_t(TARNVEL_MEMBER* AllocVertices)(HostModel* self, int32_t count);
    HostSlot slot14[2];
    HostVertex*(TARNVEL_MEMBER* AllocInfluences)(HostModel* self, int32_t vertexIndex, int32_t n);
    HostSlot slot17[2];
    HostMaterial*(TARNVEL_MEMBER* AddMaterial)(HostModel* self, const char* name);
    int32_t(TARNVEL_MEMBER* AddGroup)(HostModel* self, const char* name);
    HostJoint*(TARNVEL_MEMBER* AddJoint)(HostModel* self, const char* name, int32_t parent);
    HostSlot slot22;
    HostMesh*(TARNVEL_MEMBER* AddMesh)(HostModel* self);
};

struct HostModel {
    const HostModelOps* ops;
    uint8_t host4[4];
    char filePath[256];
    char message[256];
    uint8_t host520[16];
    int32_t materialCount;
    uint8_t host540[4];
    int32_t vertexCount;
    HostVertex* vertices;
    uint8_t host552[8];
    int32_t groupCount;
    uint8_t host564[12];
    int32_t jointCount;
    HostJoint* joints;
};

TARNVEL_MEMBER_DECLARATIONS_END

// ---------------------------------------------------------------- compile-time checks

#define TARNVEL_CHECK_SLOT(Table, field, slot)                                                     \
    static_assert(offsetof(Table, field) == (slot) * sizeof(void*), #Table "::" #field " slot")

TARNVEL_CHECK_SLOT(PluginRegistrationOps, RegisterExtension, 3);
TARNVEL_CHECK_SLOT(HostMaterialOps, AddTexture, 4);
TARNVEL_CHECK_SLOT(HostMeshOps, AllocFaces, 3);
TARNVEL_CHECK_SLOT(HostModelOps, GetParentWindow, 1);
TARNVEL_CHECK_SLOT(HostModelOps, AllocVertices, 13);
TARNVEL_CHECK_SLOT(HostModelOps, AllocInfluences, 16);
TARNVEL_CHECK_SLOT(HostModelOps, AddMaterial, 19);
TARNVEL_CHECK_SLOT(HostModelOps, AddGroup, 20);
TARNVEL_CHECK_SLOT(HostModelOps, AddJoint, 21);
TARNVEL_CHECK_SLOT(HostModelOps, AddMesh, 23);

#if TARNVEL_HOST_ABI_32
#define TARNVEL_CHECK_OFFSET(Record, field, offset)                                                \
    static_assert(offsetof(Record, field) == (offset), #Record "::" #field " offset")

TARNVEL_CHECK_OFFSET(PluginRegistration, ops, 0x000);
TARNVEL_CHECK_OFFSET(PluginRegistration, pluginId, 0x004);
TARNVEL_CHECK_OFFSET(PluginRegistration, hostWord1, 0x014);
TARNVEL_CHECK_OFFSET(PluginRegistration, hostWord2, 0x018);
TARNVEL_CHECK_OFFSET(PluginRegistration, commandProc, 0x01C);
TARNVEL_CHECK_OFFSET(PluginRegistration, description, 0x020);
TARNVEL_CHECK_OFFSET(PluginRegistration, versionText, 0x120);
TARNVEL_CHECK_OFFSET(PluginRegistration, fileTypeName, 0x220);

TARNVEL_CHECK_OFFSET(HostModel, ops, 0);
TARNVEL_CHECK_OFFSET(HostModel, filePath, 8);
TARNVEL_CHECK_OFFSET(HostModel, message, 264);
TARNVEL_CHECK_OFFSET(HostModel, materialCount, 536);
TARNVEL_CHECK_OFFSET(HostModel, vertexCount, 544);
TARNVEL_CHECK_OFFSET(HostModel, vertices, 548);
TARNVEL_CHECK_OFFSET(HostModel, groupCount, 560);
TARNVEL_CHECK_OFFSET(HostModel, jointCount, 576);
TARNVEL_CHECK_OFFSET(HostModel, joints, 580);

TARNVEL_CHECK_OFFSET(HostTexture, flags, 20);
TARNVEL_CHECK_OFFSET(HostTexture, path, 24);

TARNVEL_CHECK_OFFSET(HostVertex, x, 8);
TARNVEL_CHECK_OFFSET(HostVertex, y, 12);
TARNVEL_CHECK_OFFSET(HostVertex, z, 16);
TARNVEL_CHECK_OFFSET(HostVertex, influenceCount, 72);
TARNVEL_CHECK_OFFSET(HostVertex, influences, 76);
static_assert(sizeof(HostVertex) == 80, "HostVertex size");
static_assert(sizeof(HostInfluence) == 8, "influence pair size");

TARNVEL_CHECK_OFFSET(HostMesh, ops, 0);
TARNVEL_CHECK_OFFSET(HostMesh, faces, 16);

TARNVEL_CHECK_OFFSET(HostFace, materialIndex, 12);
TARNVEL_CHECK_OFFSET(HostFace, groupIndex, 16);
TARNVEL_CHECK_OFFSET(HostFace, vertexIndices, 44);
TARNVEL_CHECK_OFFSET(HostFace, uvChannels, 56);
static_assert(sizeof(HostFace) == 60, "HostFace size");
static_assert(sizeof(HostFaceUv) == 12, "texture coordinate entry size");

TARNVEL_CHECK_OFFSET(HostJoint, parent, 136);
TARNVEL_CHECK_OFFSET(HostJoint, pivot, 140);
TARNVEL_CHECK_OFFSET(HostJoint, rotation, 152);
static_assert(sizeof(HostJoint) == 192, "HostJoint size");
#endif

} // namespace tarnvel
