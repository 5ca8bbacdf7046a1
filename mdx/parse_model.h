// The parse driver: turns the file held in a cursor into the parsed model, in a pre-scan of the
// chunk headers, a counting pass and, after every array is allocated, a reading pass.
#pragma once

#include "mdx/byte_cursor.h"
#include "mdx/parsed_model.h"

namespace tarnvel {

struct HostModel;

// Answers 1 when the whole file was parsed, else 0. The host model only receives the message
// "No geometry found." for a file without geosets; it may be null.
int ParseModel(ByteCursor& cursor, HostModel* host, ParsedModel& model);

int ScanVersionChunks(ByteCursor& cursor, ParsedModel& model);
int CountChunks(ByteCursor& cursor, ParsedModel& model);
int ReadChunks(ByteCursor& cursor, ParsedModel& model);

} // namespace tarnvel
