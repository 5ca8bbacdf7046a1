// Dialog template 100 as data, for the stand-in, which has no resource section to load it from.
// It declares exactly what tarnvel.rc declares; a test compares the two.
#pragma once

#include "platform/standin/standin_control.h"

extern const standin::DialogTemplate kImportDialogTemplate;
