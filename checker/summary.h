// The checker's last line: how many files it looked at, and how many fell in each category.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "checker/categories.h"

namespace tarnvel {

using CategoryCounts = std::array<uint64_t, kCategoryCount>;

// "3,419 files: 3,112 ok, 12 ok with warnings, 294 without geometry, 1 damaged": "ok" always, the
// other categories only when they have files, in the order of Category.
std::string SummaryLine(const CategoryCounts& counts);

} // namespace tarnvel
