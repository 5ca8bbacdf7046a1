// The read command for a program that gives the plug-in's verdict on model files itself, as the
// checker does, rather than for a host: the command runs as a host runs it, and what came of it
// is handed over as values, the parsed model or the failure, which the caller then owns. The
// plug-in's own import state is left empty, as after an import.
#pragma once

#include "common/failure.h"
#include "host/host_interface.h"
#include "mdx/byte_cursor.h"
#include "mdx/parsed_model.h"

namespace tarnvel {

struct ReadResult {
    int answer;                                 // the command's answer: 1 when the file was read
    ParsedModel parsed;                         // what it parsed, when it was read; else empty
    char filePath[sizeof(HostModel::filePath)]; // the path it was handed
    FailureNote failure;                        // why it was not read
    char message[sizeof(HostModel::message)];   // that reason as the host model's message text
                                                // holds it; empty when the file was read
    ByteCursor file; // the file's bytes, when it was read (its position is unused); else empty
};

// Runs the read command on a host model whose path field holds path, and hands over what came
// of it; answers the command's answer. A path that does not fit the field (at most 255 bytes) is
// not read: the answer is 0, with no reason recorded.
int RunReadCommand(const char* path, ReadResult& result);

// Frees the parsed model and the file's bytes the result owns.
void ReleaseReadResult(ReadResult& result);

} // namespace tarnvel
