/*
 * Finds this process's import dialog and operates it through window messages. FindOwnDialog yields
 * the handle that SelectListItem and ExitDialog work on.
 */
#include "reference_host/dialog_driver_win32.h"

#if defined(_WIN32)

#include <cstring>

namespace {

struct DialogSearch {
    const char* caption;
    DWORD process;
    HWND found;
};

// The zeroed buffer reads as an empty string when the call fails. Text is cut at 255 characters,
// so a longer caption never matches.
bool HasText(HWND window, const char* text) {
    char buffer[256] = {};
    int length = GetWindowTextA(window, buffer, sizeof buffer);
    return length >= 0 && std::strcmp(buffer, text) == 0;
}

// Returning TRUE moves the enumeration on to the next window and FALSE ends it, so the first match
// is the one kept. The search struct lives on FindOwnDialog's stack, which is enough because
// EnumWindows returns only after its last callback.
BOOL CALLBACK MatchDialog(HWND window, LPARAM param) {
    DialogSearch& search = *reinterpret_cast<DialogSearch*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search.process || !IsWindowVisible(window)) return TRUE;
    char className[16] = {};
    if (GetClassNameA(window, className, sizeof className) <= 0 ||
        std::strcmp(className, "#32770") != 0 || !HasText(window, search.caption))
        return TRUE;
    search.found = window;
    return FALSE;
}

} // namespace

HWND FindOwnDialog(const char* caption) {
    DialogSearch search{caption, GetCurrentProcessId(), nullptr};
    EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool SelectListItem(HWND dialog, int listId, int item) {
    HWND list = GetDlgItem(dialog, listId);
    // A failed count is CB_ERR, which is -1, so it turns every item away too.
    if (list == nullptr || item < 0 || item >= SendMessageA(list, CB_GETCOUNT, 0, 0)) return false;
    if (SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(item), 0) != item) return false;
    // CB_SETCURSEL itself tells nobody; a pick by the user is followed by this notification.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(listId, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    return true;
}

void ExitDialog(HWND dialog, DialogExit how) {
    switch (how) {
    case DialogExit::Import:
    case DialogExit::Cancel: {
        HWND button = GetDlgItem(dialog, how == DialogExit::Import ? IDOK : IDCANCEL);
        if (button != nullptr) SendMessageA(button, BM_CLICK, 0, 0);
        break;
    }
    case DialogExit::Escape: {
        // GetFocus knows only the calling thread's focus, so this has to run on the dialog's
        // thread to reach the focused control; otherwise the keys go to the dialog itself.
        HWND focus = GetFocus();
        HWND target = focus != nullptr && IsChild(dialog, focus) ? focus : dialog;
        // Repeat count 1, scan code of Escape: what the keyboard driver would post.
        PostMessageA(target, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        // Same count and scan code, with bits 30 and 31 added: the key was down before and is now
        // being released.
        PostMessageA(target, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0010001u));
        break;
    }
    case DialogExit::CloseBox:
        PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    }
}

#endif
