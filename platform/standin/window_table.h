// The stand-in's windows: plain objects in one table, reached through their handles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/standin/win32_standin.h"

namespace standin {

struct Window {
    std::string className;
    std::string text;
    int id = 0;
    DWORD style = 0;
    RECT rect{};           // in the parent's client coordinates; screen coordinates at top level
    RECT frame{};          // thickness of the non-client area on each side
    HWND parent = nullptr; // the dialog of a control
    HWND owner = nullptr;  // the window a top-level window belongs to
    std::vector<HWND> children;     // in creation order, which is also the tab order
    std::vector<std::string> items; // a combo box's list
    int selection = -1;             // a combo box's selected item, -1 for none
    DLGPROC procedure = nullptr;    // set for a dialog
    bool ended = false;             // EndDialog was called
    INT_PTR result = 0;             // what EndDialog was given
    bool madeByTest = false;        // created with CreateTopLevelWindow
    bool zOrderChanged = false;
};

// The window behind a handle, or null for a handle that names no window.
Window* FindWindowObject(HWND handle);

// Adds a window and answers its handle; a control is appended to its parent's children.
HWND AddWindow(Window window);

// Removes a window and its children; their handles name nothing afterwards.
void RemoveWindow(HWND handle);

// Top-level windows made with CreateTopLevelWindow.
std::vector<HWND> TestWindows();

// The screen's size, which is also the desktop window's rectangle.
int ScreenWidth();
int ScreenHeight();

// The screen coordinates of a window's client area's top-left corner.
void ClientOrigin(HWND handle, LONG* x, LONG* y);

// Case-insensitive comparison of class names, as Windows treats them.
bool SameClass(const Window& window, const char* className);

// Copies text into a caller's buffer as GetWindowTextA does: at most capacity - 1 characters
// and a NUL; answers the characters copied.
int CopyText(const std::string& text, char* buffer, int capacity);

// The text GetWindowTextA reads: a drop-down list shows its selected item.
std::string VisibleText(const Window& window);

} // namespace standin
