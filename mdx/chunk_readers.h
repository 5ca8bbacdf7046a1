// The walks of the chunk bodies, one per chunk kind, each run by every pass it is handed: the
// counting pass only steps through the entries and sets the kind's count when the chunk is done;
// the reading pass takes the same steps and fills the records of the arrays allocated from those
// counts. A walk starts at the first byte of the body; every read is bounded by the end of the
// file, and the chunk end only says where the entries stop. The walker moves the cursor to the
// chunk end afterwards, wherever a walk left it.
#pragma once

#include <cstdint>

#include "mdx/byte_cursor.h"
#include "mdx/chunk_tag.h"
#include "mdx/parsed_model.h"

namespace tarnvel {

// The walks over a file's chunks, in this order: the pre-scan of the chunk headers, the counting
// pass and the reading pass.
enum class Pass : uint8_t { Scan, Count, Read };

// A chunk kind's walk over one chunk body, whose declared end is chunkEnd. Answers 1, or 0 with
// the reason recorded.
using ChunkWalk = int (*)(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model, Pass pass);

// Model header, sequences, pivot points.
int WalkModelHeader(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model, Pass pass);
int WalkSequences(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model, Pass pass);
int WalkPivots(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model, Pass pass);

// Materials and textures.
int WalkMaterials(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model, Pass pass);
int WalkTextures(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model, Pass pass);
// Copies the last component of a texture path that is not empty into destination. Answers 0 for
// an absent or empty path, else 1; a path of separators only leaves destination unchanged.
int ExtractFileName(char* destination, const char* path);

// Geosets and geoset animations.
int WalkGeosets(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model, Pass pass);
int WalkGeosetAnimations(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model, Pass pass);

// Bones, helpers and their tracks.
int WalkBones(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model, Pass pass);
int WalkHelpers(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model, Pass pass);
// One track of a node, its tag first ("KGTR", "KGSC" or "KGRT"): its keys go into the node's
// fields of that track, in place of any the node had there; a null node is only stepped over.
// Node is BoneRecord or HelperRecord.
template <typename Node>
int WalkNodeTrack(ByteCursor& cursor, Node* node);

} // namespace tarnvel
