// The plug-in's two entry points: the exported PluginProc and the command callback that
// registration hands to the host.
#pragma once

#include <cstdint>

#include "host/host_interface.h"

// Only the plug-in exports PluginProc; a program that links the plug-in's sources in (the
// checker, the tests) exports nothing.
#if defined(TARNVEL_LINKED_INTO_PROGRAM)
#define TARNVEL_EXPORT
#elif defined(_WIN32)
#define TARNVEL_EXPORT __declspec(dllexport)
#else
#define TARNVEL_EXPORT __attribute__((visibility("default")))
#endif

// The one export, under its own name: outside the plug-in's namespace, as the host finds it.
extern "C" TARNVEL_EXPORT int32_t TARNVEL_CALL PluginProc(uint32_t message,
                                                          tarnvel::PluginRegistration* registration,
                                                          uintptr_t reserved);

namespace tarnvel {

int32_t TARNVEL_CALL PluginCommandProc(uint32_t command, HostModel* model, uintptr_t argument);

// The plug-in's constant texts, as written into the registration record.
extern const char kPluginDescription[];
extern const char kPluginVersionText[];
extern const char kPluginFileTypeName[];
extern const char kPluginExtension[];
extern const uint8_t kPluginId[16];

} // namespace tarnvel
