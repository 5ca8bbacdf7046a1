// The readers of the chunk bodies. Each chunk kind has one walk over its body that both passes
// run: the counting pass only steps through the entries and sets the kind's count when the
// chunk is done; the reading pass takes the same steps and fills the records of the arrays
// allocated from those counts. A reader starts at the first byte of the body; every read is
// bounded by the end of the file, and the chunk end only says where the entries stop. The
// walker moves the cursor to the chunk end afterwards, wherever a reader left it.
#pragma once

#include <cstdint>

#include "mdx/byte_cursor.h"
#include "mdx/chunk_tag.h"
#include "mdx/parsed_model.h"

namespace tarnvel {

// The walks over a file's chunks: the pre-scan of the chunk headers, the counting pass and the
// reading pass. A chunk reader runs in the last two.
enum class Pass { Scan, Count, Read };
constexpr size_t kPassCount = 3;

// Model header, sequences, pivot points.
int SkipModelHeader(ByteCursor& cursor, ParsedModel& model);
int ReadModelHeader(ByteCursor& cursor, ParsedModel& model);
int CountSequences(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model);
int ReadSequences(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model);
int CountPivots(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model);
int ReadPivots(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model);

// Materials and textures.
int CountMaterials(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model);
int ReadMaterials(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model);
int CountTextures(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model);
int ReadTextures(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model);
// Copies the last component of a texture path that is not empty into destination. Answers 0 for
// an absent or empty path, else 1; a path of separators only leaves destination unchanged.
int ExtractFileName(char* destination, const char* path);

// Geosets and geoset animations.
int CountGeosets(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model);
int ReadGeosets(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model);
int WalkGeosetAnimations(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model);

// Bones, helpers and their tracks.
int CountBones(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model);
int ReadBones(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model);
int CountHelpers(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model);
int ReadHelpers(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model);
int SkipVec3Track(ByteCursor& cursor);
int SkipQuaternionTrack(ByteCursor& cursor);
int ReadTranslationTrack(ByteCursor& cursor, int32_t& keyCount, Vec3Key*& keys);
int ReadScalingTrack(ByteCursor& cursor, int32_t& keyCount, Vec3Key*& keys);
int ReadRotationTrack(ByteCursor& cursor, int32_t& keyCount, QuaternionKey*& keys);

} // namespace tarnvel
