// tarnvel-show-dialog: opens the import dialog of tarnvel.dll for one model file and keeps it on
// the screen for a while, so that it can be looked at or photographed, then cancels it.
//   tarnvel-show-dialog FILE [SECONDS]
// Once the dialog is up it prints "shown X Y WIDTH HEIGHT" (its window on the screen, in pixels)
// on standard output.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "reference_host/dialog_driver_win32.h"
#include "reference_host/dialog_hook.h"
#include "reference_host/plugin_loader.h"
#include "reference_host/reference_host.h"
#include "reference_host/watchdog.h"

using namespace tarnvel;

namespace {

HWND gDialog = nullptr;

void CALLBACK CloseShownDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (gDialog != nullptr) ExitDialog(gDialog, DialogExit::Cancel);
}

void Show(HWND dialog, void* context) {
    gDialog = dialog;
    UpdateWindow(dialog);
    RECT rect{};
    GetWindowRect(dialog, &rect);
    std::printf("shown %ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left,
                rect.bottom - rect.top);
    std::fflush(stdout);
    SetTimer(nullptr, 0, *static_cast<UINT*>(context), CloseShownDialog);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fputs("usage: tarnvel-show-dialog FILE [SECONDS]\n", stderr);
        return 1;
    }
    UINT milliseconds = static_cast<UINT>((argc == 3 ? std::atoi(argv[2]) : 5) * 1000);
    Watchdog watchdog(static_cast<int>(milliseconds / 1000) + 30, "showing the dialog");

    char full[MAX_PATH + 1] = {};
    DWORD length = GetFullPathNameA(argv[1], MAX_PATH, full, nullptr);
    ReferenceHostModel host;
    if (length == 0 || length > MAX_PATH || !host.SetPath(full)) {
        std::fprintf(stderr, "tarnvel-show-dialog: cannot use the path %s\n", argv[1]);
        return 1;
    }
    LoadedPlugin plugin;
    std::string error;
    if (!LoadPlugin(DefaultPluginPath().c_str(), &plugin, &error)) {
        std::fprintf(stderr, "tarnvel-show-dialog: %s\n", error.c_str());
        return 1;
    }
    ReferenceRegistration registration;
    int status = 1;
    if (plugin.proc(kMessageRegister, registration.record(), 0) == 1 &&
        registration.view().commandProc(kCommandRead, host.model(), 0) == 1) {
        InstallDialogHook(Show, &milliseconds);
        int32_t result =
            registration.view().commandProc(kCommandImport, host.model(), plugin.moduleHandle);
        RemoveDialogHook();
        status = gDialog != nullptr && result == 2 ? 0 : 1;
        if (status != 0) std::fprintf(stderr, "tarnvel-show-dialog: the dialog did not show\n");
    } else {
        std::fprintf(stderr, "tarnvel-show-dialog: the plug-in could not read %s\n", full);
    }
    UnloadPlugin(&plugin);
    return status;
}
