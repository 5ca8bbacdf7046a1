/*
 * Shows a parsed model in the import dialog and ends the dialog with the user's choice. On
 * WM_INITDIALOG the procedure takes the model from lparam, fills the labels and then the lists,
 * and centres the window over the desktop; after that only the two buttons matter. The model is
 * only read, and no state is kept between messages.
 */
#include "dialog/import_dialog.h"

#include <cstdio>

#include "dialog/resource_ids.h"

namespace tarnvel {

namespace {

// What the dialog shows when it is handed no model: every count 0 and empty lists.
const ParsedModel kNothingRead{};

void SetNumberLabel(HWND dialog, int id, int32_t value) {
    // The longest value, -2147483648, takes 11 characters and a NUL, so 16 is enough.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    SetDlgItemTextA(dialog, id, text);
}

// Empties a list, adds count names in order and selects the first: one loop for every kind of
// record, given the member that holds the name.
template <typename Record, size_t N>
int FillList(HWND dialog, int id, const Record* records, int32_t count, char (Record::*name)[N]) {
    const HWND list = GetDlgItem(dialog, id);
    if (list == nullptr) return 0;
    // Without the reset, a second fill would append to the names of the first.
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    for (const Record& record : Records(records, count)) {
        const char* text = record.*name;
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    // With no records there is nothing to select and the message fails; its result is ignored, so
    // an empty list still counts as filled.
    SendMessageA(list, CB_SETCURSEL, 0, 0);
    return 1;
}

// Centres one extent over another, kept within [0, screen] unless it is larger than the screen.
int CenteredStart(int start, int otherExtent, int extent, int screen) {
    // Over an extent of 200 starting at 1800, a window of 400 gets 1800 - 100 = 1700; on a screen
    // of 1920 it would end at 2100, so it is moved back to 1520.
    int position = start + (otherExtent - extent) / 2;
    if (position < 0) {
        position = 0;
    } else if (position + extent > screen) {
        position = screen - extent;
    }
    return position;
}

} // namespace

int FillImportDialog(HWND dialog, const ParsedModel& model) {
    if (dialog == nullptr) return 0;
    SetNumberLabel(dialog, IDC_VERSION_VALUE, int32_t(model.version));
    SetNumberLabel(dialog, IDC_GEOSET_COUNT, model.geosetCount);
    SetNumberLabel(dialog, IDC_MATERIAL_COUNT, model.materialCount);
    SetNumberLabel(dialog, IDC_TEXTURE_COUNT, model.textureCount);
    SetNumberLabel(dialog, IDC_BONE_COUNT, model.boneCount);
    SetNumberLabel(dialog, IDC_HELPER_COUNT, model.helperCount);
    SetNumberLabel(dialog, IDC_SEQUENCE_COUNT, model.sequenceCount);

    // The && chain runs the lists in this order and stops at the first one missing.
    return FillList(dialog, IDC_BONE_LIST, model.bones, model.boneCount, &BoneRecord::name) &&
           FillList(dialog, IDC_HELPER_LIST, model.helpers, model.helperCount,
                    &HelperRecord::name) &&
           FillList(dialog, IDC_TEXTURE_LIST, model.textures, model.textureCount,
                    &TextureRecord::imageName) &&
           FillList(dialog, IDC_SEQUENCE_LIST, model.sequences, model.sequenceCount,
                    &SequenceRecord::name);
}

int CenterWindowOver(HWND window, HWND other) {
    if (window == nullptr || other == nullptr) return 0;
    RECT moved{};
    RECT over{};
    GetWindowRect(window, &moved);
    GetWindowRect(other, &over);
    const int w = moved.right - moved.left;
    const int h = moved.bottom - moved.top;

    // The device context is needed only to ask for the screen's size in pixels, and must be
    // released afterwards.
    const HDC dc = GetDC(window);
    const int screenWidth = GetDeviceCaps(dc, HORZRES);
    const int screenHeight = GetDeviceCaps(dc, VERTRES);
    ReleaseDC(window, dc);

    const int x = CenteredStart(over.left, over.right - over.left, w, screenWidth);
    const int y = CenteredStart(over.top, over.bottom - over.top, h, screenHeight);
    // SWP_NOSIZE makes the call ignore the two zero extents, and SWP_NOZORDER the null window to
    // insert after.
    return SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

INT_PTR CALLBACK ImportDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG: {
        const auto* model = reinterpret_cast<const ParsedModel*>(lparam);
        // The result is not checked: a missing list leaves the dialog open with whatever was
        // filled.
        FillImportDialog(dialog, model != nullptr ? *model : kNothingRead);
        CenterWindowOver(dialog, GetDesktopWindow());
        return TRUE; // the system focuses the first tab stop, the Import button
    }
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDOK:
            EndDialog(dialog, 1);
            return TRUE;
        // Esc and the title bar's close button arrive here too, as the system sends IDCANCEL for
        // them.
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        // FALSE leaves the message to the system's default dialog handling.
        return FALSE;
    }
}

} // namespace tarnvel
