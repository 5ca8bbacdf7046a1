// "GEOS" and "GEOA".
//
// GEOS, a run of geosets: size (counted from its own word), then tagged sub-chunks while the
// position is inside the geoset. Each sub-chunk body opens with a count n:
//   VRTX n x 3 floats   NRMS n x 12 bytes   PTYP n x 4   PCNT n x 4   PVTX n x u16 indices
//   GNDX n bytes        MTGC n x u32        UVBS n x 2 floats   UVAS one word, no items
//   MATS n x u32 object ids, then material id, selection group, selection flags, from 900 on a
//        level of detail and its name (80), then bounds radius, minimum and maximum extent,
//        extent count e and e extents of 28 bytes.
// From 900 on also TANG n x 16 bytes of tangents and SKIN n bytes of skin weights.
// The next geoset starts where the last sub-chunk ended. Geosets of a level of detail of 1 or
// more are coarser copies of the model: they are walked and nothing of them is kept.
// GEOA, a run of entries, each walked by its declared size; nothing of them is kept.
#include <cstring>

#include "common/failure.h"
#include "mdx/chunk_readers.h"
#include "mdx/chunk_tag.h"
#include "mdx/chunk_walk.h"
#include "mdx/format_layout.h"

namespace tarnvel {

namespace {

// What differs between the layouts in a geoset: the fields that follow the matrix indices in
// MATS (material id, selection group and flags; from 900 on a level of detail and its 80-byte
// name; bounds radius, minimum and maximum extent, extent count), and the sub-chunks it knows.
struct GeosetLayout {
    uint32_t trailerSize;         // the fields after the matrix indices
    uint32_t levelOfDetailOffset; // of the level of detail among them; 0: none
    uint32_t extentCountOffset;   // of the count of 28-byte extents that follow them
    bool tangentsAndSkin;         // "TANG" and "SKIN" are known sub-chunks
};

const uint32_t kMaterialIdOffset = 0;
const uint32_t kExtentSize = 4 + 12 + 12;

constexpr GeosetLayout kGeosetLayouts[] = {
    {44, 0, 40, false},   // 800
    {128, 12, 124, true}, // 900
    {128, 12, 124, true}, // 1000
    {128, 12, 124, true}, // 1100
};

// Every field a row names lies inside the trailer, the extent count last.
constexpr bool FieldsInside(const GeosetLayout& layout) {
    return layout.levelOfDetailOffset + 4 <= layout.trailerSize &&
           layout.extentCountOffset + 4 == layout.trailerSize && kMaterialIdOffset == 0;
}
static_assert(EveryRow(kGeosetLayouts, FieldsInside), "a layout's fields lie inside its trailer");

bool HasLevelOfDetail(const GeosetLayout& layout) {
    return layout.levelOfDetailOffset != 0;
}

// One walk over one geoset: its record (null when the pass stores nothing) and what the walk
// finds out about it.
struct GeosetWalk {
    const GeosetLayout& layout;
    GeosetRecord* record;
    int32_t setRoom = 0;        // sets of the model's block from the record's texCoordSets on
    int32_t levelOfDetail = 0;  // 0 when the geoset says none
    uint64_t groupIndices = 0;  // the matrix indices its last MTGC's groups take
    uint32_t matrixIndices = 0; // the count of its last MATS
    uint32_t texCoordSets = 0;  // its UVBS sub-chunks
};

static_assert(sizeof(TexCoord) == 8, "texture coordinates are copied as the file lays them out");

// Reads a sub-chunk's count and takes its n items with one bounds check; answers the first
// item's byte, or null when the file cannot hold them.
const uint8_t* TakeCountedItems(ByteCursor& cursor, uint32_t itemSize, CountedItem item,
                                uint32_t& n) {
    if (!ReadU32(cursor, n)) return nullptr; // the read recorded why
    return TakeItems(cursor, n, itemSize, item);
}

// The array-of-items sub-chunks: a count of 0 leaves the record's fields as they were, a
// repeated sub-chunk replaces the earlier array.
// A position is imported only when the upright turn keeps it a number (AllCoordinatesFit); a
// texture coordinate only when it is finite. Tested on the words as the file holds them.
int WalkVertices(ByteCursor& cursor, GeosetRecord* geoset) {
    uint32_t n = 0;
    const uint8_t* items = TakeCountedItems(cursor, 12, CountedItem::Vertices, n);
    TARNVEL_CHECK(items != nullptr);
    if (geoset == nullptr || n == 0) return 1;
    // One pass over the words as the file lays them out; the vertex at fault is looked for only
    // when there is one.
    const bool fit = AllCoordinatesFit(items, 3 * uint64_t(n));
    for (uint32_t i = 0; !fit && i < n; ++i) {
        const uint8_t* item = items + 12 * size_t(i);
        TARNVEL_CHECK(AllFinite(item, 3), FailureKind::VertexNotFinite, i, n);
        TARNVEL_CHECK(AllCoordinatesFit(item, 3), FailureKind::VertexTooLarge, i, n);
    }
    TARNVEL_CHECK(ReplaceArray(geoset->vertices, geoset->vertexCount, n));
    for (uint32_t i = 0; i < n; ++i)
        std::memcpy(&geoset->vertices[i].position, items + 12 * size_t(i), 12);
    return 1;
}

int WalkVertexGroups(ByteCursor& cursor, GeosetRecord* geoset) {
    uint32_t n = 0;
    const uint8_t* items = TakeCountedItems(cursor, 1, CountedItem::VertexGroups, n);
    TARNVEL_CHECK(items != nullptr);
    if (geoset == nullptr || n == 0) return 1;
    TARNVEL_CHECK(ReplaceArray(geoset->vertexGroups, geoset->vertexGroupCount, n));
    for (uint32_t i = 0; i < n; ++i)
        geoset->vertexGroups[i] = items[i];
    return 1;
}

// Arrays whose file layout is their record layout: MTGC, MATS, SKIN.
template <typename T>
int WalkPlainArray(ByteCursor& cursor, GeosetRecord* geoset, T* GeosetRecord::*array,
                   int32_t GeosetRecord::*count, CountedItem item) {
    uint32_t n = 0;
    const uint8_t* items = TakeCountedItems(cursor, sizeof(T), item, n);
    TARNVEL_CHECK(items != nullptr);
    if (geoset == nullptr || n == 0) return 1;
    TARNVEL_CHECK(ReplaceArray(geoset->*array, geoset->*count, n));
    std::memcpy(geoset->*array, items, size_t(n) * sizeof(T));
    return 1;
}

// Every UVBS is a set of its own, the next of the geoset's run in the model's block, and its
// array is allocated once, at its count: which set the host gets is decided once the materials
// and textures are read too.
int WalkTexCoords(ByteCursor& cursor, GeosetWalk& walk) {
    uint32_t n = 0;
    const uint8_t* items =
        TakeCountedItems(cursor, sizeof(TexCoord), CountedItem::TextureCoordinates, n);
    TARNVEL_CHECK(items != nullptr);
    ++walk.texCoordSets;
    GeosetRecord* geoset = walk.record;
    if (geoset == nullptr || geoset->texCoordSetCount >= walk.setRoom) return 1;
    TexCoordSet& set = geoset->texCoordSets[geoset->texCoordSetCount++];
    if (n == 0) return 1;
    set.texCoords = AllocateArray<TexCoord>(n);
    TARNVEL_CHECK(set.texCoords != nullptr);
    set.texCoordCount = int32_t(n);
    std::memcpy(set.texCoords, items, size_t(n) * sizeof(TexCoord));
    if (AllFinite(items, 2 * uint64_t(n))) return 1;
    for (uint32_t i = 0; i < n; ++i)
        TARNVEL_CHECK(AllFinite(items + 8 * size_t(i), 2), FailureKind::TexCoordNotFinite, i, n);
    return 1;
}

int WalkTriangles(ByteCursor& cursor, GeosetRecord* geoset) {
    uint32_t n = 0;
    const uint8_t* items = TakeCountedItems(cursor, 2, CountedItem::VertexIndices, n);
    TARNVEL_CHECK(items != nullptr);
    const uint32_t t = n / 3; // a remainder of one or two indices forms no triangle
    if (geoset == nullptr || t == 0) return 1;
    TARNVEL_CHECK(ReplaceArray(geoset->triangles, geoset->triangleCount, t));
    // The highest corner is kept while the indices are at hand, so that the read command's check
    // of the faces needs no second pass over them.
    uint32_t highest = 0;
    for (uint32_t j = 0; j < t; ++j) {
        GeosetTriangle& triangle = geoset->triangles[j];
        triangle.cornerCount = 3;
        for (uint32_t c = 0; c < 3; ++c) {
            const uint8_t* index = items + 2 * (3 * j + c);
            triangle.corners[c] = uint32_t(index[0]) | uint32_t(index[1]) << 8;
            highest = triangle.corners[c] > highest ? triangle.corners[c] : highest;
        }
    }
    geoset->highestCorner = highest;
    return 1;
}

// The group sizes, and the matrix indices they take together.
int WalkMatrixGroups(ByteCursor& cursor, GeosetWalk& walk) {
    const uint32_t start = cursor.position + 4;
    TARNVEL_CHECK(WalkPlainArray(cursor, walk.record, &GeosetRecord::matrixGroupSizes,
                                 &GeosetRecord::matrixGroupCount, CountedItem::MatrixGroups));
    walk.groupIndices = 0;
    for (uint32_t at = start; at < cursor.position; at += 4)
        walk.groupIndices += LoadU32(cursor.data + at);
    return 1;
}

// The matrix indices, then the trailing fields of the geoset that the format puts after them.
int WalkMatrixIndices(ByteCursor& cursor, GeosetWalk& walk) {
    GeosetRecord* geoset = walk.record;
    const uint32_t start = cursor.position;
    TARNVEL_CHECK(WalkPlainArray(cursor, geoset, &GeosetRecord::matrixIndices,
                                 &GeosetRecord::matrixIndexCount, CountedItem::MatrixIndices));
    walk.matrixIndices = LoadU32(cursor.data + start);
    const GeosetLayout& layout = walk.layout;
    const uint8_t* fields = TakeBytes(cursor, layout.trailerSize);
    TARNVEL_CHECK(fields != nullptr);
    if (geoset != nullptr) geoset->materialId = int32_t(LoadU32(fields + kMaterialIdOffset));
    if (HasLevelOfDetail(layout))
        walk.levelOfDetail = int32_t(LoadU32(fields + layout.levelOfDetailOffset));
    return SkipItems(cursor, LoadU32(fields + layout.extentCountOffset), kExtentSize,
                     CountedItem::Extents);
}

int SkipCounted(ByteCursor& cursor, uint32_t itemSize, CountedItem item) {
    uint32_t n = 0;
    return ReadU32(cursor, n) && SkipItems(cursor, n, itemSize, item);
}

int WalkSubChunkBody(ByteCursor& cursor, ChunkTag tag, GeosetWalk& walk) {
    GeosetRecord* geoset = walk.record;
    if (walk.layout.tangentsAndSkin) {
        if (tag == MakeTag("TANG")) return SkipCounted(cursor, 16, CountedItem::Tangents);
        if (tag == MakeTag("SKIN"))
            return WalkPlainArray(cursor, geoset, &GeosetRecord::skin, &GeosetRecord::skinCount,
                                  CountedItem::SkinWeights);
    }
    switch (tag) {
    case MakeTag("VRTX"):
        return WalkVertices(cursor, geoset);
    case MakeTag("NRMS"):
        return SkipCounted(cursor, 12, CountedItem::Normals);
    case MakeTag("PTYP"):
        return SkipCounted(cursor, 4, CountedItem::FaceTypes);
    case MakeTag("PCNT"):
        return SkipCounted(cursor, 4, CountedItem::FaceGroups);
    case MakeTag("PVTX"):
        return WalkTriangles(cursor, geoset);
    case MakeTag("GNDX"):
        return WalkVertexGroups(cursor, geoset);
    case MakeTag("MTGC"):
        return WalkMatrixGroups(cursor, walk);
    case MakeTag("MATS"):
        return WalkMatrixIndices(cursor, walk);
    case MakeTag("UVAS"):
        return SkipU32(cursor);
    case MakeTag("UVBS"):
        return WalkTexCoords(cursor, walk);
    default: // no geoset is ever skipped
        return NoteFailure(FailureKind::UnknownSubChunk);
    }
}

// A sub-chunk may pass its geoset's size (the next geoset starts where it ends), but not the
// chunk: what follows the chunk is another chunk's.
int WalkSubChunk(ByteCursor& cursor, uint64_t chunkEnd, GeosetWalk& walk) {
    const uint32_t start = cursor.position;
    uint32_t tag = 0;
    TARNVEL_CHECK(ReadU32(cursor, tag));
    TARNVEL_CHECK(WalkSubChunkBody(cursor, tag, walk), PlaceKind::SubChunk, tag, start);
    if (cursor.position <= chunkEnd) return 1;
    NoteFailure(FailureKind::ReachesPastChunk, cursor.position, chunkEnd);
    return NoteFailure(PlaceKind::SubChunk, tag, start);
}

// One geoset: its size, then sub-chunks while the position is inside it.
int WalkGeoset(ByteCursor& cursor, uint64_t chunkEnd, GeosetWalk& walk) {
    const uint32_t geosetStart = cursor.position;
    uint32_t size = 0;
    TARNVEL_CHECK(ReadU32(cursor, size));
    // In 64 bits, as a chunk's end is: a huge size lies beyond the file instead of wrapping to an
    // end before the geoset. A size below 4 ends before the position: no sub-chunk is read. A
    // size that passes the chunk is the fault itself, whatever the walk would meet there.
    const uint64_t geosetEnd = uint64_t(geosetStart) + size;
    TARNVEL_CHECK(geosetEnd <= chunkEnd, FailureKind::RecordPastChunk, size, geosetEnd, chunkEnd);
    while (cursor.position < geosetEnd)
        TARNVEL_CHECK(WalkSubChunk(cursor, chunkEnd, walk));
    // Groups that take more indices than there are leave vertices without influences.
    TARNVEL_CHECK(walk.groupIndices <= walk.matrixIndices, FailureKind::MatrixGroupsPastIndices,
                  walk.groupIndices, walk.matrixIndices);
    return 1;
}

bool IsKept(const GeosetWalk& walk) {
    return walk.levelOfDetail < 1;
}

// A geoset's texture coordinate sets lie in one run of the model's block, from set first on:
// the geosets before it took those below.
void PlaceTexCoordSets(const ParsedModel& model, uint32_t first, GeosetWalk& walk) {
    const int32_t held = CountIn(model.texCoordSets, model.texCoordSetCount);
    walk.setRoom = first < uint32_t(held) ? held - int32_t(first) : 0;
    walk.record->texCoordSets = walk.setRoom > 0 ? model.texCoordSets + first : nullptr;
}

} // namespace

// k counts the geosets kept, which are the records; index counts every geoset of the chunk, and
// coarser those left out; sets counts the texture coordinate sets of those kept.
int WalkGeosets(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model, Pass pass) {
    const GeosetLayout& layout = DescriptionOf(kGeosetLayouts, model.version);
    uint32_t k = 0;
    uint32_t coarser = 0;
    uint32_t sets = 0;
    for (uint32_t index = 0; cursor.position < chunkEnd; ++index) {
        GeosetRecord* geoset = nullptr;
        if (pass == Pass::Read) geoset = RecordAt(model.geosets, model.geosetCount, k);
        // A geoset tells its level of detail only in its MATS, which may follow its arrays: the
        // reading pass steps over it first to learn whether it is kept before filling a record.
        if (geoset != nullptr && HasLevelOfDetail(layout)) {
            const uint32_t start = cursor.position;
            GeosetWalk probe{layout, nullptr};
            TARNVEL_CHECK(WalkGeoset(cursor, chunkEnd, probe), PlaceKind::Geoset, index);
            if (!IsKept(probe)) continue;
            cursor.position = start;
        }
        GeosetWalk walk{layout, geoset};
        if (geoset != nullptr) {
            geoset->indexInFile = index;
            PlaceTexCoordSets(model, sets, walk);
        }
        TARNVEL_CHECK(WalkGeoset(cursor, chunkEnd, walk), PlaceKind::Geoset, index);
        if (geoset != nullptr && geoset->texCoordSetCount == 0) geoset->texCoordSets = nullptr;
        if (IsKept(walk)) {
            ++k;
            sets += walk.texCoordSets;
        } else {
            ++coarser;
        }
    }
    if (pass == Pass::Count) {
        model.geosetCount = int32_t(k);
        model.coarserGeosetCount = int32_t(coarser);
        model.texCoordSetCount = int32_t(sets);
    }
    return 1;
}

// An entry holds alpha, flags, colour and geoset id and, when it declares more than 28 bytes,
// alpha and colour tracks of any interpolation. Since nothing of it is kept, each entry is
// passed over by its declared size; a size too small to move on, or one that ends past the
// chunk, ends the walk.
int WalkGeosetAnimations(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel&, Pass) {
    for (uint32_t k = 0; cursor.position < chunkEnd; ++k) {
        const uint32_t entryStart = cursor.position;
        uint32_t size = 0;
        TARNVEL_CHECK(ReadU32(cursor, size), PlaceKind::GeosetAnimation, k);
        const uint64_t entryEnd = uint64_t(entryStart) + size;
        if (size < 4 || entryEnd > chunkEnd) return 1;
        MoveTo(cursor, entryEnd);
    }
    return 1;
}

} // namespace tarnvel
