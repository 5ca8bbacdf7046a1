// What a file that does not start with "MDLX" is, when its first bytes show it: the files a
// modeller opens by mistake (a text model, an image or texture, an archive), so that the reason
// says what to do instead.
#pragma once

#include <cstdint>

#include "common/failure.h"

namespace tarnvel {

// The reason for a file of size bytes that is not a binary model: one of the kinds of other
// files, or NotAModel when the bytes show none of them.
FailureKind KindOfOtherFile(const uint8_t* data, uint32_t size);

} // namespace tarnvel
