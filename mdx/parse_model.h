// The parse driver: turns the file held in a cursor into the parsed model, in a pre-scan of the
// chunk headers, a counting pass and, after every array is allocated, a reading pass.
#pragma once

#include "mdx/byte_cursor.h"
#include "mdx/chunk_tag.h"
#include "mdx/parsed_model.h"

namespace tarnvel {

// Answers 1 when the whole file was parsed, else 0 with the reason recorded (a file without
// geosets: FailureKind::NoGeometry); the caller tells whoever needs to know.
int ParseModel(ByteCursor& cursor, ParsedModel& model);

// Whether tag is one of the format's top-level chunks, read or passed over.
bool IsFormatChunkTag(ChunkTag tag);

} // namespace tarnvel
