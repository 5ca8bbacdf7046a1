// Dialog template 100 as data: on Linux the plug-in's stand-in for the resource section of the
// DLL, compiled into the plug-in and registered with the stand-in under the plug-in's own module.
// It declares exactly what dialog/tarnvel.rc declares; a test compares the two.
#pragma once

#include "platform/standin/standin_control.h"

namespace tarnvel {

// The template, made when it is first asked for.
const standin::DialogTemplate& ImportDialogTemplate();

} // namespace tarnvel
