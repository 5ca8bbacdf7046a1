// The process's current directory. Windows takes either separator; the paths the plug-in hands
// over are Windows-shaped, so backslashes become slashes before the directory is changed.
#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/standin/guarded.h"
#include "platform/standin/win32_standin.h"

extern "C" {

BOOL SetCurrentDirectoryA(LPCSTR path) {
    if (path == nullptr) return FALSE;
    return standin::Guarded(BOOL(FALSE), [&] {
        std::string native = path;
        for (char& c : native) {
            if (c == '\\') c = '/';
        }
        return !native.empty() && chdir(native.c_str()) == 0 ? TRUE : FALSE;
    });
}

// Like Windows: the length without the NUL when the path fits, else the capacity it needs
// (with the NUL) and the buffer untouched; 0 on failure.
DWORD GetCurrentDirectoryA(DWORD capacity, LPSTR buffer) {
    return standin::Guarded(DWORD(0), [&] {
        std::string path(4096, '\0');
        while (getcwd(&path[0], path.size()) == nullptr) {
            if (errno != ERANGE || path.size() > (1u << 20)) return DWORD(0);
            path.resize(path.size() * 2);
        }
        path.resize(std::strlen(path.c_str()));
        if (buffer == nullptr || capacity < path.size() + 1) return DWORD(path.size() + 1);
        std::memcpy(buffer, path.c_str(), path.size() + 1);
        return DWORD(path.size());
    });
}

} // extern "C"
