// The model file brought into memory for the read command: opened without waiting for anything,
// told to be a file, sized and read whole into one buffer that the cursor holds.
#pragma once

#include "mdx/byte_cursor.h"

namespace tarnvel {

// Loads the file at path into one buffer of exactly its length, held by cursor, and sets the
// memory bound from that length. Answers 0 with the reason recorded when the path cannot be
// opened (no such file, access denied, in use by another program), names no file (a folder, a
// device, a pipe), is empty or too large, or cannot be read whole; a buffer it made is then left
// in the cursor for the caller's release.
int LoadModelFile(ByteCursor& cursor, const char* path);

} // namespace tarnvel
