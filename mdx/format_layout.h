// The generations of the file format's layout. The version word of a file (the last "VERS" chunk,
// found by the pre-scan) picks one before the counting pass, so that both passes read alike;
// each chunk family describes what differs between them in one table of its own.
#pragma once

#include <cstddef>
#include <cstdint>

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
static_assert(sizeof kFormatGenerations / sizeof kFormatGenerations[0] == kFormatLayoutCount,
              "one generation per layout");

constexpr FormatLayout LayoutOfVersion(uint32_t version) {
    int layout = 0;
    while (layout + 1 < kFormatLayoutCount &&
           version >= kFormatGenerations[layout + 1].firstVersion)
        ++layout;
    return FormatLayout(layout);
}
static_assert(LayoutOfVersion(899) == FormatLayout::V800 &&
                  LayoutOfVersion(900) == FormatLayout::V900 &&
                  LayoutOfVersion(1099) == FormatLayout::V1000 &&
                  LayoutOfVersion(1200) == FormatLayout::V1100,
              "each version in its generation");

// A family's table entry for a layout.
template <typename Description, size_t N>
constexpr const Description& DescriptionOf(const Description (&table)[N], uint32_t version) {
    static_assert(N == kFormatLayoutCount, "one description per layout");
    return table[size_t(LayoutOfVersion(version))];
}

} // namespace tarnvel
