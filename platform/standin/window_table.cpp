/*
 * Keeps the headless windows in one process-wide table and answers the Win32 window calls from it.
 * A handle is only a key: the calls look it up with FindWindowObject, and one that names no window
 * gives the call's failure value. Windows enter through AddWindow and leave through RemoveWindow,
 * which keep the parent's list of children in step with the table. Rectangles are stored relative
 * to the parent's client area; GetWindowRect turns them into screen coordinates by adding
 * ClientOrigin. The desktop is an entry too, made when first asked for.
 */
#include "platform/standin/window_table.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <strings.h>

#include "platform/standin/guarded.h"
#include "platform/standin/standin_control.h"

namespace standin {
namespace {

struct Table {
    // A map keeps its entries in place, so a Window pointer stays valid while other windows are
    // added or removed.
    std::map<uintptr_t, Window> windows;
    uintptr_t nextHandle = 0x10010; // handles are never reused, so a stale one names nothing
    HWND desktop = nullptr;
    int screenWidth = 1024;
    int screenHeight = 768;
};

// Never destroyed: modules unloaded at exit may still call in from their own destructors. Made in
// storage of its own, so that asking for it never allocates (an empty map does not either).
Table& TheTable() {
    alignas(Table) static unsigned char storage[sizeof(Table)];
    static Table* table = new (storage) Table;
    return *table;
}

HWND Desktop() {
    Table& table = TheTable();
    if (table.desktop == nullptr) {
        Window desktop;
        desktop.className = "#32769";
        desktop.style = WS_VISIBLE;
        desktop.rect = {0, 0, table.screenWidth, table.screenHeight};
        table.desktop = AddWindow(desktop);
    }
    return table.desktop;
}

} // namespace

// The pointer is good until that window is removed; look the handle up again after a call that may
// destroy it.
Window* FindWindowObject(HWND handle) {
    if (handle == nullptr) return nullptr;
    auto& windows = TheTable().windows;
    auto it = windows.find(reinterpret_cast<uintptr_t>(handle));
    return it == windows.end() ? nullptr : &it->second;
}

HWND AddWindow(Window window) {
    Table& table = TheTable();
    const HWND handle = reinterpret_cast<HWND>(table.nextHandle);
    table.nextHandle += 2;
    const HWND parent = window.parent;
    table.windows.emplace(reinterpret_cast<uintptr_t>(handle), std::move(window));
    if (Window* p = FindWindowObject(parent)) p->children.push_back(handle);
    return handle;
}

void RemoveWindow(HWND handle) {
    Window* window = FindWindowObject(handle);
    if (window == nullptr || handle == TheTable().desktop) return;
    // The children first, the last made first. Each takes itself out of this window's list, so
    // nothing is copied: removing never allocates, and runs where nothing may throw.
    while (!window->children.empty()) {
        const HWND child = window->children.back();
        RemoveWindow(child);
        // Usually RemoveWindow has already taken the child off the list. If it returned early
        // because the handle was unknown, the entry is dropped here, or the loop would never end.
        if (!window->children.empty() && window->children.back() == child)
            window->children.pop_back(); // a handle that named no window any more
    }
    // Copied out first, because the erase frees the object that window points to.
    const HWND parent = window->parent;
    TheTable().windows.erase(reinterpret_cast<uintptr_t>(handle));
    if (Window* p = FindWindowObject(parent)) {
        p->children.erase(std::remove(p->children.begin(), p->children.end(), handle),
                          p->children.end());
    }
}

// Answers handles rather than references, so a caller can remove the windows while walking the
// list. They come in creation order, because the map sorts by handle and handles only grow.
std::vector<HWND> TestWindows() {
    std::vector<HWND> made;
    for (auto& [handle, window] : TheTable().windows) {
        if (window.madeByTest) made.push_back(reinterpret_cast<HWND>(handle));
    }
    return made;
}

int ScreenWidth() {
    return TheTable().screenWidth;
}
int ScreenHeight() {
    return TheTable().screenHeight;
}

// Adds up position and frame from the window itself outwards through its parents. A top-level
// dialog at (100, 50) with a frame of 3 on the left and 22 on top has its client origin at (103,
// 72). A null handle leaves (0, 0), which GetWindowRect relies on for top-level windows.
void ClientOrigin(HWND handle, LONG* x, LONG* y) {
    *x = 0;
    *y = 0;
    for (const Window* w = FindWindowObject(handle); w != nullptr;
         w = FindWindowObject(w->parent)) {
        *x += w->rect.left + w->frame.left;
        *y += w->rect.top + w->frame.top;
    }
}

bool SameClass(const Window& window, const char* className) {
    return strcasecmp(window.className.c_str(), className) == 0;
}

// Truncates rather than fails: "Import" with a capacity of 5 becomes "Impo" plus the NUL and
// answers 4. A capacity of 1 writes just the NUL.
int CopyText(const std::string& text, char* buffer, int capacity) {
    if (buffer == nullptr || capacity <= 0) return 0;
    const int length = int(std::min<size_t>(text.size(), size_t(capacity - 1)));
    std::memcpy(buffer, text.data(), size_t(length));
    buffer[length] = '\0';
    return length;
}

std::string VisibleText(const Window& window) {
    if (SameClass(window, "ComboBox")) {
        // The selection is checked against the list, so -1 or an index past the end reads as empty
        // text.
        const bool selected =
            window.selection >= 0 && size_t(window.selection) < window.items.size();
        return selected ? window.items[size_t(window.selection)] : std::string();
    }
    return window.text;
}

void SetScreenSize(int width, int height) {
    Table& table = TheTable();
    table.screenWidth = width;
    table.screenHeight = height;
    // Desktop() makes the entry if there is none yet; one made earlier still has the old size, so
    // its rectangle must be set here.
    FindWindowObject(Desktop())->rect = {0, 0, width, height};
}

HWND CreateTopLevelWindow(const char* className, const char* text, int x, int y, int width,
                          int height) {
    Window window;
    window.className = className != nullptr ? className : "";
    window.text = text != nullptr ? text : "";
    window.style = WS_POPUP | WS_VISIBLE;
    window.rect = {x, y, x + width, y + height};
    window.madeByTest = true;
    return AddWindow(window);
}

bool ZOrderChanged(HWND handle) {
    const Window* window = FindWindowObject(handle);
    return window != nullptr && window->zOrderChanged;
}

} // namespace standin

using standin::FindWindowObject;
using standin::Window;

extern "C" {

BOOL IsWindow(HWND handle) {
    return FindWindowObject(handle) != nullptr ? TRUE : FALSE;
}

BOOL DestroyWindow(HWND handle) {
    if (FindWindowObject(handle) == nullptr || handle == standin::Desktop()) return FALSE;
    standin::RemoveWindow(handle);
    return TRUE;
}

HWND GetDesktopWindow() {
    return standin::Guarded(HWND(nullptr), [] { return standin::Desktop(); });
}

HWND GetDlgItem(HWND dialog, int id) {
    const Window* window = FindWindowObject(dialog);
    if (window == nullptr) return nullptr;
    for (HWND child : window->children) {
        if (FindWindowObject(child)->id == id) return child;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND handle) {
    const Window* window = FindWindowObject(handle);
    return window != nullptr && (window->style & WS_CHILD) != 0 ? window->id : 0;
}

BOOL SetWindowTextA(HWND handle, LPCSTR text) {
    Window* window = FindWindowObject(handle);
    if (window == nullptr) return FALSE;
    return standin::Guarded(BOOL(FALSE), [&] {
        // A null text counts as empty. For a combo box this changes only the stored text;
        // VisibleText goes on reading the selected item.
        window->text = text != nullptr ? text : "";
        return BOOL(TRUE);
    });
}

int GetWindowTextA(HWND handle, LPSTR buffer, int capacity) {
    const Window* window = FindWindowObject(handle);
    // Emptied before the lookup, so an unknown handle still leaves the caller a terminated string.
    if (buffer != nullptr && capacity > 0) buffer[0] = '\0';
    if (window == nullptr) return 0;
    return standin::Guarded(
        0, [&] { return standin::CopyText(standin::VisibleText(*window), buffer, capacity); });
}

int GetWindowTextLengthA(HWND handle) {
    const Window* window = FindWindowObject(handle);
    if (window == nullptr) return 0;
    return standin::Guarded(0, [&] { return int(standin::VisibleText(*window).size()); });
}

int GetClassNameA(HWND handle, LPSTR buffer, int capacity) {
    const Window* window = FindWindowObject(handle);
    return window != nullptr ? standin::CopyText(window->className, buffer, capacity) : 0;
}

BOOL GetWindowRect(HWND handle, RECT* rect) {
    const Window* window = FindWindowObject(handle);
    if (window == nullptr || rect == nullptr) return FALSE;
    LONG x = 0;
    LONG y = 0;
    // Starts at the parent: the window's own position is added below, and its own frame lies
    // inside its rectangle.
    standin::ClientOrigin(window->parent, &x, &y);
    *rect = {window->rect.left + x, window->rect.top + y, window->rect.right + x,
             window->rect.bottom + y};
    return TRUE;
}

// A control's parent is its dialog; a top-level window answers its owner, as on Windows.
HWND GetParent(HWND handle) {
    const Window* window = FindWindowObject(handle);
    if (window == nullptr) return nullptr;
    if ((window->style & WS_CHILD) != 0) return window->parent;
    return (window->style & WS_POPUP) != 0 ? window->owner : nullptr;
}

// Coordinates are the parent's client coordinates, screen coordinates at top level. The
// stand-in keeps no Z order; it only notes that one was asked for.
BOOL SetWindowPos(HWND handle, HWND, int x, int y, int width, int height, UINT flags) {
    Window* window = FindWindowObject(handle);
    if (window == nullptr) return FALSE;
    RECT& r = window->rect;
    if ((flags & SWP_NOSIZE) == 0) {
        r.right = r.left + width;
        r.bottom = r.top + height;
    }
    if ((flags & SWP_NOMOVE) == 0) {
        // Resizing comes first so that the move carries the new size: {10, 10, 110, 60} placed at
        // (0, 0) with 200 by 80 passes through {10, 10, 210, 90} and ends as {0, 0, 200, 80}.
        const LONG w = r.right - r.left;
        const LONG h = r.bottom - r.top;
        r = {x, y, x + w, y + h};
    }
    if ((flags & SWP_NOZORDER) == 0) window->zOrderChanged = true;
    return TRUE;
}

} // extern "C"
