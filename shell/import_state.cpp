#include "shell/import_state.h"

#include <cstdio>
#include <cstring>

#include "builder/build_host_model.h"
#include "common/path_parts.h"
#include "dialog/import_dialog.h"
#include "dialog/resource_ids.h"
#include "mdx/model_memory.h"
#include "mdx/parse_model.h"
#include "platform/win32.h"
#include "shell/host_interface.h"

namespace {

// Releases whatever the state still holds when the library is unloaded.
struct StateHolder {
    ImportState state{};
    ~StateHolder() { ReleaseAll(); }
};

StateHolder gHolder;

// Reads the whole file into one buffer of exactly its length, held by the cursor.
int LoadFile(ByteCursor& cursor, const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return 0;
    int ok = 0;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long length = std::ftell(file);
        // The cursor counts in 32 bits; a longer file is refused, not cut.
        if (length >= 0 && uint64_t(length) <= UINT32_MAX && std::fseek(file, 0, SEEK_SET) == 0) {
            const uint32_t size = uint32_t(length);
            uint8_t* data = AllocateArray<uint8_t>(size);
            if (data != nullptr) {
                cursor.data = data;
                cursor.size = size;
                cursor.position = 0;
                ok = std::fread(data, 1, size, file) == size ? 1 : 0;
            }
        }
    }
    std::fclose(file);
    return ok;
}

} // namespace

ImportState& TheImportState() {
    return gHolder.state;
}

void CopyLastPathComponent(char* destination, uint32_t capacity, const char* path) {
    if (capacity == 0) return;
    const char* last = path + FileNameStart(path, std::strlen(path));
    size_t length = std::strlen(last);
    if (length > capacity - 1) length = capacity - 1;
    std::memcpy(destination, last, length);
    destination[length] = '\0';
}

int ReadModelFile(HostModel* model) {
    if (model == nullptr) return 0;
    ReleaseAll();
    ImportState& state = TheImportState();

    // The host's path field holds at most 255 characters and a NUL; never read past it.
    char path[sizeof model->filePath];
    std::memcpy(path, model->filePath, sizeof path);
    path[sizeof path - 1] = '\0';

    if (!LoadFile(state.cursor, path)) {
        ReleaseAll();
        return 0;
    }
    CopyLastPathComponent(state.fileName, sizeof state.fileName, path);
    std::memcpy(state.filePath, path, sizeof state.filePath);

    const int parsed = ParseModel(state.cursor, model, state.parsed);
    FreeBuffer(state.cursor);
    if (!parsed) ReleaseAll();
    return parsed;
}

int ImportModel(HostModel* model, uintptr_t moduleHandle) {
    if (model == nullptr || moduleHandle == 0) return 0;
    const HWND owner = static_cast<HWND>(model->ops->GetParentWindow(model));
    const INT_PTR result =
        DialogBoxParamA(reinterpret_cast<HINSTANCE>(moduleHandle),
                        MAKEINTRESOURCEA(IDD_IMPORT_MODEL), owner, ImportDialogProc, 0);
    if (result == 0 || result == 2 || result == -1) {
        ReleaseImportState();
        return 2;
    }
    const int built = BuildHostModel(TheImportState(), model);
    ReleaseImportState();
    return built != 0 ? 1 : 0;
}

void ReleaseImportState() {
    ImportState& state = TheImportState();
    ReleaseParsedModel(state.parsed);
    std::memset(state.filePath, 0, sizeof state.filePath);
    std::memset(state.fileName, 0, sizeof state.fileName);
}

void ReleaseAll() {
    ReleaseImportState();
    FreeBuffer(TheImportState().cursor);
}
