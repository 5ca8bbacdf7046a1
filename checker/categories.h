// What the checker counts a file as: one table from the kind of failure the read command noted to
// the category that the summary counts and the exit status follows.
#pragma once

#include <cstdint>

#include "common/failure.h"

namespace tarnvel {

enum class Category : uint8_t {
    Ok,
    OkWithWarnings,
    WithoutGeometry,
    NotModelFile,   // not a binary MDX file at all
    Damaged,        // anything else that the file's bytes bring about
    CouldNotBeRead, // the file could not be had whole: opened, read, held, or named to the plug-in
};
constexpr int kCategoryCount = int(Category::CouldNotBeRead) + 1;

// The category of a file that the read command refused with this kind of failure.
Category CategoryOfFailure(FailureKind kind);

// The category as the summary says it after count: "ok", "not model files", "not a model file".
const char* CategoryName(Category category, uint64_t count);

// Whether a file of this category reads, and so can be imported.
inline bool Reads(Category category) {
    return category == Category::Ok || category == Category::OkWithWarnings;
}

} // namespace tarnvel
