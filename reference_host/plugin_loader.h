// Loading the plug-in library as a host does, and the module handle that the import command is
// given. The only file of the host that differs between Linux and Windows apart from the dialog
// hook.
#pragma once

#include <cstdint>
#include <string>

#include "host/host_interface.h"

struct LoadedPlugin {
    void* library = nullptr;              // the dlopen handle or the HMODULE
    tarnvel::PluginProcFn proc = nullptr; // its PluginProc
    uintptr_t moduleHandle = 0;           // what the import command receives as its argument
};

// Loads the library at path and finds PluginProc; on failure fills error and leaves plugin empty.
bool LoadPlugin(const char* path, LoadedPlugin* plugin, std::string* error);
void UnloadPlugin(LoadedPlugin* plugin);

// The module handle of the module that holds proc: the HMODULE on Windows, the module's base
// address on Linux. Used for a plug-in linked into the same program.
uintptr_t ModuleHandleOf(tarnvel::PluginProcFn proc);

// The plug-in's file name beside the running executable (tarnvel.so or tarnvel.dll).
std::string DefaultPluginPath();
