// What only the stand-in has: registering dialog templates (Windows takes them from a module's
// resources), driving an open modal dialog (Windows runs a message loop and a person), and the
// few knobs a test needs (screen size, a dialog that cannot be created), and a record of the
// folders listed.
#pragma once

#include <string>
#include <vector>

#include "platform/standin/win32_standin.h"

namespace standin {

// One control of a dialog template, in dialog units, as a resource script declares it.
struct DialogControl {
    int id;
    const char* className; // "Button", "Static", "ComboBox"
    const char* text;
    DWORD style;
    int x, y, width, height;
};

// A dialog template as a resource script declares it. Positions and sizes are in dialog units.
struct DialogTemplate {
    int resourceId;
    DWORD style;
    const char* caption;
    int pointSize;
    const char* fontName;
    int x, y, width, height; // the client area's size
    const DialogControl* controls;
    int controlCount;
};

// Dialog units become pixels with the base units of an 8-point "MS Sans Serif" at 96 dpi:
// x * 6 / 4 and y * 13 / 8, rounded to nearest.
constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;

// The frame a modal dialog gets around its client area: the dialog frame on every side and the
// caption bar above.
constexpr int kDialogFrame = 3;
constexpr int kCaptionHeight = 19;

// Makes templates findable by DialogBoxParamA under (module, resourceId). The table must live
// until it is unregistered; registering the same (module, resourceId) again replaces it.
void RegisterDialogTemplates(HINSTANCE module, const DialogTemplate* templates, int count);
void UnregisterDialogTemplates(HINSTANCE module);

// Runs while a modal dialog is open, in place of the message loop: it talks to the dialog with
// SendMessageA, PressKey and CloseFromTitleBar. Without a driver the dialog is printed to
// standard error and its Import button is pressed.
using DialogDriver = void (*)(HWND dialog, void* context);
void SetDialogDriver(DialogDriver driver, void* context);

// The open dialog as readable text: the caption, then its controls in order, a label and the
// value beside it on one line, a list's items indented under it, the push buttons last. This is
// what is printed when no driver is set.
std::string DescribeDialog(HWND dialog);

// From now on DialogBoxParamA answers -1 without creating anything.
void SetDialogCreationFails(bool fails);

// The display's resolution, default 1024 x 768.
void SetScreenSize(int width, int height);

// Back to the defaults: no driver, dialogs can be created, 1024 x 768; windows made with
// CreateTopLevelWindow are destroyed; the record of listed folders is emptied.
void Reset();

// Every folder FindFirstFileA was asked to list, as it was asked (the pattern without its "*"),
// in order, since the last ForgetListedFolders or Reset.
std::vector<std::string> ListedFolders();
void ForgetListedFolders();

// The keyboard as the dialog manager treats it: Escape sends IDCANCEL, Enter the default push
// button's id (IDOK when there is none). Answers FALSE for any other key.
BOOL PressKey(HWND dialog, WPARAM key);

// The close box: WM_SYSCOMMAND SC_CLOSE, which the dialog manager turns into IDCANCEL.
BOOL CloseFromTitleBar(HWND dialog);

// A plain top-level window without a frame, at a screen rectangle; DestroyWindow removes it.
HWND CreateTopLevelWindow(const char* className, const char* text, int x, int y, int width,
                          int height);

// Whether a SetWindowPos without SWP_NOZORDER was made on the window.
bool ZOrderChanged(HWND window);

// Whether a call of the stand-in failed for want of memory since ClearOutOfMemory: it answered
// with its failure value, as Windows does.
bool RanOutOfMemory();
void ClearOutOfMemory();

// Device contexts taken with GetDC and not yet released.
int OpenDeviceContexts();

// The base address of the loaded module (program or shared library) that holds address: the
// module handle the plug-in's dialog templates are registered under. Null when none holds it.
HINSTANCE ModuleOfAddress(const void* address);

} // namespace standin
