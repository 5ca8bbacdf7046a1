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

constexpr FormatLayout LayoutOfVersion(uint32_t version) {
    return version < 900    ? FormatLayout::V800
           : version < 1000 ? FormatLayout::V900
           : version < 1100 ? FormatLayout::V1000
                            : FormatLayout::V1100;
}

// A family's table entry for a layout.
template <typename Description, size_t N>
constexpr const Description& DescriptionOf(const Description (&table)[N], uint32_t version) {
    static_assert(N == kFormatLayoutCount, "one description per layout");
    return table[size_t(LayoutOfVersion(version))];
}

} // namespace tarnvel
