// Lets the host act on the import dialog while the plug-in holds it open modally.
#pragma once

#include "platform/win32.h"

using DialogVisitor = void (*)(HWND dialog, void* context);

// From now on, visitor runs on the host's thread once an opened dialog is ready, with its window.
void InstallDialogHook(DialogVisitor visitor, void* context);
void RemoveDialogHook();

// Whether a dialog call failed for want of memory since the hook was installed: the stand-in
// answers such a call as Windows does when it cannot allocate, and tells the host here. Windows
// itself is not asked: false.
bool DialogCallsRanOutOfMemory();
