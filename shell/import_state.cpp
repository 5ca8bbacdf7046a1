#include "shell/import_state.h"

#include <cstdio>
#include <cstring>

#include "builder/build_host_model.h"
#include "builder/mesh_rules.h"
#include "common/path_parts.h"
#include "dialog/import_dialog.h"
#include "dialog/resource_ids.h"
#include "host/host_interface.h"
#include "mdx/model_memory.h"
#include "mdx/parse_model.h"
#include "platform/win32.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace tarnvel {

namespace {

// Releases whatever the state still holds when the library is unloaded. Failures are recorded in
// the state's note from the start.
struct StateHolder {
    ImportState state{};
    StateHolder() { RecordFailuresIn(&state.failure); }
    ~StateHolder() {
        RecordFailuresIn(nullptr);
        ReleaseAll();
    }
};

StateHolder gHolder;

// The length of an open file, or -1 when it cannot be told. In 64 bits on every target, so that a
// file of more than 2 GB is told as too large rather than as unreadable.
int64_t FileLength(std::FILE* file) {
#if defined(_WIN32)
    if (_fseeki64(file, 0, SEEK_END) != 0) return -1;
    const int64_t length = _ftelli64(file);
    return length >= 0 && _fseeki64(file, 0, SEEK_SET) == 0 ? length : -1;
#else
    // A folder opens here, and seeks to an end no file has; on Windows it does not open at all.
    struct stat status;
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
    if (fseeko(file, 0, SEEK_END) != 0) return -1;
    const int64_t length = ftello(file);
    return length >= 0 && fseeko(file, 0, SEEK_SET) == 0 ? length : -1;
#endif
}

// Reads the open file into one buffer of exactly its length, held by the cursor. From here on
// the plug-in's memory is bounded by the file's size.
int LoadOpenFile(std::FILE* file, ByteCursor& cursor) {
    const int64_t length = FileLength(file);
    TARNVEL_CHECK(length >= 0, FailureKind::CannotOpen);
    // The cursor counts in 32 bits; a longer file is refused, not cut.
    TARNVEL_CHECK(uint64_t(length) <= UINT32_MAX, FailureKind::FileTooLarge, uint64_t(length));
    TARNVEL_CHECK(length > 0, FailureKind::EmptyFile);
    const uint32_t size = uint32_t(length);
    SetMemoryBound(size);
    uint8_t* data = AllocateArray<uint8_t>(size);
    TARNVEL_CHECK(data != nullptr);
    cursor.data = data;
    cursor.size = size;
    cursor.position = 0;
    const size_t got = std::fread(data, 1, size, file);
    TARNVEL_CHECK(got == size, FailureKind::ShortRead, got, size);
    return 1;
}

int LoadFile(ByteCursor& cursor, const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    TARNVEL_CHECK(file != nullptr, FailureKind::CannotOpen);
    const int loaded = LoadOpenFile(file, cursor);
    std::fclose(file);
    return loaded;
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

void TellHostWhy(HostModel* model, const FailureNote& note) {
    if (model == nullptr) return;
    static_assert(sizeof model->message == 256, "the host's message text has 256 bytes");
    FormatFailure(note, model->message, sizeof model->message);
}

int ReadModelFile(HostModel* model) {
    if (model == nullptr) return 0;
    ReleaseAll();
    ImportState& state = TheImportState();
    ClearFailure(state.failure);

    // The host's path field holds at most 255 characters and a NUL; never read past it.
    char path[sizeof model->filePath];
    std::memcpy(path, model->filePath, sizeof path);
    path[sizeof path - 1] = '\0';

    if (!LoadFile(state.cursor, path)) {
        TellHostWhy(model, state.failure);
        ReleaseAll();
        return 0;
    }
    CopyLastPathComponent(state.fileName, sizeof state.fileName, path);
    std::memcpy(state.filePath, path, sizeof state.filePath);

    int parsed = ParseModel(state.cursor, state.parsed);
    FreeBuffer(state.cursor);
    // Whatever the file holds that the import would refuse is refused here, before the dialog:
    // after a read that succeeds, only the host can make the import fail.
    if (parsed) parsed = CheckImportable(state.parsed);
    if (!parsed) {
        TellHostWhy(model, state.failure);
        ReleaseAll();
    }
    return parsed;
}

int ImportModel(HostModel* model, uintptr_t moduleHandle) {
    if (model == nullptr) return 0;
    ImportState& state = TheImportState();
    ClearFailure(state.failure);
    if (moduleHandle == 0) {
        NoteFailure(FailureKind::NoDialogModule);
        TellHostWhy(model, state.failure);
        return 0;
    }
    const HWND owner = static_cast<HWND>(model->ops->GetParentWindow(model));
    // The dialog is handed what it shows.
    const INT_PTR result = DialogBoxParamA(
        reinterpret_cast<HINSTANCE>(moduleHandle), MAKEINTRESOURCEA(IDD_IMPORT_MODEL), owner,
        ImportDialogProc, reinterpret_cast<LPARAM>(&state.parsed));
    if (result == 0 || result == 2 || result == -1) {
        ReleaseImportState();
        return 2;
    }
    const int built = BuildHostModel(state.parsed, state.filePath, model);
    if (!built) TellHostWhy(model, state.failure);
    ReleaseImportState();
    return built != 0 ? 1 : 0;
}

void ReleaseImportState() {
    ImportState& state = TheImportState();
    ReleaseParsedModel(state.parsed);
    std::memset(state.filePath, 0, sizeof state.filePath);
    std::memset(state.fileName, 0, sizeof state.fileName);
    ClearMemoryBound();
}

void ReleaseAll() {
    ReleaseImportState();
    FreeBuffer(TheImportState().cursor);
}

} // namespace tarnvel
