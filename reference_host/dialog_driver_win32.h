// Driving the real import dialog (Windows' own user32) from inside its modal loop, as a person at
// the screen would: find it, change a list's selection, and leave it by a button, a key or the
// close box.
#pragma once

#if defined(_WIN32)

#include "platform/win32.h"

enum class DialogExit {
    Import,   // click "Import"
    Cancel,   // click "Cancel"
    Escape,   // press Escape with the focus where the dialog put it
    CloseBox, // click the title bar's close box
};

// The visible dialog-class window ("#32770") with exactly this caption among this process's own
// top-level windows, or null. Other processes showing the same dialog on the same display are
// never taken.
HWND FindOwnDialog(const char* caption);

// Selects item of the combo box listId the way a pick from its list does: the selection moves
// and the dialog is told of the change. False when the list or the item is not there.
bool SelectListItem(HWND dialog, int listId, int item);

// Leaves the dialog the given way. The key and the close box are posted, so the modal loop takes
// them through the dialog manager once the caller returns to it; the clicks happen at once.
void ExitDialog(HWND dialog, DialogExit how);

#endif
