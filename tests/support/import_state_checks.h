// Whether the plug-in's import state is as the library loaded it: no file buffer, a parsed model
// equal byte for byte to an empty one, and no paths.
#pragma once

#include <cstring>

#include "shell/import_state.h"

inline bool ImportStateIsEmpty() {
    const tarnvel::ImportState& state = tarnvel::TheImportState();
    static const tarnvel::ParsedModel kEmpty{};
    return state.cursor.data == nullptr && state.cursor.size == 0 && state.cursor.position == 0 &&
           std::memcmp(&state.parsed, &kEmpty, sizeof kEmpty) == 0 && state.filePath[0] == '\0';
}
