#include "shell/import_state.h"

#include <cstring>

#include "builder/build_host_model.h"
#include "builder/mesh_rules.h"
#include "dialog/import_dialog.h"
#include "dialog/resource_ids.h"
#include "host/host_interface.h"
#include "mdx/model_memory.h"
#include "mdx/parse_model.h"
#include "platform/win32.h"
#include "shell/model_file.h"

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

} // namespace

ImportState& TheImportState() {
    return gHolder.state;
}

void TellHostWhy(HostModel* model, const FailureNote& note) {
    if (model == nullptr) return;
    static_assert(sizeof model->message == 256, "the host's message text has 256 bytes");
    FormatFailure(note, model->message, sizeof model->message);
}

namespace {

// The file's buffer once it is parsed: freed, or handed over into bytes.
void LetGoOfBuffer(ByteCursor& cursor, ByteCursor* bytes) {
    if (bytes == nullptr) {
        FreeBuffer(cursor);
        return;
    }
    ExemptFromBound(cursor.data);
    *bytes = cursor;
    cursor = ByteCursor{};
}

int ReadModel(HostModel* model, ByteCursor* bytes) {
    if (model == nullptr) return 0;
    ReleaseAll();
    ImportState& state = TheImportState();
    ClearFailure(state.failure);

    // The host's path field holds at most 255 characters and a NUL; never read past it.
    char path[sizeof model->filePath];
    std::memcpy(path, model->filePath, sizeof path);
    path[sizeof path - 1] = '\0';

    if (!LoadModelFile(state.cursor, path)) {
        TellHostWhy(model, state.failure);
        ReleaseAll();
        return 0;
    }
    std::memcpy(state.filePath, path, sizeof state.filePath);

    int parsed = ParseModel(state.cursor, state.parsed);
    LetGoOfBuffer(state.cursor, bytes);
    // Whatever the file holds that the import would refuse is refused here, before the dialog:
    // after a read that succeeds, only the host can make the import fail.
    if (parsed) parsed = CheckImportable(state.parsed);
    if (!parsed) {
        TellHostWhy(model, state.failure);
        ReleaseAll();
        if (bytes != nullptr) FreeBuffer(*bytes);
    }
    return parsed;
}

} // namespace

int ReadModelFile(HostModel* model) {
    return ReadModel(model, nullptr);
}

int ReadModelFileHandingOverBytes(HostModel* model, ByteCursor& bytes) {
    return ReadModel(model, &bytes);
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
    ClearMemoryBound();
}

void ReleaseAll() {
    ReleaseImportState();
    FreeBuffer(TheImportState().cursor);
}

} // namespace tarnvel
