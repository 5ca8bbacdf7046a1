// "MODL", "SEQS" and "PIVT".
//
// MODL, 372 bytes whatever the chunk declares: name (80), animation file name and other fields
// that are not kept (292).
// SEQS, 132-byte entries: name (80), interval start, interval end, five words, two extents of
// three floats each.
// PIVT, 12-byte entries: x, y, z.
#include <cstring>

#include "common/failure.h"
#include "mdx/chunk_readers.h"
#include "mdx/chunk_walk.h"

namespace tarnvel {

namespace {

const uint32_t kModelHeaderSize = 372;
const uint32_t kSequenceSize = 132;
const uint32_t kPivotSize = 12;

static_assert(sizeof(PivotPoint) == kPivotSize, "pivots are copied as the file lays them out");

} // namespace

// The model header has a fixed length whatever the chunk declares.
int WalkModelHeader(ByteCursor& cursor, uint64_t, ParsedModel& model, Pass pass) {
    const uint8_t* header = TakeBytes(cursor, kModelHeaderSize);
    TARNVEL_CHECK(header != nullptr);
    if (pass == Pass::Read) CopyName(model.modelName, sizeof model.modelName, header, 80);
    return 1;
}

int WalkSequences(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model, Pass pass) {
    return WalkFixedEntries(cursor, chunkEnd, kSequenceSize, pass, model.sequences,
                            model.sequenceCount, [](SequenceRecord& record, const uint8_t* entry) {
                                CopyName(record.name, sizeof record.name, entry, 80);
                                record.intervalStart = LoadU32(entry + 80);
                                record.intervalEnd = LoadU32(entry + 84);
                            });
}

// A pivot is turned upright about the vertices' centre as a vertex is, so it must fit as a
// vertex's position must.
int WalkPivots(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model, Pass pass) {
    TARNVEL_CHECK(WalkFixedEntries(
        cursor, chunkEnd, kPivotSize, pass, model.pivots, model.pivotCount,
        [](PivotPoint& pivot, const uint8_t* entry) { std::memcpy(&pivot, entry, kPivotSize); }));
    if (pass != Pass::Read) return 1;
    const uint32_t n = uint32_t(CountIn(model.pivots, model.pivotCount));
    for (uint32_t i = 0; i < n; ++i) {
        const auto* pivot = reinterpret_cast<const uint8_t*>(&model.pivots[i]);
        TARNVEL_CHECK(AllFinite(pivot, 3), FailureKind::PivotNotFinite, i, n);
        TARNVEL_CHECK(AllCoordinatesFit(pivot, 3), FailureKind::PivotTooLarge, i, n);
    }
    return 1;
}

} // namespace tarnvel
