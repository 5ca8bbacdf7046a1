// The generations of the file format's layout. The version word of a file (the last "VERS" chunk,
// found by the pre-scan) picks one before the counting pass, so that both passes read alike;
// each chunk family describes what differs between them in one table of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace tarnvel {

enum class FormatLayout : uint8_t {
    V800,  // every version below 900
    V900,  // 900 to 999
    V1000, // 1000 to 1099
    V1100, // 1100 and later (1200 changes only chunks that are not read)
};
constexpr int kFormatLayoutCount = 4;

// What the walks know of a layout as a whole; the families' own tables hold the rest.
struct FormatGeneration {
    uint32_t firstVersion; // the layout's own from this version on, up to the next one's
    bool namedInReasons;   // a reason met in such a file says its version: not the common one
};

constexpr FormatGeneration kFormatGenerations[] = {
    {0, false},   // 800
    {900, true},  // 900
    {1000, true}, // 1000
    {1100, true}, // 1100
};
static_assert(std::size(kFormatGenerations) == kFormatLayoutCount, "one generation per layout");

constexpr FormatLayout LayoutOfVersion(uint32_t version) {
    int layout = 0;
    while (layout + 1 < kFormatLayoutCount &&
           version >= kFormatGenerations[layout + 1].firstVersion)
        ++layout;
    return FormatLayout(layout);
}

// Whether every row of a table passes check. A table's claims about its rows are asserted
// through this, so that a row added later is held to them as the others are.
template <typename Row, size_t N, typename Check>
constexpr bool EveryRow(const Row (&table)[N], Check check) {
    for (const Row& row : table)
        if (!check(row)) return false;
    return true;
}

// Each generation's versions, from its first to the one before the next's, are read in its
// layout.
constexpr bool EachVersionInItsGeneration() {
    for (int layout = 0; layout < kFormatLayoutCount; ++layout) {
        const uint32_t first = kFormatGenerations[layout].firstVersion;
        if (LayoutOfVersion(first) != FormatLayout(layout)) return false;
        if (layout > 0 && LayoutOfVersion(first - 1) != FormatLayout(layout - 1)) return false;
    }
    return true;
}
static_assert(EachVersionInItsGeneration(), "each version in its generation");
static_assert(LayoutOfVersion(1200) == FormatLayout::V1100, "1200 read as 1100");

// A family's table entry for a layout.
template <typename Description, size_t N>
constexpr const Description& DescriptionOf(const Description (&table)[N], uint32_t version) {
    static_assert(N == kFormatLayoutCount, "one description per layout");
    return table[size_t(LayoutOfVersion(version))];
}

} // namespace tarnvel
