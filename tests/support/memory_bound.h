// The plug-in's memory bound, set in a test as the read command sets it for a file.
#pragma once

#include <cstdint>

#include "mdx/model_memory.h"

// Sets the bound for a file of fileSize bytes while it lives.
struct BoundFor {
    explicit BoundFor(uint64_t fileSize) { tarnvel::SetMemoryBound(fileSize); }
    ~BoundFor() { tarnvel::ClearMemoryBound(); }
    BoundFor(const BoundFor&) = delete;
    BoundFor& operator=(const BoundFor&) = delete;
};
