// The Win32 user interface and file system calls the plug-in makes. Windows builds take them
// from the system; the native Linux build takes them from our headless stand-in, which has the
// same shape so that the plug-in's code is the same on both targets.
#pragma once

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include "platform/standin/win32_standin.h"
#endif
