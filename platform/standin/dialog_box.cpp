// Modal dialogs from registered templates. Where Windows runs a message loop until EndDialog,
// the stand-in calls the driver once and then closes whatever is still open.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/standin/standin_control.h"
#include "platform/standin/window_table.h"

namespace standin {
namespace {

struct Registration {
    HINSTANCE module;
    const DialogTemplate* dialog;
};

struct DialogState {
    std::vector<Registration> templates;
    DialogDriver driver = nullptr;
    void* driverContext = nullptr;
    bool creationFails = false;
};

DialogState& TheDialogState() {
    static DialogState* state = new DialogState;
    return *state;
}

const DialogTemplate* FindTemplate(HINSTANCE module, LPCSTR name) {
    if (module == nullptr || !IS_INTRESOURCE(name)) return nullptr; // only numbered templates
    const int id = LOWORD(reinterpret_cast<uintptr_t>(name));
    for (const Registration& r : TheDialogState().templates) {
        if (r.module == module && r.dialog->resourceId == id) return r.dialog;
    }
    return nullptr;
}

// Dialog units to pixels with the fixed base units, rounded half away from zero like MulDiv.
int Scale(int units, int base, int divisor) {
    const long scaled = long(units) * base * 2;
    return int(scaled >= 0 ? (scaled + divisor) / (2 * divisor)
                           : (scaled - divisor) / (2 * divisor));
}
int PixelsX(int units) {
    return Scale(units, kBaseUnitX, 4);
}
int PixelsY(int units) {
    return Scale(units, kBaseUnitY, 8);
}

HWND CreateDialogWindow(const DialogTemplate& dialog, HWND owner, DLGPROC procedure) {
    Window window;
    window.className = "#32770";
    window.text = dialog.caption != nullptr ? dialog.caption : "";
    window.style = dialog.style;
    window.owner = owner;
    window.procedure = procedure;
    if ((dialog.style & (WS_CAPTION | DS_MODALFRAME)) != 0) {
        const LONG caption = (dialog.style & WS_CAPTION) == WS_CAPTION ? kCaptionHeight : 0;
        window.frame = {kDialogFrame, kDialogFrame + caption, kDialogFrame, kDialogFrame};
    }
    // The template's position is relative to the owner's client area.
    LONG x = 0;
    LONG y = 0;
    if (owner != nullptr) ClientOrigin(owner, &x, &y);
    x += PixelsX(dialog.x);
    y += PixelsY(dialog.y);
    window.rect = {x, y, x + PixelsX(dialog.width) + window.frame.left + window.frame.right,
                   y + PixelsY(dialog.height) + window.frame.top + window.frame.bottom};
    const HWND handle = AddWindow(window);

    for (int i = 0; i < dialog.controlCount; ++i) {
        const DialogControl& c = dialog.controls[i];
        Window control;
        control.className = c.className != nullptr ? c.className : "";
        control.text = c.text != nullptr ? c.text : "";
        control.id = WORD(c.id); // a classic template stores control ids in 16 bits
        control.style = c.style | WS_CHILD;
        control.parent = handle;
        const int left = PixelsX(c.x);
        const int top = PixelsY(c.y);
        control.rect = {left, top, left + PixelsX(c.width), top + PixelsY(c.height)};
        AddWindow(control);
    }
    return handle;
}

HWND FirstTabStop(HWND dialog) {
    const Window* window = FindWindowObject(dialog);
    if (window == nullptr) return nullptr;
    for (HWND child : window->children) {
        if ((FindWindowObject(child)->style & WS_TABSTOP) != 0) return child;
    }
    return nullptr;
}

// A dialog that its procedure or a driver destroyed counts as ended.
bool Ended(HWND dialog) {
    const Window* window = FindWindowObject(dialog);
    return window == nullptr || window->ended;
}

// Without a driver: show the dialog as text and press Import, as a person accepting it would.
void ShowAndAccept(HWND dialog) {
    std::fputs(DescribeDialog(dialog).c_str(), stderr);
    const HWND import = GetDlgItem(dialog, IDOK);
    char text[64] = {};
    GetWindowTextA(import, text, sizeof text);
    std::fprintf(stderr, "pressed: %s\n", import != nullptr ? text : "Enter");
    if (import != nullptr) {
        SendMessageA(import, BM_CLICK, 0, 0);
    } else {
        PressKey(dialog, VK_RETURN);
    }
}

} // namespace

void RegisterDialogTemplates(HINSTANCE module, const DialogTemplate* templates, int count) {
    std::vector<Registration>& registered = TheDialogState().templates;
    for (int i = 0; i < count; ++i) {
        const int id = templates[i].resourceId;
        registered.erase(std::remove_if(registered.begin(), registered.end(),
                                        [&](const Registration& r) {
                                            return r.module == module && r.dialog->resourceId == id;
                                        }),
                         registered.end());
        registered.push_back({module, &templates[i]});
    }
}

void UnregisterDialogTemplates(HINSTANCE module) {
    std::vector<Registration>& registered = TheDialogState().templates;
    registered.erase(std::remove_if(registered.begin(), registered.end(),
                                    [&](const Registration& r) { return r.module == module; }),
                     registered.end());
}

void SetDialogDriver(DialogDriver driver, void* context) {
    TheDialogState().driver = driver;
    TheDialogState().driverContext = context;
}

void SetDialogCreationFails(bool fails) {
    TheDialogState().creationFails = fails;
}

void Reset() {
    SetDialogDriver(nullptr, nullptr);
    SetDialogCreationFails(false);
    SetScreenSize(1024, 768);
    for (HWND window : TestWindows())
        DestroyWindow(window);
}

} // namespace standin

extern "C" {

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                        LPARAM parameter) {
    standin::DialogState& state = standin::TheDialogState();
    const standin::DialogTemplate* dialog = standin::FindTemplate(instance, templateName);
    if (state.creationFails || dialog == nullptr || procedure == nullptr) return -1;
    // As on Windows, an owner that is not a window is answered with 0, not -1.
    if (owner != nullptr && !IsWindow(owner)) return 0;

    const HWND window = standin::CreateDialogWindow(*dialog, owner, procedure);
    procedure(window, WM_INITDIALOG, reinterpret_cast<WPARAM>(standin::FirstTabStop(window)),
              parameter);
    if (!standin::Ended(window)) {
        if (state.driver != nullptr) {
            state.driver(window, state.driverContext);
        } else {
            standin::ShowAndAccept(window);
        }
    }
    // The loop would go on until the dialog ends; a driver that left it open closes it.
    if (!standin::Ended(window)) standin::CloseFromTitleBar(window);
    INT_PTR result = -1;
    const standin::Window* ended = standin::FindWindowObject(window);
    if (ended == nullptr) {
        std::fputs("stand-in: the dialog was destroyed instead of ended\n", stderr);
        return -1;
    }
    if (ended->ended) {
        result = ended->result;
    } else {
        std::fputs("stand-in: the dialog procedure did not end the dialog when closed\n", stderr);
    }
    DestroyWindow(window);
    return result;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    standin::Window* window = standin::FindWindowObject(dialog);
    if (window == nullptr || window->procedure == nullptr) return FALSE;
    window->ended = true;
    window->result = result;
    return TRUE;
}

} // extern "C"
