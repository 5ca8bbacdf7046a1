// Splitting a path into its folder and its last component. Paths come from the host (full paths
// of model files) and from model files (texture paths); both separate components with '\\' or
// '/'.
#pragma once

#include <cstddef>

#include "common/ascii_case.h"

namespace tarnvel {

inline bool IsPathSeparator(char c) {
    return c == '\\' || c == '/';
}

// Whether the path starts with a drive: an ASCII letter and a colon ("C:", "c:\art").
inline bool StartsWithDrive(const char* path, size_t length) {
    return length >= 2 && IsAsciiLetter(path[0]) && path[1] == ':';
}

// Where the component that ends at end starts: just after the last separator before end, or 0.
size_t ComponentStart(const char* path, size_t end);

// Where the file name of a full path of length characters starts: after its last separator, else
// after a leading drive letter and colon ("C:unit.mdx"), else 0. Everything before it, less the
// separator in front of it, is the folder.
size_t FileNameStart(const char* path, size_t length);

} // namespace tarnvel
