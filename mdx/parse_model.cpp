#include "mdx/parse_model.h"

#include <cstring>
#include <iterator>

#include "common/failure.h"
#include "mdx/chunk_readers.h"
#include "mdx/chunk_tag.h"
#include "mdx/format_layout.h"
#include "mdx/other_files.h"
#include "mdx/vertex_influences.h"

namespace tarnvel {

namespace {

// "VERS": the pre-scan keeps the version, the last "VERS" word, before the counting pass: it
// picks the layout both passes read the file in, and they only ask that the word be there.
int WalkVersion(ByteCursor& cursor, uint64_t, ParsedModel& model, Pass pass) {
    if (pass == Pass::Scan) return ReadU32(cursor, model.version);
    return HasBytes(cursor, 4) ? 1 : NoteReadPastEnd(cursor, 4);
}

// "GLBS": nothing of it is kept; its first word only needs to be in the file.
int WalkGlobalSequences(ByteCursor& cursor, uint64_t, ParsedModel&, Pass) {
    return HasBytes(cursor, 4) ? 1 : NoteReadPastEnd(cursor, 4);
}

// A chunk kind the walks know: its walk and the first pass that runs it (the pre-scan runs only
// the version's; the other kinds' bodies it steps over). A kind whose records are counted is
// read from one chunk: the records of a second would replace or pass those of the first, so the
// pre-scan refuses it.
struct ChunkKind {
    ChunkTag tag;
    ChunkWalk walk;
    Pass firstPass;
    bool once;
};

// Adding a chunk kind takes three places: its walk, in its family's file (a new family's file
// goes into sources.cmake too), the walk's declaration in chunk_readers.h, and its row here; its
// tag is already in kFormatChunkTags. A kind with records takes six more: the record type, and
// its count and array in ParsedModel (parsed_model.h), their allocation and their release
// (parsed_model.cpp), and a place kind that names its records in reasons (common/failure.h) with
// its words (common/failure.cpp).
constexpr ChunkKind kChunkKinds[] = {
    {MakeTag("VERS"), WalkVersion, Pass::Scan, false},
    {MakeTag("GLBS"), WalkGlobalSequences, Pass::Count, false},
    {MakeTag("MODL"), WalkModelHeader, Pass::Count, false},
    {MakeTag("SEQS"), WalkSequences, Pass::Count, true},
    {MakeTag("PIVT"), WalkPivots, Pass::Count, true},
    {MakeTag("MTLS"), WalkMaterials, Pass::Count, true},
    {MakeTag("TEXS"), WalkTextures, Pass::Count, true},
    {MakeTag("GEOS"), WalkGeosets, Pass::Count, true},
    {MakeTag("GEOA"), WalkGeosetAnimations, Pass::Count, false},
    {MakeTag("BONE"), WalkBones, Pass::Count, true},
    {MakeTag("HELP"), WalkHelpers, Pass::Count, true},
};
constexpr size_t kChunkKindCount = std::size(kChunkKinds);

// Every top-level chunk the format has, those read above and those passed over: a tag outside
// this list is no chunk's start.
constexpr ChunkTag kFormatChunkTags[] = {
    MakeTag("VERS"), MakeTag("MODL"), MakeTag("SEQS"), MakeTag("GLBS"), MakeTag("MTLS"),
    MakeTag("TEXS"), MakeTag("TXAN"), MakeTag("GEOS"), MakeTag("GEOA"), MakeTag("BONE"),
    MakeTag("LITE"), MakeTag("HELP"), MakeTag("ATCH"), MakeTag("PIVT"), MakeTag("PREM"),
    MakeTag("PRE2"), MakeTag("RIBB"), MakeTag("EVTS"), MakeTag("CLID"), MakeTag("CAMS"),
    MakeTag("BPOS"), MakeTag("FAFX"), MakeTag("CORN"),
};

constexpr bool EveryKindIsAFormatChunk() {
    for (const ChunkKind& kind : kChunkKinds) {
        bool listed = false;
        for (ChunkTag tag : kFormatChunkTags)
            listed = listed || tag == kind.tag;
        if (!listed) return false;
    }
    return true;
}
static_assert(EveryKindIsAFormatChunk(), "every chunk read is one of the format's");

// The versions the format has; a file of another is read in the layout of the nearest below.
constexpr uint32_t kFormatVersions[] = {800, 900, 1000, 1100, 1200};

bool IsFormatVersion(uint32_t version) {
    for (uint32_t known : kFormatVersions)
        if (known == version) return true;
    return false;
}

// The row of a tag in kChunkKinds, or kChunkKindCount.
size_t KindIndex(ChunkTag tag) {
    for (size_t k = 0; k < kChunkKindCount; ++k)
        if (kChunkKinds[k].tag == tag) return k;
    return kChunkKindCount;
}

// The walk a pass runs over a chunk of tag, or null when it steps over the body.
ChunkWalk WalkOf(ChunkTag tag, Pass pass) {
    const size_t k = KindIndex(tag);
    return k < kChunkKindCount && pass >= kChunkKinds[k].firstPass ? kChunkKinds[k].walk : nullptr;
}

// A chunk the walk passed: its tag, where it starts, its declared size and its end.
struct LastFormatChunk {
    bool seen = false;
    uint32_t tag = 0;
    uint32_t start = 0;
    uint32_t bodySize = 0;
    uint64_t end = 0;
};

// Where the walk landed on bytes that are no chunk, the size that led it there, that of the last
// chunk of the format it passed (or of the chunk before, when there is none), is the likely
// fault, and the reason says so rather than naming bytes of data as a chunk. False when no
// chunk was passed: there is no size to blame.
bool NoteDamagedAfter(const LastFormatChunk& last, const LastFormatChunk& previous) {
    const LastFormatChunk& blamed = last.seen ? last : previous;
    if (!blamed.seen) return false;
    NoteFailure(FailureKind::DamagedAfterChunk, blamed.tag, blamed.start, blamed.bodySize,
                blamed.end);
    return true;
}

// A chunk that claims more than the file holds. When its tag is none of the format's, the walk
// did not land on a chunk.
int NoteChunkPastEnd(const ByteCursor& cursor, uint32_t tag, uint32_t chunkStart, uint32_t bodySize,
                     const LastFormatChunk& last, const LastFormatChunk& previous) {
    if (!IsFormatChunkTag(tag) && NoteDamagedAfter(last, previous)) return 0;
    return NoteFailure(FailureKind::ChunkPastEnd, tag, chunkStart, bodySize, cursor.size);
}

// Whether the bytes left, fewer than a header's 8, begin one of the format's tags: a chunk cut
// short. Bytes that begin none are no chunk, as in a whole file whose last chunk declares a few
// bytes fewer than it holds.
bool BeginsAFormatTag(const ByteCursor& cursor) {
    const uint32_t length = RemainingBytes(cursor) < 4 ? RemainingBytes(cursor) : 4;
    for (ChunkTag known : kFormatChunkTags) {
        bool begins = true;
        for (uint32_t i = 0; i < length; ++i)
            begins = begins && cursor.data[cursor.position + i] == uint8_t(known >> (8 * i));
        if (begins) return true;
    }
    return false;
}

// Fewer than 8 bytes after the last chunk.
int NoteHeaderCut(const ByteCursor& cursor, const LastFormatChunk& last,
                  const LastFormatChunk& previous) {
    if (!BeginsAFormatTag(cursor) && NoteDamagedAfter(last, previous)) return 0;
    return NoteFailure(FailureKind::ChunkHeaderCut, cursor.position, RemainingBytes(cursor));
}

// A second chunk of a kind read once, when an earlier one held records: those would be lost.
struct RepeatedChunk {
    uint32_t firstOfKind[kChunkKindCount] = {}; // a chunk starts at byte 4 or later: 0 is none
    uint32_t tag = 0;
    uint32_t start = 0; // 0 while none is found
    uint32_t first = 0;

    void See(uint32_t chunkTag, uint32_t chunkStart, uint32_t bodySize) {
        const size_t kind = KindIndex(chunkTag);
        if (kind == kChunkKindCount || !kChunkKinds[kind].once) return;
        if (firstOfKind[kind] != 0 && start == 0) {
            tag = chunkTag;
            start = chunkStart;
            first = firstOfKind[kind];
        }
        if (firstOfKind[kind] == 0 && bodySize > 0) firstOfKind[kind] = chunkStart;
    }
};

// The walk over the chunk headers that all three passes share. The pre-scan, which runs first,
// also refuses a second chunk of a kind read once, once the whole chain is found sound.
int WalkChunks(ByteCursor& cursor, ParsedModel& model, Pass pass) {
    if (cursor.position >= cursor.size) return 1;
    LastFormatChunk last;
    LastFormatChunk previous; // the chunk before, of any tag
    RepeatedChunk repeated;
    for (;;) {
        if (!HasBytes(cursor, 8)) return NoteHeaderCut(cursor, last, previous);
        const uint32_t chunkStart = cursor.position;
        uint32_t tag = 0;
        uint32_t bodySize = 0;
        ReadU32(cursor, tag);
        ReadU32(cursor, bodySize);
        // In 64 bits, so that a huge body size lands beyond the buffer instead of wrapping. A
        // chunk that claims more than the file holds means a wrong size or a cut file: trusting
        // it would drop every chunk after it without a word, so the pre-scan refuses the file.
        const uint64_t chunkEnd = uint64_t(cursor.position) + bodySize;
        if (chunkEnd > cursor.size)
            return NoteChunkPastEnd(cursor, tag, chunkStart, bodySize, last, previous);
        previous = LastFormatChunk{true, tag, chunkStart, bodySize, chunkEnd};
        if (IsFormatChunkTag(tag)) last = previous;
        if (pass == Pass::Scan) repeated.See(tag, chunkStart, bodySize);
        const ChunkWalk walk = WalkOf(tag, pass);
        TARNVEL_CHECK(walk == nullptr || walk(cursor, chunkEnd, model, pass), PlaceKind::Chunk, tag,
                      chunkStart);
        cursor.position = uint32_t(chunkEnd);
        if (chunkEnd == cursor.size) break;
    }
    TARNVEL_CHECK(repeated.start == 0, FailureKind::SecondChunk, repeated.tag, repeated.start,
                  repeated.first);
    return 1;
}

// Whether the word after the magic is the version chunk's tag, as in every model file.
bool VersionChunkFollows(const ByteCursor& cursor) {
    return cursor.size >= 8 && LoadU32(cursor.data + 4) == MakeTag("VERS");
}

void ClampMaterialIds(ParsedModel& model) {
    for (GeosetRecord& geoset : Records(model.geosets, model.geosetCount))
        if (geoset.materialId >= model.materialCount) geoset.materialId = -1;
}

void NameBlankTextures(ParsedModel& model) {
    for (TextureRecord& texture : Records(model.textures, model.textureCount))
        if (texture.imageName[0] == '\0') std::memcpy(texture.imageName, "blank", 6);
}

const uint32_t kFirstChunk = 4;

// Everything after the pre-scan: the counting pass, the arrays, the reading pass and the
// post-steps.
int ParseChunks(ByteCursor& cursor, ParsedModel& model) {
    cursor.position = kFirstChunk;
    TARNVEL_CHECK(WalkChunks(cursor, model, Pass::Count));
    TARNVEL_CHECK(model.geosetCount != 0, FailureKind::NoGeometry);
    if (model.materialCount == 0) model.materialCount = 1;
    TARNVEL_CHECK(AllocateModelArrays(model));

    cursor.position = kFirstChunk;
    TARNVEL_CHECK(WalkChunks(cursor, model, Pass::Read));

    ClampMaterialIds(model);
    NameBlankTextures(model);
    return BuildVertexInfluences(model);
}

} // namespace

bool IsFormatChunkTag(ChunkTag tag) {
    for (ChunkTag known : kFormatChunkTags)
        if (known == tag) return true;
    return false;
}

int ParseModel(ByteCursor& cursor, ParsedModel& model) {
    TARNVEL_CHECK(cursor.data != nullptr && cursor.size != 0, FailureKind::EmptyFile);
    TARNVEL_CHECK(cursor.size >= 4, FailureKind::TooShort, cursor.size);
    uint8_t magic[4];
    TARNVEL_CHECK(ReadBytes(cursor, magic, 4));
    // A model file whose first word alone is wrong is a damaged model, not another kind of file.
    TARNVEL_CHECK(std::memcmp(magic, "MDLX", 4) == 0 || !VersionChunkFollows(cursor),
                  FailureKind::MagicDamaged, LoadU32(magic));
    TARNVEL_CHECK(std::memcmp(magic, "MDLX", 4) == 0, KindOfOtherFile(cursor.data, cursor.size));
    TARNVEL_CHECK(WalkChunks(cursor, model, Pass::Scan));
    if (ParseChunks(cursor, model)) return 1;
    // A reason met inside a newer file's chunks says which layout it was read in, and one met in
    // a file of a version the format does not have says that too.
    const bool unknown = !IsFormatVersion(model.version);
    if (unknown || DescriptionOf(kFormatGenerations, model.version).namedInReasons)
        NoteFailureVersion(model.version, unknown);
    return 0;
}

} // namespace tarnvel
