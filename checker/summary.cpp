/*
 * Sums the per-category counts into a total, then appends a clause for each category worth naming,
 * walking the enum by index.
 */
#include "checker/summary.h"

#include "checker/counted_text.h"
#include "common/sentence_parts.h"

namespace tarnvel {

std::string SummaryLine(const CategoryCounts& counts) {
    uint64_t total = 0;
    for (uint64_t count : counts)
        total += count;
    std::string line = WithSeparators(total) + NounFor(total, " file:", " files:");
    for (int i = 0; i < kCategoryCount; ++i) {
        const Category category = Category(i);
        const uint64_t count = counts[size_t(i)];
        // Ok stays even at zero; the separators below rely on it being the first category, since
        // its clause alone follows the colon without a comma.
        if (count == 0 && category != Category::Ok) continue;
        line += (category == Category::Ok ? " " : ", ") + WithSeparators(count) + " " +
                CategoryName(category, count);
    }
    return line;
}

} // namespace tarnvel
