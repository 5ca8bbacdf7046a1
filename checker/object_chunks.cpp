// Layouts, the same in versions 800 to 1100. A node is its size (counted from its own word, at
// least 96), name (80), object id, parent id and flags, then its tracks.
//   PREM, PRE2, RIBB, LITE, ATCH: a run of objects, each its size (counted from its own word),
//        a node, fixed fields, then tracks up to its size.
//   CAMS: a run of cameras, each its size, then fixed fields (no node) and tracks.
//   EVTS: a run of nodes, each followed by "KEVT", a count n, a global sequence id and n times.
//   CLID: a run of nodes, each followed by a shape type and its fields: a box (0) or a plane (1)
//        two points, a sphere (2) one point and a radius, a cylinder (3) two points and a radius.
#include "checker/object_chunks.h"

#include "checker/top_level_chunks.h"
#include "mdx/byte_cursor.h"

namespace tarnvel {

namespace {

constexpr uint64_t kLeastNodeSize = 96;

enum class Layout {
    Sized,         // its size, then its fields
    SizedWithNode, // its size, a node, then its fields
    EventTrack,    // a node, then its "KEVT" track
    Shape,         // a node, then its shape
};

struct ChunkLayout {
    ChunkTag tag;
    ObjectKind kind;
    Layout layout;
    uint64_t fields; // the fixed fields of a sized object, after its node where it has one
};

constexpr ChunkLayout kChunkLayouts[] = {
    // Emission rate, gravity, longitude, latitude, the spawned model's path (260), life span,
    // initial velocity.
    {MakeTag("PREM"), ObjectKind::ParticleEmitter, Layout::SizedWithNode, 284},
    // Eight floats, six words, segment colours (36), alphas (3 bytes), scaling (12), four
    // intervals (48), texture id, squirt, priority plane, replaceable id.
    {MakeTag("PRE2"), ObjectKind::ParticleEmitter, Layout::SizedWithNode, 171},
    // Heights above and below, alpha, colour, life span, texture slot, emission rate, rows,
    // columns, material id, gravity.
    {MakeTag("RIBB"), ObjectKind::Ribbon, Layout::SizedWithNode, 52},
    // Type, attenuation start and end, colour, intensity, ambient colour and intensity.
    {MakeTag("LITE"), ObjectKind::Light, Layout::SizedWithNode, 44},
    // Path (260), attachment id.
    {MakeTag("ATCH"), ObjectKind::Attachment, Layout::SizedWithNode, 264},
    // Name (80), position, field of view, far and near clipping, target.
    {MakeTag("CAMS"), ObjectKind::Camera, Layout::Sized, 116},
    {MakeTag("EVTS"), ObjectKind::EventObject, Layout::EventTrack, 0},
    {MakeTag("CLID"), ObjectKind::CollisionShape, Layout::Shape, 0},
};

// The bytes up to end, which is never past the file.
struct Bytes {
    const uint8_t* data;
    uint64_t end;

    bool Word(uint64_t at, uint32_t& value) const {
        if (at > end || end - at < 4) return false;
        value = LoadU32(data + at);
        return true;
    }
};

// Where the node that starts at at ends, or 0 when it cannot be there.
uint64_t NodeEnd(const Bytes& bytes, uint64_t at) {
    uint32_t size = 0;
    if (!bytes.Word(at, size) || size < kLeastNodeSize) return 0;
    return at + size;
}

// The bytes a collision shape takes after its node, from its type word on; 0 for a type the
// walk does not know.
uint64_t ShapeSize(uint32_t type) {
    switch (type) {
    case 0: // box
    case 1: // plane
        return 4 + 24;
    case 2: // sphere
        return 4 + 12 + 4;
    case 3: // cylinder
        return 4 + 24 + 4;
    default:
        return 0;
    }
}

// Where the object that starts at at ends, or 0 when it cannot be walked: every end is checked
// against bytes.end, and every object takes at least 96 bytes, so the walk moves on.
uint64_t ObjectEnd(const ChunkLayout& chunk, const Bytes& bytes, uint64_t at) {
    uint64_t end = 0;
    uint32_t word = 0;
    switch (chunk.layout) {
    case Layout::Sized:
        if (!bytes.Word(at, word) || word < 4 + chunk.fields) return 0;
        end = at + word;
        break;
    case Layout::SizedWithNode: {
        const uint64_t nodeEnd = NodeEnd(bytes, at + 4);
        if (!bytes.Word(at, word) || nodeEnd == 0 || nodeEnd + chunk.fields > at + word) return 0;
        end = at + word;
        break;
    }
    case Layout::EventTrack: {
        const uint64_t nodeEnd = NodeEnd(bytes, at);
        uint32_t times = 0;
        if (nodeEnd == 0 || !bytes.Word(nodeEnd, word) || word != MakeTag("KEVT") ||
            !bytes.Word(nodeEnd + 4, times) || !bytes.Word(nodeEnd + 8, word))
            return 0;
        end = nodeEnd + 12 + 4 * uint64_t(times);
        break;
    }
    case Layout::Shape: {
        const uint64_t nodeEnd = NodeEnd(bytes, at);
        if (nodeEnd == 0 || !bytes.Word(nodeEnd, word) || ShapeSize(word) == 0) return 0;
        end = nodeEnd + ShapeSize(word);
        break;
    }
    }
    return end <= bytes.end ? end : 0;
}

const ChunkLayout* LayoutOf(ChunkTag tag) {
    for (const ChunkLayout& chunk : kChunkLayouts) {
        if (chunk.tag == tag) return &chunk;
    }
    return nullptr;
}

// The objects of one chunk whose body runs from start to chunkEnd, which may lie past the file.
void WalkChunk(const ChunkLayout& chunk, const uint8_t* data, uint64_t size, uint64_t start,
               uint64_t chunkEnd, ObjectTally& tally) {
    const int kind = int(chunk.kind);
    const Bytes bytes{data, chunkEnd < size ? chunkEnd : size};
    uint64_t at = start;
    while (at < bytes.end) {
        const uint64_t end = ObjectEnd(chunk, bytes, at);
        if (end == 0) break;
        ++tally.walked[kind];
        at = end;
    }
    if (at != chunkEnd) tally.unwalked[kind] = true;
}

} // namespace

ObjectTally CountObjects(const uint8_t* bytes, uint64_t size) {
    ObjectTally tally{};
    uint64_t at = FirstChunkAt(bytes, size);
    TopLevelChunk chunk;
    while (NextTopLevelChunk(bytes, size, at, chunk)) {
        const ChunkLayout* layout = LayoutOf(chunk.tag);
        if (layout != nullptr) WalkChunk(*layout, bytes, size, chunk.start, chunk.end, tally);
    }
    return tally;
}

} // namespace tarnvel
