#include "reference_host/dialog_hook.h"

#if defined(_WIN32)

#include <cstring>

namespace {

DialogVisitor gVisitor = nullptr;
void* gContext = nullptr;
UINT_PTR gTimer = 0;

// The dialog is one of this thread's own top-level windows of the dialog class; other processes'
// windows are never considered.
BOOL CALLBACK FindOwnDialog(HWND window, LPARAM found) {
    char className[16] = {};
    if (IsWindowVisible(window) && GetClassNameA(window, className, sizeof className) > 0 &&
        std::strcmp(className, "#32770") == 0) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// The modal loop dispatches the timer, so the dialog is visited from inside it.
void CALLBACK PollForDialog(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindOwnDialog, reinterpret_cast<LPARAM>(&dialog));
    if (dialog == nullptr || gVisitor == nullptr) return;
    DialogVisitor visitor = gVisitor;
    void* context = gContext;
    RemoveDialogHook();
    visitor(dialog, context);
}

} // namespace

void InstallDialogHook(DialogVisitor visitor, void* context) {
    RemoveDialogHook();
    gVisitor = visitor;
    gContext = context;
    gTimer = SetTimer(nullptr, 0, 20, PollForDialog);
}

void RemoveDialogHook() {
    if (gTimer != 0) KillTimer(nullptr, gTimer);
    gTimer = 0;
    gVisitor = nullptr;
    gContext = nullptr;
}

bool DialogCallsRanOutOfMemory() {
    return false;
}

#else

#include "platform/standin/standin_control.h"

void InstallDialogHook(DialogVisitor visitor, void* context) {
    standin::ClearOutOfMemory();
    standin::SetDialogDriver(visitor, context);
}

void RemoveDialogHook() {
    standin::SetDialogDriver(nullptr, nullptr);
}

bool DialogCallsRanOutOfMemory() {
    return standin::RanOutOfMemory();
}

#endif
