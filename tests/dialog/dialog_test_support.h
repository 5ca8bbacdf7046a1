// Opening the import dialog through the stand-in with a test's own driver, and reading back what
// it shows through the same calls a host uses.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dialog/import_dialog.h"
#include "dialog/import_dialog_template.h"
#include "dialog/resource_ids.h"
#include "platform/standin/standin_control.h"
#include "reference_host/dialog_reader.h"

namespace dialog_test {

using Driver = std::function<void(HWND dialog)>;

inline void CallDriver(HWND dialog, void* context) {
    (*static_cast<Driver*>(context))(dialog);
}

// The plug-in's module as the host would pass it.
inline HINSTANCE PluginModule() {
    return standin::ModuleOfAddress(&tarnvel::ImportDialogTemplate());
}

// Shows template 100 with the given procedure, driver and creation parameter (the import
// dialog's: the parsed model it shows) and answers DialogBoxParamA's result.
inline INT_PTR RunDialog(Driver driver, DLGPROC procedure = tarnvel::ImportDialogProc,
                         HINSTANCE module = PluginModule(), HWND owner = nullptr,
                         LPARAM parameter = 0) {
    standin::SetDialogDriver(CallDriver, &driver);
    const INT_PTR result =
        DialogBoxParamA(module, MAKEINTRESOURCEA(100), owner, procedure, parameter);
    standin::SetDialogDriver(nullptr, nullptr);
    return result;
}

inline std::string TextOf(HWND window) {
    char text[600] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

struct ListView {
    std::vector<std::string> items;
    LRESULT selection;
};

inline ListView ReadList(HWND dialog, int id) {
    const HWND list = GetDlgItem(dialog, id);
    ListView view{{}, SendMessageA(list, CB_GETCURSEL, 0, 0)};
    const LRESULT count = SendMessageA(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::string item(size_t(SendMessageA(list, CB_GETLBTEXTLEN, WPARAM(i), 0)), '\0');
        SendMessageA(list, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(&item[0]));
        view.items.push_back(item);
    }
    return view;
}

// The number labels in the dialog's order: version, geosets, materials, textures, bones,
// helpers, sequences.
inline std::vector<std::string> ReadLabels(HWND dialog) {
    std::vector<std::string> labels;
    for (int id : kDialogLabelIds)
        labels.push_back(TextOf(GetDlgItem(dialog, id)));
    return labels;
}

} // namespace dialog_test
