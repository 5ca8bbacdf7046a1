/*
 * Opens the plug-in library, looks up PluginProc and hands both back in a LoadedPlugin, once with
 * the Windows loader and once with dlopen. The record is cleared first and filled only when
 * library and PluginProc are both found, so UnloadPlugin after a failed load, or a second unload,
 * releases nothing. Unloading must wait until proc is no longer in use, since its code lies in the
 * library.
 */
#include "reference_host/plugin_loader.h"

#if defined(_WIN32)
#include "platform/win32.h"
#else
#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include "platform/standin/standin_control.h"
#endif

using namespace tarnvel;

namespace {

// The directory part of an executable path, separator included; empty when there is none.
std::string DirectoryOf(const std::string& path) {
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

} // namespace

#if defined(_WIN32)

bool LoadPlugin(const char* path, LoadedPlugin* plugin, std::string* error) {
    *plugin = LoadedPlugin{};
    HMODULE module = LoadLibraryA(path);
    if (module == nullptr) {
        *error =
            "cannot load " + std::string(path) + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    FARPROC proc = GetProcAddress(module, "PluginProc");
    if (proc == nullptr) {
        *error = std::string(path) + " exports no PluginProc";
        // The record is still empty here, so no later UnloadPlugin would release this module.
        FreeLibrary(module);
        return false;
    }
    plugin->library = module;
    plugin->proc = reinterpret_cast<PluginProcFn>(reinterpret_cast<void*>(proc));
    plugin->moduleHandle = reinterpret_cast<uintptr_t>(module);
    return true;
}

void UnloadPlugin(LoadedPlugin* plugin) {
    if (plugin->library != nullptr) FreeLibrary(static_cast<HMODULE>(plugin->library));
    *plugin = LoadedPlugin{};
}

uintptr_t ModuleHandleOf(PluginProcFn proc) {
    HMODULE module = nullptr;
    // The flags find the module by an address inside it and leave its reference count alone, so
    // the handle is borrowed and must not be freed.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(reinterpret_cast<void*>(proc)), &module);
    return reinterpret_cast<uintptr_t>(module);
}

std::string DefaultPluginPath() {
    char buffer[MAX_PATH + 1] = {};
    DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    // A truncated name comes back with length MAX_PATH and counts as no name; the result is then
    // the bare file name.
    std::string self = length > 0 && length < MAX_PATH ? std::string(buffer, length) : "";
    return DirectoryOf(self) + "tarnvel.dll";
}

#else

bool LoadPlugin(const char* path, LoadedPlugin* plugin, std::string* error) {
    *plugin = LoadedPlugin{};
    // RTLD_NOW resolves the library's symbols at once, so a missing one fails here with a reason
    // and not in the middle of an import.
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        *error = "cannot load " + std::string(path) + (reason ? ": " + std::string(reason) : "");
        return false;
    }
    void* proc = dlsym(library, "PluginProc");
    if (proc == nullptr) {
        *error = std::string(path) + " exports no PluginProc";
        dlclose(library);
        return false;
    }
    plugin->library = library;
    plugin->proc = reinterpret_cast<PluginProcFn>(proc);
    plugin->moduleHandle = ModuleHandleOf(plugin->proc);
    return true;
}

void UnloadPlugin(LoadedPlugin* plugin) {
    if (plugin->library != nullptr) dlclose(plugin->library);
    *plugin = LoadedPlugin{};
}

uintptr_t ModuleHandleOf(PluginProcFn proc) {
    return reinterpret_cast<uintptr_t>(
        standin::ModuleOfAddress(reinterpret_cast<const void*>(proc)));
}

std::string DefaultPluginPath() {
    char buffer[PATH_MAX + 1] = {};
    ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX);
    // readlink writes no terminating NUL, so the text is taken by its length.
    std::string self = length > 0 ? std::string(buffer, static_cast<size_t>(length)) : "";
    return DirectoryOf(self) + "tarnvel.so";
}

#endif
