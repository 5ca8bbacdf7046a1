// The plug-in's one import state: what the read command produced, kept until the import command
// has run, and the two command handlers that fill and consume it.
#pragma once

#include <cstdint>

#include "common/failure.h"
#include "host/host_interface.h"
#include "mdx/byte_cursor.h"
#include "mdx/parsed_model.h"

namespace tarnvel {

struct ImportState {
    ByteCursor cursor;                          // holds the file only while the read command runs
    ParsedModel parsed;                         // what the last successful read command parsed
    char filePath[sizeof(HostModel::filePath)]; // the full path as the host gave it
    FailureNote failure; // why the last command failed; told to the host in its message text
};

// The library's one state, constructed empty at load and released at unload.
ImportState& TheImportState();

// Both commands write the reason for a failure into the model's message text, and leave it as
// the host made it when they succeed.
int ReadModelFile(HostModel* model);
// The read command for a program that looks at the file's bytes once it is read (the checker):
// where ReadModelFile frees the file's buffer, this hands it over into bytes, out of the memory
// bound, so that the read's checks against the bound see what the plug-in's see; when the file
// is not read, bytes stays empty. bytes is the caller's to free with FreeBuffer.
int ReadModelFileHandingOverBytes(HostModel* model, ByteCursor& bytes);
int ImportModel(HostModel* model, uintptr_t moduleHandle);
// Frees the parsed model, clears the paths and lifts the memory bound; the file buffer is left
// alone (it is held only while a read command runs, and that command frees it itself).
void ReleaseImportState();
// ReleaseImportState, and the file buffer too: what a read command starts and fails with, and
// what unloading does.
void ReleaseAll();

// Writes the recorded reason for a failure into the model's message text, one line of at most
// 255 characters.
void TellHostWhy(HostModel* model, const FailureNote& note);

} // namespace tarnvel
