// Modal dialogs from registered templates. Where Windows runs a message loop until EndDialog,
// the stand-in calls the driver once and then closes whatever is still open.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/standin/guarded.h"
#include "platform/standin/standin_control.h"
#include "platform/standin/window_table.h"

namespace standin {
namespace {

struct Registration {
    HINSTANCE module;
    const DialogTemplate* dialog;
};

// Modules register their templates while the program starts, before main: so the state is plain
// data, made without allocating and never destroyed, and a module's registration cannot fail for
// want of memory. One module per copy of the plug-in a program holds; a few at most.
constexpr int kMostRegistrations = 16;

struct DialogState {
    Registration templates[kMostRegistrations];
    int templateCount;
    DialogDriver driver;
    void* driverContext;
    bool creationFails;
    bool outOfMemory;
};

DialogState& TheDialogState() {
    static DialogState state{};
    return state;
}

const DialogTemplate* FindTemplate(HINSTANCE module, LPCSTR name) {
    if (module == nullptr || !IS_INTRESOURCE(name)) return nullptr; // only numbered templates
    const int id = LOWORD(reinterpret_cast<uintptr_t>(name));
    const DialogState& state = TheDialogState();
    for (int i = 0; i < state.templateCount; ++i) {
        const Registration& r = state.templates[i];
        if (r.module == module && r.dialog->resourceId == id) return r.dialog;
    }
    return nullptr;
}

// Drops the registrations that match, keeping the others in order.
template <typename Matches>
void Unregister(Matches matches) {
    DialogState& state = TheDialogState();
    int kept = 0;
    for (int i = 0; i < state.templateCount; ++i) {
        if (!matches(state.templates[i])) state.templates[kept++] = state.templates[i];
    }
    state.templateCount = kept;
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

    // A dialog whose controls cannot all be made is not left half made.
    struct Unmade {
        HWND handle;
        bool made = false;
        ~Unmade() {
            if (!made) RemoveWindow(handle);
        }
    } unmade{handle};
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
    unmade.made = true;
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
    Guarded(0, [&] { return std::fputs(DescribeDialog(dialog).c_str(), stderr); });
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
    DialogState& state = TheDialogState();
    for (int i = 0; i < count; ++i) {
        const int id = templates[i].resourceId;
        Unregister([&](const Registration& r) {
            return r.module == module && r.dialog->resourceId == id;
        });
        // Past the table's room a template is not found, and its dialog cannot be created.
        if (state.templateCount < kMostRegistrations)
            state.templates[state.templateCount++] = {module, &templates[i]};
    }
}

void UnregisterDialogTemplates(HINSTANCE module) {
    Unregister([&](const Registration& r) { return r.module == module; });
}

void NoteOutOfMemory() {
    TheDialogState().outOfMemory = true;
}

bool RanOutOfMemory() {
    return TheDialogState().outOfMemory;
}

void ClearOutOfMemory() {
    TheDialogState().outOfMemory = false;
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
    ForgetListedFolders();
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

    const HWND window = standin::Guarded(
        HWND(nullptr), [&] { return standin::CreateDialogWindow(*dialog, owner, procedure); });
    if (window == nullptr) return -1;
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
