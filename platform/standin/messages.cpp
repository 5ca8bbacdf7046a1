// SendMessageA: a dialog's messages go to its procedure, with the dialog manager's default
// handling behind it; controls answer the few messages of their kind that we use.
#include <strings.h>

#include "platform/standin/guarded.h"
#include "platform/standin/standin_control.h"
#include "platform/standin/window_table.h"

namespace standin {
namespace {

// Serves as the last resort for combo boxes, other controls and dialogs alike, so a message nobody
// knows ends here with 0. WM_GETTEXT takes the buffer's capacity from wparam and the buffer from
// lparam.
LRESULT TextMessage(Window& window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_SETTEXT:
        return Guarded(LRESULT(FALSE), [&] {
            window.text = lparam != 0 ? reinterpret_cast<const char*>(lparam) : "";
            return LRESULT(TRUE);
        });
    case WM_GETTEXT:
        return CopyText(VisibleText(window), reinterpret_cast<char*>(lparam), int(wparam));
    case WM_GETTEXTLENGTH:
        return LRESULT(VisibleText(window).size());
    default:
        return 0;
    }
}

// Where CB_ADDSTRING puts a new item: at the end, or in case-insensitive order with CBS_SORT.
size_t InsertPosition(const Window& combo, const char* text) {
    // An unsorted combo appends. With CBS_SORT the scan passes items that compare equal, so a
    // duplicate lands after its twin: adding "A" to "a", "C" stops at "C" and gives position 1.
    if ((combo.style & CBS_SORT) == 0) return combo.items.size();
    size_t position = 0;
    while (position < combo.items.size() && strcasecmp(combo.items[position].c_str(), text) <= 0) {
        ++position;
    }
    return position;
}

LRESULT ComboMessage(Window& combo, UINT message, WPARAM wparam, LPARAM lparam) {
    const LRESULT count = LRESULT(combo.items.size());
    // A wparam made from -1 becomes -1 again here and so is out of range; with CB_SETCURSEL that
    // clears the selection and answers CB_ERR.
    const LRESULT index = LRESULT(int(wparam)); // item indexes travel as int in WPARAM
    const bool inRange = index >= 0 && index < count;
    switch (message) {
    case CB_RESETCONTENT:
        combo.items.clear();
        combo.selection = -1;
        return CB_OKAY;
    case CB_ADDSTRING: {
        if (lparam == 0) return CB_ERR;
        const char* text = reinterpret_cast<const char*>(lparam);
        const size_t position = InsertPosition(combo, text);
        // Guarded here as well as in SendMessageA, whose failure value 0 would read as "inserted
        // at index 0"; the caller gets CB_ERRSPACE instead.
        const bool inserted = Guarded(false, [&] {
            combo.items.insert(combo.items.begin() + long(position), text);
            return true;
        });
        if (!inserted) return CB_ERRSPACE;
        // Keeps the same item selected when the new one goes in at or before it: selection 1
        // becomes 2 after an insertion at 0, but stays 1 after one at 2. With nothing selected, -1
        // is below every position and stays.
        if (combo.selection >= int(position)) ++combo.selection;
        return LRESULT(position);
    }
    case CB_SETCURSEL:
        combo.selection = inRange ? int(index) : -1;
        return inRange ? index : CB_ERR;
    case CB_GETCURSEL:
        return combo.selection >= 0 ? combo.selection : CB_ERR;
    case CB_GETCOUNT:
        return count;
    case CB_GETLBTEXTLEN:
        return inRange ? LRESULT(combo.items[size_t(index)].size()) : CB_ERR;
    case CB_GETLBTEXT: {
        if (!inRange || lparam == 0) return CB_ERR;
        const std::string& item = combo.items[size_t(index)];
        char* buffer = reinterpret_cast<char*>(lparam);
        // std::string::copy writes no terminator, hence the line after it.
        item.copy(buffer, item.size());
        buffer[item.size()] = '\0'; // the caller sized it from CB_GETLBTEXTLEN, as on Windows
        return LRESULT(item.size());
    }
    default:
        return TextMessage(combo, message, wparam, lparam);
    }
}

LRESULT SendCommand(HWND dialog, int id) {
    return SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                        reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// What the dialog manager does with a message the procedure left alone.
LRESULT DefaultDialogMessage(HWND dialog, Window& window, UINT message, WPARAM wparam,
                             LPARAM lparam) {
    switch (message) {
    case WM_SYSCOMMAND:
        // Windows keeps the low four bits of a WM_SYSCOMMAND wparam for itself, so they are masked
        // off before comparing: 0xF063 still counts as SC_CLOSE, 0xF060.
        return (wparam & 0xFFF0) == SC_CLOSE ? SendMessageA(dialog, WM_CLOSE, 0, 0) : 0;
    case WM_CLOSE:
        // Closing ends nothing by itself: the procedure gets an IDCANCEL command, and the dialog
        // stays open unless it reacts to that.
        SendCommand(dialog, IDCANCEL);
        return 0;
    default:
        return TextMessage(window, message, wparam, lparam);
    }
}

// The caller must have checked that the dialog exists, as PressKey does. The first match in child
// order wins.
int DefaultButtonId(HWND dialog) {
    const Window* window = FindWindowObject(dialog);
    for (HWND child : window->children) {
        const Window* control = FindWindowObject(child);
        // The low four style bits are one number, not flags, so they are compared whole: a group
        // box, 7, also has the bit of BS_DEFPUSHBUTTON, 1.
        if (SameClass(*control, "Button") && (control->style & 0x0F) == BS_DEFPUSHBUTTON) {
            return control->id;
        }
    }
    return IDOK;
}

bool IsDialog(HWND handle) {
    const Window* window = FindWindowObject(handle);
    return window != nullptr && window->procedure != nullptr;
}

} // namespace

// TRUE says that the key became a command, not that the dialog ended.
BOOL PressKey(HWND dialog, WPARAM key) {
    if (!IsDialog(dialog)) return FALSE;
    if (key == VK_ESCAPE) {
        SendCommand(dialog, IDCANCEL);
        return TRUE;
    }
    if (key == VK_RETURN) {
        SendCommand(dialog, DefaultButtonId(dialog));
        return TRUE;
    }
    return FALSE;
}

// The procedure sees WM_SYSCOMMAND, then WM_CLOSE, then the IDCANCEL command, and can stop the
// chain by answering nonzero to either of the first two.
BOOL CloseFromTitleBar(HWND dialog) {
    if (!IsDialog(dialog)) return FALSE;
    SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    return TRUE;
}

namespace {

LRESULT Deliver(HWND handle, UINT message, WPARAM wparam, LPARAM lparam) {
    Window* window = FindWindowObject(handle);
    if (window == nullptr) return 0;
    if (window->procedure != nullptr) {
        const INT_PTR handled = window->procedure(handle, message, wparam, lparam);
        // Nonzero means the procedure dealt with the message, and the default handling is skipped.
        if (handled != 0) return handled;
        // The procedure may have ended or changed the dialog; look it up again.
        window = FindWindowObject(handle);
        if (window == nullptr) return 0;
        return DefaultDialogMessage(handle, *window, message, wparam, lparam);
    }
    if (SameClass(*window, "ComboBox")) return ComboMessage(*window, message, wparam, lparam);
    if (SameClass(*window, "Button") && message == BM_CLICK) {
        // A click does nothing to the button itself; the sender gets the parent's answer to the
        // command.
        return SendMessageA(window->parent, WM_COMMAND, MAKEWPARAM(window->id, BN_CLICKED),
                            reinterpret_cast<LPARAM>(handle));
    }
    return TextMessage(*window, message, wparam, lparam);
}

} // namespace

} // namespace standin

extern "C" {

// What handling a message throws is answered with 0 here, at the call, whoever sent it.
LRESULT SendMessageA(HWND handle, UINT message, WPARAM wparam, LPARAM lparam) {
    // Handling a message often sends others, and each send has its own guard: a throw in an inner
    // one makes only that call answer 0, and the outer handling goes on.
    return standin::Guarded(LRESULT(0),
                            [&] { return standin::Deliver(handle, message, wparam, lparam); });
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    return SetWindowTextA(GetDlgItem(dialog, id), text);
}

} // extern "C"
