#include "shell/read_result.h"

#include <cstring>

#include "shell/import_state.h"

namespace tarnvel {

int RunReadCommand(const char* path, ReadResult& result) {
    std::memset(&result, 0, sizeof result);
    // The read command uses the path and the message text and nothing else of the host model.
    HostModel model{};
    const size_t length = strnlen(path, sizeof model.filePath);
    if (length >= sizeof model.filePath) return 0;
    std::memcpy(model.filePath, path, length);

    result.answer = ReadModelFileHandingOverBytes(&model, result.file);
    ImportState& state = TheImportState();
    result.failure = state.failure;
    std::memcpy(result.filePath, model.filePath, sizeof result.filePath);
    std::memcpy(result.message, model.message, sizeof result.message);
    // The parsed model becomes the result's; the state lets go of it before it is released.
    result.parsed = state.parsed;
    std::memset(&state.parsed, 0, sizeof state.parsed);
    ReleaseAll();
    return result.answer;
}

void ReleaseReadResult(ReadResult& result) {
    ReleaseParsedModel(result.parsed);
    FreeBuffer(result.file);
}

} // namespace tarnvel
