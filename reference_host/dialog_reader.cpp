/*
 * Reads a dialog's caption, labels and combo boxes into plain strings through window messages, and
 * presses its buttons the same way. ReadDialog looks up each control by id and passes the handle,
 * null if not found, to helpers that turn null into an empty result.
 */
#include "reference_host/dialog_reader.h"

namespace {

std::string WindowText(HWND window) {
    if (window == nullptr) return std::string();
    int length = GetWindowTextLengthA(window);
    if (length <= 0) return std::string();
    // GetWindowTextA also writes a terminating NUL, so a text of 5 characters needs a buffer of 6;
    // the resize then cuts it to the characters copied.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    int copied = GetWindowTextA(window, &text[0], length + 1);
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return text;
}

std::vector<std::string> ListItems(HWND combo) {
    std::vector<std::string> items;
    if (combo == nullptr) return items;
    LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        if (length == CB_ERR || length < 0) {
            // An item without a readable length still takes its place, so later items keep their
            // combo index and the selection still points at the right one.
            items.emplace_back();
            continue;
        }
        std::string text(static_cast<size_t>(length) + 1, '\0');
        LRESULT copied = SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                      reinterpret_cast<LPARAM>(&text[0]));
        text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
        items.push_back(std::move(text));
    }
    return items;
}

} // namespace

DialogContents ReadDialog(HWND dialog) {
    DialogContents contents;
    contents.caption = WindowText(dialog);
    for (size_t i = 0; i < kDialogLabelIds.size(); ++i)
        contents.labels[i] = WindowText(GetDlgItem(dialog, kDialogLabelIds[i]));
    for (size_t i = 0; i < kDialogListIds.size(); ++i) {
        HWND combo = GetDlgItem(dialog, kDialogListIds[i]);
        contents.lists[i] = ListItems(combo);
        // CB_GETCURSEL itself answers -1 when nothing is selected, so a missing list and an
        // unselected one read alike.
        contents.selections[i] =
            combo ? static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0)) : -1;
    }
    return contents;
}

void PressDialogButton(HWND dialog, int id) {
    // SendMessageA returns only after the dialog has handled the command.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}
