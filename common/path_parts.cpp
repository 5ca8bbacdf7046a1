/*
 * Finds where a path's last component starts by walking back from the end to the nearest
 * separator, without copying or changing the path.
 */
#include "common/path_parts.h"

namespace tarnvel {

size_t ComponentStart(const char* path, size_t end) {
    size_t start = end;
    while (start > 0 && !IsPathSeparator(path[start - 1]))
        --start;
    return start;
}

size_t FileNameStart(const char* path, size_t length) {
    const size_t start = ComponentStart(path, length);
    if (start > 0) return start;
    return StartsWithDrive(path, length) ? 2 : 0;
}

} // namespace tarnvel
