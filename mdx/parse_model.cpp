#include "mdx/parse_model.h"

#include <cstring>

#include "common/failure.h"
#include "mdx/chunk_readers.h"
#include "mdx/chunk_tag.h"
#include "mdx/format_layout.h"
#include "mdx/other_files.h"
#include "mdx/vertex_influences.h"

namespace tarnvel {

namespace {

using BodyReader = int (*)(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model);

// What each pass does with a chunk kind; a null reader skips the body.
struct ChunkKind {
    ChunkTag tag;
    BodyReader readers[kPassCount];
};

// "VERS" and "GLBS" only need their first word to be in the file.
int RequireWord(ByteCursor& cursor, uint64_t, ParsedModel&) {
    return HasBytes(cursor, 4) ? 1 : NoteReadPastEnd(cursor, 4);
}

// The pre-scan keeps the version, the last "VERS" word, before the counting pass: it picks the
// layout both passes read the file in.
int ScanVersion(ByteCursor& cursor, uint64_t, ParsedModel& model) {
    return ReadU32(cursor, model.version);
}

// The model header has a fixed length whatever the chunk declares.
int SkipModelHeaderBody(ByteCursor& cursor, uint64_t, ParsedModel& model) {
    return SkipModelHeader(cursor, model);
}

int ReadModelHeaderBody(ByteCursor& cursor, uint64_t, ParsedModel& model) {
    return ReadModelHeader(cursor, model);
}

// Adding a chunk kind is one entry here and one pair of readers.
constexpr ChunkKind kChunkKinds[] = {
    {MakeTag("VERS"), {ScanVersion, RequireWord, RequireWord}},
    {MakeTag("GLBS"), {nullptr, RequireWord, RequireWord}},
    {MakeTag("MODL"), {nullptr, SkipModelHeaderBody, ReadModelHeaderBody}},
    {MakeTag("SEQS"), {nullptr, CountSequences, ReadSequences}},
    {MakeTag("PIVT"), {nullptr, CountPivots, ReadPivots}},
    {MakeTag("MTLS"), {nullptr, CountMaterials, ReadMaterials}},
    {MakeTag("TEXS"), {nullptr, CountTextures, ReadTextures}},
    {MakeTag("GEOS"), {nullptr, CountGeosets, ReadGeosets}},
    {MakeTag("GEOA"), {nullptr, WalkGeosetAnimations, WalkGeosetAnimations}},
    {MakeTag("BONE"), {nullptr, CountBones, ReadBones}},
    {MakeTag("HELP"), {nullptr, CountHelpers, ReadHelpers}},
};

BodyReader FindReader(ChunkTag tag, Pass pass) {
    for (const ChunkKind& kind : kChunkKinds) {
        if (kind.tag == tag) return kind.readers[size_t(pass)];
    }
    return nullptr;
}

// The walk over the chunk headers that all three passes share.
int WalkChunks(ByteCursor& cursor, ParsedModel& model, Pass pass) {
    if (cursor.position >= cursor.size) return 1;
    for (;;) {
        TARNVEL_CHECK(HasBytes(cursor, 8), FailureKind::ChunkHeaderCut, cursor.position,
                      RemainingBytes(cursor));
        const uint32_t chunkStart = cursor.position;
        uint32_t tag = 0;
        uint32_t bodySize = 0;
        ReadU32(cursor, tag);
        ReadU32(cursor, bodySize);
        // In 64 bits, so that a huge body size lands beyond the buffer instead of wrapping. A
        // chunk that claims more than the file holds means a wrong size or a cut file: trusting
        // it would drop every chunk after it without a word, so the pre-scan refuses the file.
        const uint64_t chunkEnd = uint64_t(cursor.position) + bodySize;
        TARNVEL_CHECK(chunkEnd <= cursor.size, FailureKind::ChunkPastEnd, tag, chunkStart, bodySize,
                      cursor.size);
        const BodyReader reader = FindReader(tag, pass);
        TARNVEL_CHECK(reader == nullptr || reader(cursor, chunkEnd, model), PlaceKind::Chunk, tag,
                      chunkStart);
        cursor.position = uint32_t(chunkEnd);
        if (chunkEnd == cursor.size) return 1;
    }
}

void ClampMaterialIds(ParsedModel& model) {
    for (int32_t g = 0; g < model.geosetCount; ++g) {
        GeosetRecord& geoset = model.geosets[g];
        if (geoset.materialId >= model.materialCount) geoset.materialId = -1;
    }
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
    TARNVEL_CHECK(CountChunks(cursor, model));
    TARNVEL_CHECK(model.geosetCount != 0, FailureKind::NoGeometry);
    if (model.materialCount == 0) model.materialCount = 1;
    TARNVEL_CHECK(AllocateModelArrays(model));

    cursor.position = kFirstChunk;
    TARNVEL_CHECK(ReadChunks(cursor, model));

    ClampMaterialIds(model);
    NameBlankTextures(model);
    return BuildVertexInfluences(model);
}

} // namespace

int ScanVersionChunks(ByteCursor& cursor, ParsedModel& model) {
    return WalkChunks(cursor, model, Pass::Scan);
}

int CountChunks(ByteCursor& cursor, ParsedModel& model) {
    return WalkChunks(cursor, model, Pass::Count);
}

int ReadChunks(ByteCursor& cursor, ParsedModel& model) {
    return WalkChunks(cursor, model, Pass::Read);
}

int ParseModel(ByteCursor& cursor, ParsedModel& model) {
    TARNVEL_CHECK(cursor.data != nullptr && cursor.size != 0, FailureKind::EmptyFile);
    TARNVEL_CHECK(cursor.size >= 4, FailureKind::TooShort, cursor.size);
    uint8_t magic[4];
    TARNVEL_CHECK(ReadBytes(cursor, magic, 4));
    TARNVEL_CHECK(std::memcmp(magic, "MDLX", 4) == 0, KindOfOtherFile(cursor.data, cursor.size));
    TARNVEL_CHECK(ScanVersionChunks(cursor, model));
    if (ParseChunks(cursor, model)) return 1;
    // A reason met inside a newer file's chunks says which layout it was read in.
    if (DescriptionOf(kFormatGenerations, model.version).namedInReasons)
        NoteFailureVersion(model.version);
    return 0;
}

} // namespace tarnvel
