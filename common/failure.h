// Why a command failed, for the user: the first failure's reason, a few numbers and where in the
// file it happened, kept in a small fixed record and turned into one line of plain English only
// when the host is told. Nothing is allocated and nothing is written while all is well.
//
// Every fallible step answers 1 or 0. A step that finds a fault records it and answers 0 in one
// go with TARNVEL_CHECK(condition, FailureKind::..., numbers...); a step whose callee already
// recorded the fault passes the 0 up with TARNVEL_CHECK(call) or, naming where it was,
// TARNVEL_CHECK(call, Where...). The first reason recorded stays; the walks it unwinds through
// only add where it happened.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarnvel {

enum class FailureKind : uint8_t {
    None,
    // The file as a whole.
    CannotOpen,
    // Why the path could not be opened, or what it opened instead of a file.
    NoSuchFile,
    AccessDenied,
    FileInUse,
    IsFolder,
    IsDevice,
    IsPipe,
    EmptyFile,
    FileTooLarge, // size
    ShortRead,    // bytes read, size
    TooShort,     // size
    NotAModel,
    // Files that are no binary model, told by their first bytes.
    TextModel,
    PngImage,
    JpegImage,
    BlpTexture,
    DdsTexture,
    TgaImage,
    ZipArchive,
    MpqArchive,
    ChunkHeaderCut, // position, bytes left
    ChunkPastEnd,   // tag, position, declared size, size
    // The chunk chain itself is damaged.
    DamagedAfterChunk, // the last chunk of the format: tag, position, declared size, its end
    MagicDamaged,      // the first word
    SecondChunk,       // tag, position, position of the first
    // Inside a chunk.
    FileEnds,          // bytes needed up to, size
    CountPastEnd,      // count, CountedItem, bytes needed up to, size
    TooManyItems,      // count, CountedItem
    UnknownSubChunk,   // the place says which
    UnknownTrack,      // the place says which
    MaterialTooSmall,  // declared size
    LayerTooSmall,     // declared size, version, least size
    LayerPastMaterial, // declared size, the material's end
    // A record that overruns its container.
    RecordPastChunk,         // declared size, its end, the chunk's end
    ReachesPastChunk,        // where it ends, the chunk's end
    MaterialFieldsPastSize,  // declared size, the bytes its fields before the layers take
    LayersPastMaterial,      // layer count, the material's end, layers it holds
    MatrixGroupsPastIndices, // matrix indices the groups take, matrix indices
    // Numbers that are no numbers.
    VertexNotFinite,   // vertex, vertices
    VertexTooLarge,    // vertex, vertices
    TexCoordNotFinite, // texture coordinate, texture coordinates
    PivotNotFinite,    // pivot point, pivot points
    PivotTooLarge,     // pivot point, pivot points
    NoGeometry,
    // Memory.
    InfluencesPastBound, // bytes the lists need, file size
    MemoryPastBound,     // bytes asked for, bound, file size
    OutOfMemory,         // bytes asked for
    // The host and the import.
    NoDialogModule,
    TooManyVertices,      // vertices
    HostRefusedVertices,  // vertices
    HostRefusedMaterial,  // material
    HostRefusedGroup,     // geoset
    HostRefusedMesh,      // geoset
    HostRefusedFaces,     // faces, geoset
    HostRefusedJoint,     // joint
    GroupOutOfRange,      // geoset, host groups
    MaterialOutOfRange,   // geoset, material id, host materials
    CornerPastVertices,   // geoset, face, vertex, the geoset's vertices
    CornerWithoutTexture, // geoset, face, vertex, texture coordinates
};

// What a count read from the file counts, for a reason about it.
enum class CountedItem : uint8_t {
    None,
    Keys,
    Vertices,
    Normals,
    FaceTypes,
    FaceGroups,
    VertexIndices,
    VertexGroups,
    MatrixGroups,
    MatrixIndices,
    TextureCoordinates,
    Tangents,
    SkinWeights,
    Extents,
};

// Where in the file a failure happened, innermost first.
enum class PlaceKind : uint8_t {
    Chunk,    // a top-level chunk: its tag and the byte it starts at
    SubChunk, // a geoset's sub-chunk: its tag and the byte it starts at
    Track,    // a node's track: its tag and the byte it starts at
    Geoset,   // the index of the record in its chunk
    Material,
    Layer,
    Bone,
    Helper,
    GeosetAnimation,
};

struct FailurePlace {
    PlaceKind kind;
    uint32_t value;  // the tag, or the index
    uint32_t offset; // the byte where it starts (tagged places only)
};

struct FailureNote {
    FailureKind kind;
    uint64_t values[4];
    uint32_t placeCount;
    FailurePlace places[4];
    uint32_t version;    // the format version of a newer file the failure was met in; 0 for none
    bool versionUnknown; // that version is none of the format's: its word may be the damage
    char nodeName[81];   // the name of the bone or helper it happened in, when read; else empty
    // For the developer, in test and sanitizer builds: the source line of the first check that
    // met the failure. Never told to the host.
    const char* sourceFile;
    uint32_t sourceLine;
};

// Where failures are recorded from now on; null records nothing. The shell points this at its
// import state's note once, when the library is loaded.
void RecordFailuresIn(FailureNote* note);

// Records reason and its numbers unless a reason is recorded already. Answers 0.
int NoteFailure(FailureKind kind, uint64_t a = 0, uint64_t b = 0, uint64_t c = 0, uint64_t d = 0);
// Adds where the recorded failure happened, when one is recorded and there is room. Answers 0.
int NoteFailure(PlaceKind kind, uint32_t value, uint32_t offset = 0);
// Adds the format version of the file, when a failure is recorded; unknown says that the version
// is none of the format's. Answers 0.
int NoteFailureVersion(uint32_t version, bool unknown = false);
// Adds the name of the node the failure happened in (a field of width bytes, up to its first
// NUL), when a failure is recorded and no name is yet. Answers 0.
int NoteFailureNodeName(const uint8_t* name, size_t width);
// A failure recorded further down, passed up as it is. Answers 0.
inline int NoteFailure() {
    return 0;
}
// Keeps the source line of the check that meets a failure, unless one is kept already.
void NoteFailureSite(const char* file, uint32_t line);

void ClearFailure(FailureNote& note);

// The note as one line of plain ASCII text, at most capacity - 1 characters and a NUL. Answers the
// length written.
size_t FormatFailure(const FailureNote& note, char* text, size_t capacity);

} // namespace tarnvel

#if defined(TARNVEL_FAILURE_SITES)
#define TARNVEL_NOTE_FAILURE_SITE() ::tarnvel::NoteFailureSite(__FILE__, __LINE__)
#else
#define TARNVEL_NOTE_FAILURE_SITE() ((void)0)
#endif

// Answers 0 from the enclosing function when condition is false, recording why (see above).
#define TARNVEL_CHECK(condition, ...)                                                              \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            TARNVEL_NOTE_FAILURE_SITE();                                                           \
            return ::tarnvel::NoteFailure(__VA_ARGS__);                                            \
        }                                                                                          \
    } while (0)
