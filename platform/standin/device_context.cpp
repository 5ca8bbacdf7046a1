// Display device contexts: only the screen's resolution is asked of them.
#include <new>
#include <set>

#include "platform/standin/guarded.h"
#include "platform/standin/standin_control.h"
#include "platform/standin/window_table.h"

namespace standin {
namespace {

struct Contexts {
    std::set<uintptr_t> open;
    uintptr_t next = 0x20010;
};

// Never destroyed, and made without allocating, as the window table is.
Contexts& TheContexts() {
    alignas(Contexts) static unsigned char storage[sizeof(Contexts)];
    static Contexts* contexts = new (storage) Contexts;
    return *contexts;
}

} // namespace

int OpenDeviceContexts() {
    return int(TheContexts().open.size());
}

} // namespace standin

extern "C" {

// A null window means the whole screen, as on Windows.
HDC GetDC(HWND window) {
    if (window != nullptr && standin::FindWindowObject(window) == nullptr) return nullptr;
    standin::Contexts& contexts = standin::TheContexts();
    return standin::Guarded(HDC(nullptr), [&] {
        const uintptr_t dc = contexts.next;
        contexts.open.insert(dc);
        contexts.next += 2;
        return reinterpret_cast<HDC>(dc);
    });
}

int ReleaseDC(HWND, HDC dc) {
    return standin::TheContexts().open.erase(reinterpret_cast<uintptr_t>(dc)) != 0 ? 1 : 0;
}

int GetDeviceCaps(HDC dc, int index) {
    if (standin::TheContexts().open.count(reinterpret_cast<uintptr_t>(dc)) == 0) return 0;
    if (index == HORZRES) return standin::ScreenWidth();
    if (index == VERTRES) return standin::ScreenHeight();
    return 0;
}

} // extern "C"
